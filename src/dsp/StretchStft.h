#pragma once

#include "dsp/HalfBinTransform.h"

#include <cstddef>
#include <vector>

namespace ovra
{
enum class StretchWindowShape
{
    kaiser
};

// The short-time Fourier side of the clean time-stretch: an input ring that the analyses read, the
// analysis and synthesis windows, a spectrum row per channel, and an output ring into which blocks
// are overlap-added together with the running sum of window products that normalises the output.
class StretchStft
{
public:
    // Sizes every buffer and zeroes it. transformSize must be a multiple of 4 and at least blockLength.
    void configure(int channels, int blockLength, int interval, int transformSize);

    // Builds the Kaiser windows for this interval, normalised so that the squared windows of all
    // blocks overlapping one output position sum to one, and places both offsets on the window peak.
    void setInterval(int interval, StretchWindowShape shape);

    // Clears the rings and spectrum and primes the window-product ring as though blocks had run every
    // interval before, weighted by productWeight.
    void reset(float productWeight);

    // Adds one block's window product at the output position.
    void addWindowProduct();

    // Consumes `count` output positions: clears them and leaves the normaliser at its floor.
    void moveOutput(int count);

    // Windows the block of blockLength ring samples that ends samplesInPast before the ring position
    // and transforms it into spectrum row `channel`.
    void analyseChannel(int channel, unsigned samplesInPast);

    // Inverse-transforms spectrum row `channel` and overlap-adds it into the output ring. Channel 0
    // also adds the block's window product.
    void synthesiseChannel(int channel);

    int channels() const { return mChannels; }
    int blockLength() const { return mBlockLength; }
    int interval() const { return mInterval; }
    int transformSize() const { return mTransformSize; }
    int binCount() const { return mTransformSize / 2; }
    int ringLength() const { return mRingLength; }
    int analysisOffset() const { return mAnalysisOffset; }
    int synthesisOffset() const { return mSynthesisOffset; }

    const std::vector<float>& analysisWindow() const { return mAnalysisWindow; }
    const std::vector<float>& synthesisWindow() const { return mSynthesisWindow; }

    float* inputRing(int channel) { return mInputRing.data() + static_cast<size_t>(channel) * mRingLength; }
    int ringPosition() const { return mRingPosition; }
    void setRingPosition(int position) { mRingPosition = position; }
    unsigned samplesSinceAnalysis() const { return mSamplesSinceAnalysis; }
    void addSamplesSinceAnalysis(unsigned count) { mSamplesSinceAnalysis += count; }

    // Interleaved (re, im) bins of one channel.
    float* spectrum(int channel) { return mSpectrum.data() + static_cast<size_t>(channel) * mTransformSize; }

    float* outputRing(int channel)
    {
        return mOutputRing.data() + static_cast<size_t>(channel) * mBlockLength;
    }
    int outputPosition() const { return mOutputPosition; }
    float* windowProduct() { return mWindowProduct.data(); }

private:
    int mChannels = 0;
    int mBlockLength = 0;
    int mInterval = 0;
    int mTransformSize = 0;
    int mRingLength = 0;

    std::vector<float> mInputRing;
    int mRingPosition = 0;
    unsigned mSamplesSinceAnalysis = 0;

    std::vector<float> mAnalysisWindow;
    std::vector<float> mSynthesisWindow;
    int mAnalysisOffset = 0;
    int mSynthesisOffset = 0;

    std::vector<float> mTimeBuffer;
    std::vector<float> mSpectrum;

    std::vector<float> mOutputRing;
    int mOutputPosition = 0;
    std::vector<float> mWindowProduct;

    HalfBinTransform mTransform;
};
} // namespace ovra
