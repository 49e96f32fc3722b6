/*
 * Turns a segment's bar count, time signature and quantize index into tick counts at a given
 * resolution. The segment length builds on the bar length, and the integer divisions round down,
 * so a low resolution can bring a result to 0.
 */
#include "sequencer/PatternTiming.h"

#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/TimeSignature.h"
#include "model/TreeValues.h"

#include <algorithm>

namespace ovra
{
int64_t compiledTicksPerBar(const juce::ValueTree& segment, int ticksPerQuarter)
{
    if (ticksPerQuarter <= 0)
        return 0;
    const auto signature = compiledBarSignature(readTimeSignature(segment));
    // With a signature of 6 over 8 at 96 ticks per quarter, a note is 384 / 8 = 48 ticks and the
    // bar 288; at 1 tick per quarter, 4 / 8 gives 0.
    const int64_t perNote = (4 * static_cast<int64_t>(ticksPerQuarter)) / signature.denominator;
    if (perNote <= 0)
        return 0;
    // Signatures come from files unchecked: a bar stops at the longest the model allows.
    if (signature.numerator > SegmentEvents::maxTicksPerBar / perNote)
        return SegmentEvents::maxTicksPerBar;
    return perNote * signature.numerator;
}

int64_t segmentLengthTicks(const SegmentEvents& segment, int ticksPerQuarter)
{
    const int64_t bars = readInt(segment.getSegmentTree(), ids::lengthBars, SegmentEvents::defaultLengthBars);
    // A negative stored bar count gives 0, not a negative length.
    return std::max<int64_t>(0, bars * compiledTicksPerBar(segment.getSegmentTree(), ticksPerQuarter));
}

int64_t quantizeUnitTicks(int quantizeIndex, int ticksPerQuarter, int gridPpq)
{
    if (ticksPerQuarter <= 0)
        return 0;
    const int64_t whole = 4 * static_cast<int64_t>(ticksPerQuarter);
    int64_t unit = 0;
    switch (quantizeIndex)
    {
        case 1: unit = whole / 2; break;
        case 2: unit = whole / 4; break;
        case 3: unit = whole / 8; break;
        // Two thirds of the straight unit: at 96 ticks per quarter, 48 * 2 / 3 = 32.
        case 4: unit = ((whole / 8) * 2) / 3; break;
        case 5: unit = whole / 16; break;
        case 6: unit = ((whole / 16) * 2) / 3; break;
        case 7: unit = whole / 32; break;
        case 8: unit = ((whole / 32) * 2) / 3; break;
        // A grid finer than the resolution still gives 1 tick: 96 / 24 is 4, 96 / 200 is raised to
        // 1.
        case 9: unit = std::max<int64_t>(1, ticksPerQuarter / std::max(1, gridPpq)); break;
        default: return 0;
    }
    return unit > 0 ? unit : 0;
}
} // namespace ovra
