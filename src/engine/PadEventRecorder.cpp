/*
 * Stamps the current block's pad events with recorder ticks and pushes them into the ring that the
 * recorder drains. record drops events outside a playing recording and gets its tick from tickAt;
 * recordAtTick takes a tick already set and makes no such check. Both lean on what the latest
 * beginBlock stored.
 */
#include "engine/PadEventRecorder.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int64_t PadEventRecorder::blockStartTick() const noexcept
{
    return mRecordingAndPlaying ? tickAt(0) : 0;
}

int64_t PadEventRecorder::tickAt(int offset) const noexcept
{
    double quarters = mPosition.ppqPosition;
    // A timeline with entries decides alone. Otherwise the offset advances the position at its
    // tempo: 120 bpm, 48000 Hz and offset 24000 add 1 quarter.
    if (mTimeline != nullptr && mTimeline->count() > 0)
        quarters = mTimeline->quartersAt(static_cast<double>(std::max(0, offset)));
    else if (offset > 0 && mPosition.bpm > 0.0 && mRate > 0.0)
        quarters += mPosition.bpm / 60.0 * offset / mRate;
    const double ticks = getTicksPerQuarter() * quarters;
    // The clamp keeps llround within int64_t; NaN or infinity gives tick 0.
    return std::isfinite(ticks) ? std::llround(std::clamp(ticks, -9.0e18, 9.0e18)) : 0;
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
                // Pushed before the new press and at its tick, so the old note ends first.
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
