#pragma once

#include <array>
#include <cstddef>

namespace ovra
{
// Where the music stands over one audio block, sample by sample: stretches of samples, each
// starting at a position in quarter notes and moving at its own pace. A block on one tempo is
// one stretch; a song step of another tempo that begins inside the block begins another, and
// so do the end of a count-in and a song that loops back to its start. The render fills it and
// everything that stamps, clicks or moves by the music reads it, so that all of them keep the
// one clock the song plays on. Audio thread; fixed size, no allocation.
class BlockTimeline
{
public:
    static constexpr int maxStretches = 8;

    struct Stretch
    {
        int firstSample = 0;
        double quarters = 0.0;          // the position at firstSample
        double quartersPerSample = 0.0; // the pace (0: the music stands)
        // Where the stretch's music ends (a step, a song or a count-in that ends on a sample's
        // fraction); positions beyond it belong to what follows.
        double endQuarters = noEnd;
    };
    static constexpr double noEnd = 1.0e300;

    // One stretch over the whole block.
    void reset(double quarters, double quartersPerSample, double endQuarters = noEnd) noexcept;
    // A stretch from the sample on (samples before the last stretch's first are not taken). One
    // that goes on where the last one is at that sample, at its pace, only moves the last one's
    // end; with every stretch taken, the new one replaces the last, so that the block still ends
    // where the music does.
    void add(int firstSample, double quarters, double quartersPerSample, double endQuarters = noEnd) noexcept;

    int count() const noexcept { return mCount; }
    const Stretch& stretch(int index) const noexcept { return mStretches[static_cast<std::size_t>(index)]; }
    // The first sample after the stretch (the next one's first, or the block's end).
    int stretchEnd(int index, int numSamples) const noexcept;

    // The position at a sample offset of the block, in the stretch the sample lies in (at most
    // that stretch's end).
    double quartersAt(double sample) const noexcept;
    // Where the music stands after numSamples samples of the block.
    double quartersAfter(int numSamples) const noexcept { return quartersAt(static_cast<double>(numSamples)); }
    // The pace at a sample offset.
    double quartersPerSampleAt(double sample) const noexcept;

private:
    int stretchOf(double sample) const noexcept;

    std::array<Stretch, maxStretches> mStretches{};
    int mCount = 0;
};
} // namespace ovra
