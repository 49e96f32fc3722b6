#pragma once

#include <cstdint>

namespace ovra
{
class SegmentEvents;

// The number of compiled hits one segment can hold (a pattern buffer's event array).
constexpr int maxCompiledEvents = 1024;

// A segment's length in ticks at the given resolution: lengthBars x ticks per bar,
// 0 when that is 0 or below.
int64_t segmentLengthTicks(const SegmentEvents& segment, int ticksPerQuarter);

// The quantize grid unit in ticks for a segment's quantize index at ticksPerQuarter q:
// 1 half, 2 quarter, 3 eighth, 4 eighth triplet, 5 sixteenth, 6 sixteenth triplet,
// 7 32nd, 8 32nd triplet, 9 the fine grid q / gridPpq. 0 means no quantization (any
// other index, or a unit that comes out at 0 or below).
int64_t quantizeUnitTicks(int quantizeIndex, int ticksPerQuarter, int gridPpq);
} // namespace ovra
