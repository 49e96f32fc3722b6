/*
 * Finds the active segment in the sequencer's tree and stores its time signature in the
 * transport's two atomics.
 */
#include "sequencer/ActiveSegmentTimeSignature.h"

#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/TimeSignature.h"
#include "model/TreeValues.h"
#include "sequencer/InternalTransportSource.h"

#include <algorithm>
#include <limits>

namespace ovra
{
void applyActiveSegmentTimeSignature(const juce::ValueTree& sequencer, InternalTransportSource& transport)
{
    const int active = readInt(sequencer, ids::activeSegment, SequencerState::defaultActiveSegment);
    juce::ValueTree segment;
    for (const auto& child : sequencer.getChildWithName(ids::segments))
    {
        // A segment without an index reads as -1, so it cannot pass for segment 0; among
        // duplicates the first one wins.
        if (child.hasType(ids::segment) && readInt(child, ids::index, -1) == active)
        {
            segment = child;
            break;
        }
    }

    const auto text = readTimeSignature(segment);
    // Clamps while still 64-bit, so a huge part becomes the largest int32_t instead of wrapping in
    // the cast, and 0 becomes 1.
    const auto atLeastOne = [](int64_t part)
    { return static_cast<int32_t>(std::clamp<int64_t>(part, 1, std::numeric_limits<int32_t>::max())); };
    const auto parts = parseTimeSignature(text);
    transport.timeSigNumerator.store(atLeastOne(parts.numerator));
    transport.timeSigDenominator.store(atLeastOne(parts.denominator));
}
} // namespace ovra
