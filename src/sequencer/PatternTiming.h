#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace ovra
{
class SegmentEvents;

// The number of compiled hits one segment can hold (a pattern buffer's event array).
constexpr int maxCompiledEvents = 1024;

// The ticks of one bar of a segment as the compiler counts them: (4 x q / denominator) x
// numerator, the division first; 0 for q of 0 or below or a bar shorter than a tick.
int64_t compiledTicksPerBar(const juce::ValueTree& segment, int ticksPerQuarter);

// A segment's compiled length in ticks: lengthBars x compiledTicksPerBar, 0 when that is 0
// or below.
int64_t segmentLengthTicks(const SegmentEvents& segment, int ticksPerQuarter);

// The quantize grid unit in ticks for a segment's quantize index at ticksPerQuarter q:
// 1 half, 2 quarter, 3 eighth, 4 eighth triplet, 5 sixteenth, 6 sixteenth triplet,
// 7 32nd, 8 32nd triplet, 9 the fine grid q / gridPpq. 0 means no quantization (any
// other index, or a unit that comes out at 0 or below).
int64_t quantizeUnitTicks(int quantizeIndex, int ticksPerQuarter, int gridPpq);
} // namespace ovra
