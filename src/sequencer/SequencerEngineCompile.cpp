/*
 * Turns the event nodes of one segment tree into a flat array of compiled events for the render.
 * Valid events are gathered in tree order, off-beat hits are then moved by swing, ticks outside
 * the length are dropped and the rest is sorted by tick. The caller owns the output array and
 * gives its capacity, and both segment and song publishing go through this path.
 */
#include "sequencer/SequencerEngine.h"

#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/SegmentEvents.h"
#include "model/TreeValues.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <numeric>
#include <vector>

namespace ovra
{
// Compiling one segment's events (message thread).

int SequencerEngine::compileSegmentEvents(const juce::ValueTree& segment, int ticksPerQuarter,
                                          int64_t lengthTicks, CompiledEvent* out, int maxEvents,
                                          bool swingOnHalfBeat, double swingPercent)
{
    if (out == nullptr || maxEvents <= 0 || lengthTicks <= 0)
        return 0;

    const double swing =
        swingPercent >= 0.0 ? swingPercent : readDouble(segment, ids::swing, SegmentEvents::defaultSwing);
    const int64_t unit = swingOnHalfBeat ? ticksPerQuarter / 2 : ticksPerQuarter;
    int64_t displacement = 0;
    if (unit > 0 && std::isfinite(swing))
    {
        // The clamp keeps a huge swing value within what llround can return. With 96 ticks a
        // quarter and swing 66, 63.36 rounds to 63 and less 48 gives a shift of 15, so a hit at
        // tick 48 moves to 63. Swing 50 gives 0.
        const double scaled = std::clamp(static_cast<double>(unit) * swing / 100.0, -1.0e15, 1.0e15);
        displacement = std::llround(scaled) - unit / 2;
    }
    // Swing can only delay: a zero or negative shift leaves all ticks as they are.
    const bool swingActive = unit > 0 && displacement > 0;

    // Gather, in tree order.
    int count = 0;
    for (const auto& child : segment.getChildWithName(ids::events))
    {
        // Skipped events do not use up capacity; once the array is full, later events in tree
        // order are left out, whatever their ticks.
        if (count >= maxEvents)
            break;
        const auto event = SegmentEvents::readEvent(child);
        if (!isValidPadNumber(event.eventPad) || event.tick < 0)
            continue;
        CompiledEvent& record = out[count++];
        record = {};
        record.pad = event.eventPad;
        record.tick = event.tick;
        record.velocity = event.velocity;
        record.gateLength = event.gateLength;
        record.pitchOffset = event.pitchOffset;
        // An absent override is stored as 0 with its flag false, so a reader must test the flag to
        // tell it from a real 0.
        record.hasStartOverride = event.startOverride.has_value();
        record.startOverride = event.startOverride.value_or(0.0f);
        record.hasEndOverride = event.endOverride.has_value();
        record.endOverride = event.endOverride.value_or(0.0f);
        record.hasCapturedBasePitch = event.capturedBasePitch.has_value();
        record.capturedBasePitch = event.capturedBasePitch.value_or(0.0f);
    }

    if (swingActive)
    {
        // Every new tick is decided from the unswung ticks before any is written back. An
        // off-beat hit keeps its place when another hit of its pad, from another tick,
        // would land on the same tick.
        const int64_t offBeat = unit / 2;
        struct Candidate
        {
            int32_t pad;
            int64_t candidate;
            int64_t tick;
            int index;
        };
        std::vector<Candidate> candidates(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            const int64_t tick = out[i].tick;
            int64_t candidate = tick;
            if (tick % unit == offBeat)
                candidate = std::clamp<int64_t>(tick + displacement, 0,
                                                std::min<int64_t>(lengthTicks - 1, INT32_MAX));
            candidates[static_cast<size_t>(i)] = {out[i].pad, candidate, tick, i};
        }
        // The copy is sorted for finding collisions, while candidates stays in index order for the
        // write-back.
        std::vector<Candidate> sorted = candidates;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Candidate& a, const Candidate& b)
                  {
                      if (a.pad != b.pad)
                          return a.pad < b.pad;
                      if (a.candidate != b.candidate)
                          return a.candidate < b.candidate;
                      // With the tick as last key, the first and last entry of a group hold its
                      // lowest and highest tick.
                      return a.tick < b.tick;
                  });
        std::vector<bool> collides(static_cast<size_t>(count), false);
        for (size_t first = 0; first < sorted.size();)
        {
            size_t last = first;
            while (last + 1 < sorted.size() && sorted[last + 1].pad == sorted[first].pad &&
                   sorted[last + 1].candidate == sorted[first].candidate)
                ++last;
            // Differing end ticks mean that hits from different places would meet. With a shift of
            // 15, a pad's hits at 48 and 63 both aim for 63, so the one at 48 stays. Two hits that
            // both start at 48 move together.
            if (sorted[first].tick != sorted[last].tick)
                for (size_t k = first; k <= last; ++k)
                    collides[static_cast<size_t>(sorted[k].index)] = true;
            first = last + 1;
        }
        for (int i = 0; i < count; ++i)
        {
            const auto& c = candidates[static_cast<size_t>(i)];
            if (c.tick % unit == offBeat && !collides[static_cast<size_t>(i)])
                out[i].tick = static_cast<int32_t>(c.candidate);
        }
    }

    // Drop what lies beyond the length, keeping the order of the rest.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (out[i].tick >= 0 && out[i].tick < lengthTicks)
            out[kept++] = out[i];

    // The render's binary search needs rising ticks. Hits on equal ticks come in no promised
    // order.
    std::sort(out, out + kept, [](const CompiledEvent& a, const CompiledEvent& b) { return a.tick < b.tick; });
    return kept;
}
} // namespace ovra
