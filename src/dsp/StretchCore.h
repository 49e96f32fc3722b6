#pragma once

#include "dsp/StretchStft.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovra
{
struct StretchComplex
{
    float re = 0.0f;
    float im = 0.0f;
};

// One bin of one channel: its latest analysis, the analysis one interval earlier, the output value
// carried from block to block, and the energy of the latest analysis.
struct StretchBin
{
    StretchComplex current;
    StretchComplex previous;
    StretchComplex output;
    float energy = 0.0f;
};

// The value and energy a bin is predicted to have, kept from the previous block.
struct StretchPrediction
{
    float energy = 0.0f;
    StretchComplex value;
};

// Where the analysis ring's feed stands in the current input block: the index fed up to, and the
// block's channel arrays (null while feeding silence).
struct StretchFeedContext
{
    int lastFed = 0;
    const float* const* channels = nullptr;
};

// Block length, interval and transform size of the clean stretch for one sample rate.
struct StretchSizes
{
    int blockLength = 0;
    int interval = 0;
    int transformSize = 0;

    static StretchSizes forSampleRate(double sampleRate);
};

// The phase vocoder behind the clean time-stretch, for one render of one sample: it analyses
// overlapping windowed blocks of the input, keeps every output bin's phase running on smoothly from
// block to block (linked to its neighbours so that partials stay coherent), and overlap-adds the
// resynthesised blocks. Output bin b takes its magnitude from input bin b, so pitch never moves.
//
// The render is fully deterministic: the random link offsets come from a generator that restarts at
// the same state on every configure().
class StretchCore
{
public:
    static constexpr std::uint32_t kRandomSeed = 0x53545243u;

    // Sizes and zeroes everything, seeds the generator and resets the driver.
    void configure(int channels, int blockLength, int interval, int transformSize);

    StretchStft& stft() { return mStft; }
    int channels() const { return mChannels; }
    int binCount() const { return mBins.empty() ? 0 : mBinCount; }
    int longLinkReach() const { return mLongReach; }
    int preroll() const { return mStft.blockLength() - mStft.analysisOffset(); }
    int latency() const { return mStft.synthesisOffset(); }

    // --- Kernels -----------------------------------------------------------------------------------
    void feedInput(StretchFeedContext& context, int toIndex);
    void feedSilence(StretchFeedContext& context, int toIndex);

    // Sets what the next block's steps do.
    void setBlock(bool newSpectrum, float timeFactor);
    int stepCount() const;
    void spectralStep(int step);

    // The next random link offset for a time factor above 2 (advances the generator).
    float drawLinkOffset(float q);

    StretchBin& bin(int channel, int index) { return mBins[rowIndex(channel, index)]; }
    StretchPrediction& prediction(int channel, int index) { return mPredictions[rowIndex(channel, index)]; }
    void zeroBins();

    // Spectrum rows <-> bin records.
    void copySpectrumToCurrent();
    void copySpectrumToPrevious();
    void copyOutputToSpectrum();

    // --- Driver ------------------------------------------------------------------------------------
    // Primes the input ring with the first preroll() samples so that the first block's window is
    // centred on input sample 0. factor is the stretch factor (output length / input length).
    void seek(const float* const* input, int inputLength, double factor);

    // Produces outSamples output samples into output[c][outputOffset ...] while consuming inSamples of
    // input (null input: silence).
    void process(const float* const* input, int inSamples, float* const* output, int outputOffset,
                 int outSamples);

    // Produces the last latency() samples into output[c][outputOffset ...], folding the continuation
    // past the end back onto them.
    void flush(float* const* output, int outputOffset);

private:
    size_t rowIndex(int channel, int index) const
    {
        return static_cast<size_t>(channel) * static_cast<size_t>(mBinCount) + static_cast<size_t>(index);
    }
    void feed(StretchFeedContext& context, int toIndex, bool silence);
    void startBlock(int inputIndex, bool silence);
    void advancePhases(int channel);
    void computeEnergies();
    void predictChannel(int channel);
    void synthesiseRange(int range);
    void copyCurrentToPreviousAll();

    StretchStft mStft;
    int mChannels = 0;
    int mBinCount = 0;
    int mLongReach = 1;

    StretchFeedContext mFeed;
    std::vector<float> mFeedScratch;
    std::vector<StretchBin> mBins;
    std::vector<StretchPrediction> mPredictions;
    bool mNewSpectrum = false;
    float mTimeFactor = 1.0f;
    std::uint32_t mRandomState = kRandomSeed;

    // Driver state.
    unsigned mSamplesSinceBlock = 0;
    bool mBlockDue = true;
    int mPrevInputIndex = -1;
    bool mDidSeek = false;
    float mSeekTimeFactor = 1.0f;
    long long mSilenceCounter = 0;
    bool mSilenceFirst = true;
    bool mReanalysePrevious = false;
};
} // namespace ovra
