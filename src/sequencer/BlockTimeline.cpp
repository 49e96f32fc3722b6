/*
 * Builds a block's list of stretches and answers position and pace queries from it. reset or the
 * first add starts the list, and later adds extend, replace or append. First samples stay strictly
 * ascending, which the forward search in stretchOf relies on.
 */
#include "sequencer/BlockTimeline.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
void BlockTimeline::reset(double quarters, double quartersPerSample, double endQuarters) noexcept
{
    mStretches[0] = {0, quarters, quartersPerSample, endQuarters};
    mCount = 1;
}

void BlockTimeline::add(int firstSample, double quarters, double quartersPerSample, double endQuarters) noexcept
{
    if (mCount == 0)
    {
        mStretches[0] = {firstSample, quarters, quartersPerSample, endQuarters};
        mCount = 1;
        return;
    }
    Stretch& last = mStretches[static_cast<size_t>(mCount - 1)];
    if (firstSample < last.firstSample)
        return;
    if (firstSample == last.firstSample)
    {
        last = {firstSample, quarters, quartersPerSample, endQuarters};
        return;
    }
    // Continuing the last stretch: the same pace from where it has got to.
    const double reached = last.quarters + last.quartersPerSample * (firstSample - last.firstSample);
    // The tolerance grows with the position, since rounding error does: at quarter 1000 it is
    // 1.0e-6. A stretch at 4.0 moving 0.001 per sample has reached 4.1 after 100 samples, so an
    // add there at 4.1 and the same pace merges.
    const double tolerance = 1.0e-9 * std::max(1.0, std::abs(reached));
    if (quartersPerSample == last.quartersPerSample && std::abs(quarters - reached) <= tolerance)
    {
        last.endQuarters = endQuarters;
        return;
    }
    if (mCount == maxStretches)
    {
        // The samples the replaced stretch covered now fall to the one before it, whose own end
        // caps their positions.
        last = {firstSample, quarters, quartersPerSample, endQuarters};
        return;
    }
    mStretches[static_cast<size_t>(mCount++)] = {firstSample, quarters, quartersPerSample, endQuarters};
}

int BlockTimeline::stretchEnd(int index, int numSamples) const noexcept
{
    return index + 1 < mCount ? mStretches[static_cast<size_t>(index + 1)].firstSample : numSamples;
}

int BlockTimeline::stretchOf(double sample) const noexcept
{
    int index = 0;
    // A sample exactly on a boundary belongs to the later stretch; one before the first stretch
    // falls to index 0.
    while (index + 1 < mCount && sample >= static_cast<double>(mStretches[static_cast<size_t>(index + 1)].firstSample))
        ++index;
    return index;
}

double BlockTimeline::quartersAt(double sample) const noexcept
{
    if (mCount == 0)
        return 0.0;
    const Stretch& s = mStretches[static_cast<size_t>(stretchOf(sample))];
    return std::min(s.endQuarters, s.quarters + s.quartersPerSample * (sample - s.firstSample));
}

double BlockTimeline::quartersPerSampleAt(double sample) const noexcept
{
    return mCount == 0 ? 0.0 : mStretches[static_cast<size_t>(stretchOf(sample))].quartersPerSample;
}
} // namespace ovra
