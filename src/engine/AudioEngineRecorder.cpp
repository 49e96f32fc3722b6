#include "engine/AudioEngine.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
// The recorder's pad-event ring: the render writes the presses and releases it plays while
// recording, the live recorder reads them on its timer. One writer per index; each side
// publishes its index with one atomic store after the records are complete.

namespace
{
bool inPadRange(int pad) noexcept
{
    return static_cast<unsigned>(pad) < static_cast<unsigned>(AudioEngine::numPads);
}
} // namespace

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
    if (inPadRange(event.pad))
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
    const int32_t write = mRecorderWrite.load(std::memory_order_relaxed);
    const int32_t read = mRecorderRead.load(std::memory_order_acquire);
    int32_t space = read - write;
    if (space <= 0)
        space += recorderRingCapacity;
    if (space < 2)
    {
        mDroppedRecorderEvents.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    mRecorderEvents[static_cast<size_t>(write)] = event;
    mRecorderWrite.store(write + 1 == recorderRingCapacity ? 0 : write + 1, std::memory_order_release);
}

AudioEngine::RecorderPadEvent AudioEngine::getRecorderEvent(int32_t index) const noexcept
{
    const int32_t wrapped = ((index % recorderRingCapacity) + recorderRingCapacity) % recorderRingCapacity;
    return mRecorderEvents[static_cast<size_t>(wrapped)];
}

void AudioEngine::setRecorderReadIndex(int32_t index) noexcept
{
    const int32_t wrapped = ((index % recorderRingCapacity) + recorderRingCapacity) % recorderRingCapacity;
    mRecorderRead.store(wrapped, std::memory_order_release);
}

int AudioEngine::drainRecorderEvents(RecorderPadEvent* out, int maxEvents) noexcept
{
    if (out == nullptr || maxEvents <= 0)
        return 0;
    const int32_t write = getRecorderWriteIndex();
    int32_t read = mRecorderRead.load(std::memory_order_relaxed);
    int32_t waiting = write - read;
    if (waiting < 0)
        waiting += recorderRingCapacity;
    const int count = std::min<int>(waiting, maxEvents);
    for (int i = 0; i < count; ++i)
    {
        out[i] = mRecorderEvents[static_cast<size_t>(read)];
        read = read + 1 == recorderRingCapacity ? 0 : read + 1;
    }
    mRecorderRead.store(read, std::memory_order_release);
    return count;
}
} // namespace ovra
