#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace ovra::ui::waveform
{
// The conversions between the sample positions the waveform editor works in and what a pad's
// tree keeps: start, end and loop as fractions 0..1 of the sample, each beside its coarse and
// fine fader pair (0..127). Positions are clamped first, then turned into a fraction or faders.
// Pure functions.

// llround(length x fraction) held to 0..length - 1; 0 for a fraction that is not finite or a
// length below 1.
int64_t positionOfFraction(double fraction, int64_t length);

// position / length held to 0..1; 0 for a length of 0 or less.
float fractionOfPosition(int64_t position, int64_t length);

// The start fader pair of a position: coarse = floor(s / c), fine counts on from there in
// steps of 16 c / 127 (c = length / 127). 0/0 without a sample.
std::pair<int, int> startFadersOf(int64_t position, int64_t length);

// The end fader pair: coarse = ceil(e / c), fine counts back from 127. 127/127 without a
// sample.
std::pair<int, int> endFadersOf(int64_t position, int64_t length);

// The loop fader pair of a loop position inside the play range [rangeStart, rangeEnd]: 0/0
// (no loop) unless the loop lies after the start and the range is over one sample long; a
// loop so near the start that both would be 0 gets 0/1.
std::pair<int, int> loopFadersOf(int64_t loop, int64_t rangeStart, int64_t rangeEnd);

// The end point a new sample of the length gets under the pad's memory allowance.
struct EndSetting
{
    float endFraction = 1.0f;
    int coarseEnd = 127;
    int fineEnd = 127;

    bool operator==(const EndSetting&) const = default;
};

// {b / length, end faders of b} when the hook gives the pad a limit 0 < b < length, else the
// whole sample {1, 127, 127}.
EndSetting endForLengthLimit(const std::function<int(int pad)>& allowance, int pad, int64_t length);
} // namespace ovra::ui::waveform
