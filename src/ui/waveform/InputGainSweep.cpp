/*
 * Holds one pending target: moved() fixes it on a sweep's first move and restarts the rest time
 * with each further one, and takeIfRested() hands it out once.
 */
#include "ui/waveform/InputGainSweep.h"

namespace ovra::ui::waveform
{
void InputGainSweep::moved(int pad, const juce::String& sampleId, bool editable, double now)
{
    if (!mPending)
        mTarget = {pad, sampleId};
    mPending = editable && mTarget.pad == pad;
    mMovedAt = now;
}

std::optional<InputGainSweep::Target> InputGainSweep::takeIfRested(std::optional<double> now)
{
    if (!mPending || (now && *now - mMovedAt < restMs))
        return std::nullopt;
    mPending = false;
    return mTarget;
}
} // namespace ovra::ui::waveform
