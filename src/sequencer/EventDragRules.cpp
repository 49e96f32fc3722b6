/*
 * Works out where dragged events land: a trimmed start, a snapped gate end and a shift of several
 * events. The functions do plain arithmetic on ticks, and only the trim writes to an event. It
 * measures from the event as it was pressed, so repeated calls during a drag do not add up.
 */
#include "sequencer/EventDragRules.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ovra
{
void trimEventStartTo(SequenceEvent& event, const SequenceEvent& pressed, int64_t wantedStart, int64_t step,
                      const TrimSound& sound)
{
    const int64_t tick = pressed.tick;
    const int64_t end = pressed.gateLength < 1 ? tick : tick + pressed.gateLength;
    // The start stops one step before the end: tick 960, gate 240 and step 60 allow up to 1140. A
    // gate shorter than a step can only grow.
    int64_t limit = std::max<int64_t>(tick, end - step);
    if (limit < 1)
        limit = 0;
    const int64_t wanted = std::clamp<int64_t>(wantedStart, 0, limit);

    const double s = std::isfinite(sound.startPoint) && sound.startPoint > 0.0 ? std::min(sound.startPoint, 1.0) : 0.0;
    const double e = !std::isfinite(sound.endPoint) ? 1.0 : std::clamp(sound.endPoint, 0.0, 1.0);
    double ratio = std::pow(2.0, (static_cast<double>(pressed.pitchOffset) + sound.basePitch) / 12.0);
    ratio = std::isfinite(ratio) && ratio > 0.0 ? std::clamp(ratio, 1.0 / 64.0, 64.0) : 1.0;
    const double tps = sound.ticksPerSecond;
    const double rate = sound.sampleRate;
    const int64_t frames = sound.frames;

    int64_t start = wanted;
    std::optional<float> startOverride = pressed.startOverride;
    if (frames > 0 && tps > 0.0 && rate > 0.0 && s < e)
    {
        // Ticks the whole sound lasts at this pitch: 48000 frames at 48000 Hz and 1920 ticks per
        // second give 1920, or 960 an octave up.
        const double span = static_cast<double>(frames) / rate * tps / ratio;
        const double current =
            startOverride.has_value() ? std::clamp(static_cast<double>(*startOverride), s, e) : s;
        // Keeps the start point between s and one tick short of e. With s = 0, e = 1, current =
        // 0.25 and span = 1920 the change may run from -480 to 1439. Without an override current
        // equals s, so the start cannot move earlier.
        const auto lowest = static_cast<int64_t>(std::llround((s - current) * span));
        const auto highest = std::max(lowest, static_cast<int64_t>(std::llround((e - current) * span)) - 1);
        const int64_t change = std::clamp<int64_t>(wanted - tick, lowest, highest);
        start = std::clamp<int64_t>(tick + change, 0, limit);
        const double next = std::clamp(current + static_cast<double>(start - tick) / span, s, e);
        // Within half a tick of the sound's own start the override is dropped.
        if ((next - s) * span <= 0.5)
            startOverride.reset();
        else
            startOverride = static_cast<float>(next);
    }
    else if (startOverride.has_value() && !std::isfinite(*startOverride))
        startOverride.reset();
    event.tick = static_cast<int>(start);
    event.gateLength = static_cast<int>(end - start);
    event.startOverride = startOverride;
}

int snappedGateLength(int64_t rawEnd, int64_t tick, int64_t length, int step)
{
    // Rounds to the nearest multiple of step counted from 0, not from tick: 1100 with step 240
    // becomes 1220, then 1200.
    int64_t end = rawEnd + step / 2;
    end -= end % std::max(step, 1);
    return end < tick ? 0 : static_cast<int>(std::min<int64_t>(end, length) - tick);
}

int64_t clampShiftToSegment(int64_t delta, const std::vector<SequenceEvent>& events, int64_t length)
{
    if (events.empty())
        return std::clamp<int64_t>(delta, 0, std::max<int64_t>(0, length - 1));
    int64_t lo = events.front().tick;
    int64_t hi = lo;
    for (const auto& event : events)
    {
        lo = std::min<int64_t>(lo, event.tick);
        hi = std::max<int64_t>(hi, event.tick);
    }
    // One shared range keeps the events' spacing: ticks 100 and 500 in a length of 960 allow -100
    // to 459.
    return std::clamp<int64_t>(delta, -lo, std::max<int64_t>(0, length - 1 - hi));
}
} // namespace ovra
