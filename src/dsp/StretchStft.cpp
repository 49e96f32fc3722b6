/*
 * Turns windowed blocks from an input ring into spectra and overlap-adds spectra into an output
 * ring. configure() allocates, setInterval() builds the windows and reset() primes the normaliser,
 * in that order, before blocks are processed. The normaliser collects the window products
 * alongside the output ring, and the reader divides by it. Channels share one time buffer, so they
 * are transformed one after another.
 */
#include "dsp/StretchStft.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// Modified Bessel function of the first kind, order zero, as its power series; terms are added
// while they stay above 1e-4 (the first term always counts).
double besselZero(double x)
{
    const double quarterSquare = x * x / 4.0;
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 1000; ++k)
    {
        term *= quarterSquare / (static_cast<double>(k) * static_cast<double>(k));
        // Once a term falls this low the later ones are smaller still. For x = 2 the terms 1, 1,
        // 0.25, 0.028 and 0.0017 are summed to about 2.28.
        if (!(term > 1e-4))
            break;
        sum += term;
    }
    return sum;
}

constexpr float kNormaliserFloor = 1e-30f;
} // namespace

void StretchStft::configure(int channels, int blockLength, int interval, int transformSize)
{
    mChannels = std::max(1, channels);
    mBlockLength = std::max(1, blockLength);
    mInterval = std::max(1, interval);
    mTransformSize = std::max(4, transformSize);
    // Holds a block plus one interval, so that a block ending an interval in the past can still be
    // analysed.
    mRingLength = mBlockLength + mInterval + 1;

    const size_t c = static_cast<size_t>(mChannels);
    mInputRing.assign(c * static_cast<size_t>(mRingLength), 0.0f);
    mRingPosition = 0;
    mSamplesSinceAnalysis = 0;
    mAnalysisWindow.assign(static_cast<size_t>(mBlockLength), 0.0f);
    mSynthesisWindow.assign(static_cast<size_t>(mBlockLength), 0.0f);
    mAnalysisOffset = mBlockLength / 2;
    mSynthesisOffset = mBlockLength / 2;
    mTimeBuffer.assign(static_cast<size_t>(mTransformSize), 0.0f);
    mSpectrum.assign(c * static_cast<size_t>(mTransformSize), 0.0f);
    mOutputRing.assign(c * static_cast<size_t>(mBlockLength), 0.0f);
    mOutputPosition = 0;
    mWindowProduct.assign(static_cast<size_t>(mBlockLength), 0.0f);
    mTransform.resize(mTransformSize);
}

void StretchStft::setInterval(int interval, StretchWindowShape)
{
    mInterval = std::max(1, interval);
    const int b = mBlockLength;

    // A Kaiser window whose shape follows the overlap: block 5760 and interval 1440 give overlap
    // 4, a bandwidth of about 4.16 and beta of about 5.74. The ring is not resized here, so the
    // interval must fit the one given to configure().
    const double overlap = static_cast<double>(b) / static_cast<double>(mInterval);
    double bandwidth =
        overlap + 8.0 / ((overlap + 3.0) * (overlap + 3.0)) + 0.25 * std::max(0.0, 3.0 - overlap);
    // Below 2 the square root for beta would get a negative argument.
    bandwidth = std::max(bandwidth, 2.0);
    const double beta = M_PI * std::sqrt(bandwidth * bandwidth / 4.0 - 1.0);
    const double norm = besselZero(beta);

    std::vector<float>& w = mAnalysisWindow;
    for (int i = 0; i < b; ++i)
    {
        // Runs from -1 towards 1 and reaches 0 at index b / 2 for even and odd lengths alike.
        const double r = static_cast<double>(2 * i + (b % 2)) / static_cast<double>(b) - 1.0;
        const double arg = beta * std::sqrt(std::max(0.0, 1.0 - r * r));
        w[static_cast<size_t>(i)] = static_cast<float>(besselZero(arg) / norm);
    }

    // Per phase of the interval, scale so that the squared windows overlapping a position sum to 1.
    for (int q = 0; q < mInterval && q < b; ++q)
    {
        // With interval 1440, phase 0 covers indices 0, 1440, 2880 and 4320. The same window is
        // applied at analysis and synthesis, so it is the squares that must sum to 1.
        double sum = 0.0;
        for (int i = q; i < b; i += mInterval)
            sum += static_cast<double>(w[static_cast<size_t>(i)]) *
                   static_cast<double>(w[static_cast<size_t>(i)]);
        if (sum <= 0.0)
            continue;
        const double scale = 1.0 / std::sqrt(sum);
        for (int i = q; i < b; i += mInterval)
            w[static_cast<size_t>(i)] =
                static_cast<float>(static_cast<double>(w[static_cast<size_t>(i)]) * scale);
    }

    mSynthesisWindow = mAnalysisWindow;

    int peak = b / 2;
    for (int i = 0; i < b; ++i)
    {
        if (w[static_cast<size_t>(i)] > w[static_cast<size_t>(peak)])
            peak = i;
    }
    // The peak becomes time zero of the transform, and the seek and latency lengths in StretchCore
    // follow from it.
    mAnalysisOffset = peak;
    mSynthesisOffset = peak;
}

void StretchStft::reset(float productWeight)
{
    mRingPosition = mBlockLength % mRingLength;
    mOutputPosition = 0;
    std::fill(mInputRing.begin(), mInputRing.end(), 0.0f);
    std::fill(mOutputRing.begin(), mOutputRing.end(), 0.0f);
    std::fill(mSpectrum.begin(), mSpectrum.end(), 0.0f);
    std::fill(mWindowProduct.begin(), mWindowProduct.end(), 0.0f);

    addWindowProduct();
    // Fills the normaliser as if earlier blocks had already been added. Going downwards lets each
    // slot pick up the sum already gathered one interval above it; productWeight then scales that
    // share.
    for (int k = mBlockLength - mInterval - 1; k >= 0; --k)
        mWindowProduct[static_cast<size_t>(k)] += mWindowProduct[static_cast<size_t>(k + mInterval)];
    for (float& value : mWindowProduct)
        value = value * productWeight + kNormaliserFloor;

    // Drops the first interval as if it had been read, leaving the next block to add its own
    // share.
    moveOutput(mInterval);
}

void StretchStft::addWindowProduct()
{
    const int b = mBlockLength;
    // Shift between the two window peaks; it is 0 when both offsets come from setInterval(), and
    // the whole block then contributes.
    const int d = mSynthesisOffset - mAnalysisOffset;
    const float gain = static_cast<float>(mTransformSize);
    const int first = std::max(0, d);
    const int end = std::min(b, b + d);
    for (int j = first; j < end; ++j)
    {
        const size_t target = static_cast<size_t>((mOutputPosition + j) % b);
        mWindowProduct[target] +=
            mAnalysisWindow[static_cast<size_t>(j - d)] * mSynthesisWindow[static_cast<size_t>(j)] * gain;
    }
}

void StretchStft::moveOutput(int count)
{
    const int b = mBlockLength;
    for (int i = 0; i < count; ++i)
    {
        const size_t index = static_cast<size_t>((mOutputPosition + i) % b);
        for (int c = 0; c < mChannels; ++c)
            outputRing(c)[index] = 0.0f;
        // A small floor instead of zero keeps the division finite where no block has contributed.
        mWindowProduct[index] = kNormaliserFloor;
    }
    mOutputPosition = static_cast<int>((static_cast<long long>(mOutputPosition) + count) % b);
}

void StretchStft::analyseChannel(int channel, unsigned samplesInPast)
{
    const int b = mBlockLength;
    const int n = mTransformSize;
    const int a = mAnalysisOffset;
    const int r = mRingLength;
    const float* ring = inputRing(channel);
    float* tb = mTimeBuffer.data();

    // The remainder keeps the sign of a negative value, so one added ring length brings the start
    // into range.
    int start = (mRingPosition - static_cast<int>(samplesInPast) - b) % r;
    if (start < 0)
        start += r;

    for (int j = 0; j < b; ++j)
    {
        int index = start + j;
        if (index >= r)
            index -= r;
        const float value = mAnalysisWindow[static_cast<size_t>(j)] * ring[index];
        // The window peak moves to index 0 and the part before it wraps to the end. The sign flips
        // there because half-bin frequencies change sign over one transform length. With a = 2880
        // and n = 6144, sample 0 goes to index 3264.
        if (j >= a)
            tb[j - a] = value;
        else
            tb[n - a + j] = -value;
    }
    // Clears the gap between both parts, which still holds values from the last transform. The
    // transform must be at least as long as the block.
    for (int i = b - a; i < n - a; ++i)
        tb[i] = 0.0f;

    mTransform.forward(tb, spectrum(channel));
    mSamplesSinceAnalysis = samplesInPast;
}

void StretchStft::synthesiseChannel(int channel)
{
    // The normaliser is shared by all channels, so it grows once per block, with channel 0. Every
    // channel must be synthesised before the output position moves.
    if (channel == 0)
        addWindowProduct();

    const int b = mBlockLength;
    const int n = mTransformSize;
    const int a = mSynthesisOffset;
    float* tb = mTimeBuffer.data();
    mTransform.inverse(spectrum(channel), tb);

    float* ring = outputRing(channel);
    for (int j = 0; j < b; ++j)
    {
        int target = mOutputPosition + j;
        if (target >= b)
            target -= b;
        const float w = mSynthesisWindow[static_cast<size_t>(j)];
        // Undoes the rotation and the sign flip of analyseChannel().
        if (j >= a)
            ring[target] += tb[j - a] * w;
        else
            ring[target] -= tb[n - a + j] * w;
    }
}
} // namespace ovra
