/*
 * Reads a pad's start, end and four faders from its mirror, and writes them back through its value
 * tree; applyTo only adds the batch around writeTo.
 */
#include "padedit/PadPointState.h"

#include "model/Identifiers.h"
#include "model/PadParameters.h"

namespace ovra
{
PadPointState PadPointState::capture(const PadParameters& pad)
{
    using F = PadMirrorField;
    const auto& m = pad.mirror();
    return {m.getFloat(F::startPoint),   m.getFloat(F::endPoint),     m.getInt(F::coarseStartFader),
            m.getInt(F::fineStartFader), m.getInt(F::coarseEndFader), m.getInt(F::fineEndFader)};
}

void PadPointState::applyTo(PadParameters& pad) const
{
    // Has to outlive writeTo, so that all six property writes fall inside one batch.
    const PadParameters::ScopedMirrorBatch batch(pad);
    writeTo(pad.getTree());
}

void PadPointState::writeTo(juce::ValueTree& tree) const
{
    // A juce::var holds doubles but no floats, so both points are widened here.
    tree.setProperty(ids::startPoint, static_cast<double>(startPoint), nullptr);
    tree.setProperty(ids::endPoint, static_cast<double>(endPoint), nullptr);
    tree.setProperty(ids::coarseStartFader, coarseStartFader, nullptr);
    tree.setProperty(ids::fineStartFader, fineStartFader, nullptr);
    tree.setProperty(ids::coarseEndFader, coarseEndFader, nullptr);
    tree.setProperty(ids::fineEndFader, fineEndFader, nullptr);
}
} // namespace ovra
