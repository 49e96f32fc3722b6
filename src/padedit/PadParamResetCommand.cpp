/*
 * Provides two undo steps for a pad's settings, each holding a before and an after value and
 * writing one of them whole. One keeps individual values read from the pad's mirror and holds
 * several to a range on the way back; the other keeps the tree's property set and restores that.
 * Both look the pad up by number at each write instead of keeping a pointer to it.
 */
#include "padedit/PadParamResetCommand.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadTreeBatch.h"

#include <cmath>

namespace ovra
{
namespace
{
// Needed ahead of a range clamp: comparisons with NaN are false, so jlimit would pass it through
// unchanged.
double finiteOr(float value, double fallback)
{
    return std::isfinite(value) ? static_cast<double>(value) : fallback;
}
} // namespace

PadParamSnapshot PadParamSnapshot::capture(const PadParameters& pad)
{
    using F = PadMirrorField;
    // The fields are floats, so a value the tree holds as a double comes back at float precision.
    const auto& m = pad.mirror();
    PadParamSnapshot s;
    s.volume = m.getFloat(F::volume);
    s.pan = m.getFloat(F::pan);
    s.pitch = m.getFloat(F::pitch);
    s.finePitchCents = m.getFloat(F::finePitchCents);
    s.turntableCleanPitch = m.getFloat(F::turntableCleanPitch);
    // Fills the inherited tone settings, which applyTo puts back with writeTone.
    s.readTone(m);
    s.channelAssignment = m.getInt(F::channelAssignment);
    s.mixGroup = m.getInt(F::mixGroup);
    s.stripEqHi = m.getFloat(F::stripEqHi);
    s.stripEqHiMid = m.getFloat(F::stripEqHiMid);
    s.stripEqLoMid = m.getFloat(F::stripEqLoMid);
    s.stripEqLow = m.getFloat(F::stripEqLow);
    s.stripComp = m.getFloat(F::stripComp);
    s.stripFader = m.getFloat(F::stripFader);
    s.audioMode = m.getInt(F::audioMode);
    s.triggerMode = m.getInt(F::triggerMode);
    s.pitchMode = m.getInt(F::pitchMode);
    return s;
}

void PadParamSnapshot::applyTo(PadParameters& pad) const
{
    // Stays open until the function returns, so the pad's own setters below fall within the same
    // batch as the direct writes.
    PadTreeBatch batch(pad);
    if (!batch.isValid())
        return;
    // Swaps in the fallback first and clamps second. An EQ value of 20 becomes 12, but an infinite
    // one becomes 0, not 12, and a NaN fader becomes 1.
    const auto strip = [](float value, double fallback, double low, double high)
    { return juce::jlimit(low, high, finiteOr(value, fallback)); };

    batch.set(ids::volume, static_cast<double>(volume));
    batch.set(ids::pan, static_cast<double>(pan));
    batch.set(ids::pitch, static_cast<double>(pitch));
    batch.set(ids::finePitchCents, juce::jlimit(-100.0, 100.0, static_cast<double>(finePitchCents)));
    batch.set(ids::turntableCleanPitch,
              juce::jlimit(-120.0, 120.0, static_cast<double>(turntableCleanPitch)));
    writeTone(batch.tree());
    pad.setChannelAssignment(channelAssignment);
    pad.setMixGroup(mixGroup);
    batch.set(ids::stripEqHi, strip(stripEqHi, 0.0, -12.0, 12.0));
    batch.set(ids::stripEqHiMid, strip(stripEqHiMid, 0.0, -12.0, 12.0));
    batch.set(ids::stripEqLoMid, strip(stripEqLoMid, 0.0, -12.0, 12.0));
    batch.set(ids::stripEqLow, strip(stripEqLow, 0.0, -12.0, 12.0));
    batch.set(ids::stripComp, strip(stripComp, 0.0, 0.0, 1.0));
    batch.set(ids::stripFader, strip(stripFader, 1.0, 0.0, 3.9810717));
    pad.setAudioMode(audioMode);
    pad.setTriggerMode(triggerMode);
    pad.setPitchMode(pitchMode);
}

PadParamResetCommand::PadParamResetCommand(IPadManager* padManager, int pad, PadParamSnapshot before,
                                           PadParamSnapshot after)
    : mPadManager(padManager)
    , mPad(pad)
    , mBefore(before)
    , mAfter(after)
{
}

bool PadParamResetCommand::write(const PadParamSnapshot& snapshot)
{
    // A JUCE undo manager takes false as a failed step: it does not record the action on perform,
    // and clears its history on undo.
    if (mPadManager == nullptr || !isValidPadNumber(mPad))
        return false;
    snapshot.applyTo(mPadManager->padParameters(mPad));
    return true;
}

bool PadParamResetCommand::perform()
{
    return write(mAfter);
}

bool PadParamResetCommand::undo()
{
    return write(mBefore);
}

//==============================================================================
PadPropertiesCommand::PadPropertiesCommand(IPadManager* padManager, int pad, PadTreeShape before,
                                           PadTreeShape after)
    : mPadManager(padManager)
    , mPad(pad)
    , mBefore(std::move(before))
    , mAfter(std::move(after))
{
}

// Nothing is clamped here, unlike in the snapshot command: the shape is passed on as it was given.
bool PadPropertiesCommand::write(const PadTreeShape& shape)
{
    if (mPadManager == nullptr || !isValidPadNumber(mPad))
        return false;
    shape.restore(mPadManager->padParameters(mPad));
    return true;
}

bool PadPropertiesCommand::perform()
{
    return write(mAfter);
}

bool PadPropertiesCommand::undo()
{
    return write(mBefore);
}
} // namespace ovra
