#include "engine/PadEventRecorder.h"

#include <cmath>

namespace ovra
{
int64_t PadEventRecorder::blockStartTick() const noexcept
{
    return mRecordingAndPlaying ? std::llround(getTicksPerQuarter() * mPosition.ppqPosition) : 0;
}

int64_t PadEventRecorder::tickAt(int offset) const noexcept
{
    double quarters = mPosition.ppqPosition;
    if (offset > 0 && mPosition.bpm > 0.0 && mRate > 0.0)
        quarters += mPosition.bpm / 60.0 * offset / mRate;
    return std::llround(getTicksPerQuarter() * quarters);
}

void PadEventRecorder::record(RecorderPadEvent event, int offset, bool padTriggerPress) noexcept
{
    if (!mRecordingAndPlaying)
        return;
    event.tick = tickAt(offset);
    recordAtTick(event, padTriggerPress);
}

void PadEventRecorder::recordAtTick(RecorderPadEvent event, bool padTriggerPress) noexcept
{
    // A pad hit in the count-in is kept too: recording shows from the moment it starts, and
    // the recorder writes a hit before the pattern's start at its first tick.
    static_cast<void>(padTriggerPress);
    if (isValidPadNumber(event.pad))
    {
        auto& open = mOpen[static_cast<size_t>(event.pad)];
        if (event.press)
        {
            if (open.held)
            {
                RecorderPadEvent release;
                release.pad = event.pad;
                release.tick = event.tick;
                release.pitch = open.pitch;
                release.hasPitch = true;
                mRing.push(release);
            }
            open.held = event.tracked;
            open.pitch = event.pitch;
        }
        else if (!event.hasPitch && open.held)
        {
            event.pitch = open.pitch;
            event.hasPitch = true;
            open.held = false;
        }
    }
    mRing.push(event);
}
} // namespace ovra
