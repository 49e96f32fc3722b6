#pragma once

#include "model/PadNumbering.h"
#include "realtime/TimeUnits.h"

#include <cstdint>

namespace ovra
{
// One request from the message thread to the audio thread about a pad, carried by the
// pad command ring. Every field is always filled: the ones a kind does not use keep the
// defaults below, so a drained record never carries stale values from an older command.
struct PadCommand
{
    enum Kind : int32_t
    {
        trigger = 0,
        release = 1,
        cut = 2,
        repeatOn = 3,
        repeatOff = 4,
        repeatClear = 5,
        regionUpdate = 6,
    };

    int32_t kind = trigger;
    int32_t pad = -1;            // 0..31; -1 in a repeat clear
    float velocity = 0.0f;       // trigger and repeat on
    double repeatInterval = 0.0; // quarter notes (repeat on)
    float pitchOffset = 0.0f;    // semitones (trigger)
    bool direct = false;         // play/release exactly this pad, record nothing
    float regionStart = 0.0f;    // fractions of the sound (region update)
    float regionEnd = 1.0f;
    float loopPoint = 0.0f; // 0 leaves the loop alone

    static constexpr int numPads = ovra::numPads;
    static constexpr int ticksPerQuarter = ovra::ticksPerQuarter;

    static constexpr bool isValidPad(int padIndex) noexcept { return isValidPadNumber(padIndex); }

    static PadCommand makeTrigger(int padIndex, float vel, float pitch, bool isDirect) noexcept
    {
        PadCommand c;
        c.kind = trigger;
        c.pad = padIndex;
        c.velocity = vel;
        c.pitchOffset = pitch;
        c.direct = isDirect;
        return c;
    }

    static PadCommand makeRelease(int padIndex, bool isDirect) noexcept
    {
        PadCommand c;
        c.kind = release;
        c.pad = padIndex;
        c.direct = isDirect;
        return c;
    }

    static PadCommand makeCut(int padIndex) noexcept
    {
        PadCommand c;
        c.kind = cut;
        c.pad = padIndex;
        return c;
    }

    static PadCommand makeRepeatOn(int padIndex, double intervalQuarters, float vel) noexcept
    {
        PadCommand c;
        c.kind = repeatOn;
        c.pad = padIndex;
        c.velocity = vel;
        c.repeatInterval = intervalQuarters;
        return c;
    }

    static PadCommand makeRepeatOff(int padIndex) noexcept
    {
        PadCommand c;
        c.kind = repeatOff;
        c.pad = padIndex;
        return c;
    }

    static PadCommand makeRepeatClear() noexcept
    {
        PadCommand c;
        c.kind = repeatClear;
        c.pad = -1;
        return c;
    }

    static PadCommand makeRegionUpdate(int padIndex, float start, float end, float loop) noexcept
    {
        PadCommand c;
        c.kind = regionUpdate;
        c.pad = padIndex;
        c.regionStart = start;
        c.regionEnd = end;
        c.loopPoint = loop;
        return c;
    }
};
} // namespace ovra
