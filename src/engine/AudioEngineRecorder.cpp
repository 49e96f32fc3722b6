#include "engine/AudioEngine.h"
#include "model/PadNumbering.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
// The recorder's pad-event ring: the render writes the presses and releases it plays while
// recording, the live recorder reads them on its timer. One writer per index; each side
// publishes its index with one atomic store after the records are complete.

void AudioEngine::setTicksPerQuarter(int ticks) noexcept
{
    mTicksPerQuarter.store(ticks > 0 ? ticks : 960, std::memory_order_relaxed);
}

int64_t AudioEngine::recorderTick(int offset) const noexcept
{
    const TransportPosition& position = mBlock.position;
    double quarters = position.ppqPosition;
    if (offset > 0 && position.bpm > 0.0 && mBlock.rate > 0.0)
        quarters += position.bpm / 60.0 * offset / mBlock.rate;
    return std::llround(getTicksPerQuarter() * quarters);
}

void AudioEngine::recordEvent(RecorderPadEvent event, int offset, bool padTriggerPress) noexcept
{
    if (!mBlock.recordingAndPlaying)
        return;
    event.tick = recorderTick(offset);
    recordEventAtTick(event, padTriggerPress);
}

void AudioEngine::recordEventAtTick(RecorderPadEvent event, bool padTriggerPress) noexcept
{
    // A pad hit during a count-in (before the song's start) is not kept; releases are.
    if (padTriggerPress && event.press && event.tick < 0)
        return;
    if (isValidPadNumber(event.pad))
    {
        auto& held = mRecordingHeld[static_cast<size_t>(event.pad)];
        if (event.press)
        {
            // A tracked press still open is closed before the next press of the pad.
            if (held.held)
            {
                RecorderPadEvent release;
                release.pad = event.pad;
                release.tick = event.tick;
                release.pitch = held.pitch;
                release.hasPitch = true;
                pushRecorderEvent(release);
            }
            held.held = event.tracked;
            held.pitch = event.pitch;
        }
        else if (!event.hasPitch && held.held)
        {
            event.pitch = held.pitch;
            event.hasPitch = true;
            held.held = false;
        }
    }
    pushRecorderEvent(event);
}

void AudioEngine::pushRecorderEvent(const RecorderPadEvent& event) noexcept
{
    mRecorderEvents.push(event);
}

AudioEngine::RecorderPadEvent AudioEngine::getRecorderEvent(int32_t index) const noexcept
{
    return mRecorderEvents.at(index);
}

void AudioEngine::setRecorderReadIndex(int32_t index) noexcept
{
    mRecorderEvents.setReadIndex(index);
}

int AudioEngine::drainRecorderEvents(RecorderPadEvent* out, int maxEvents) noexcept
{
    return mRecorderEvents.drainInto(out, maxEvents);
}
} // namespace ovra
