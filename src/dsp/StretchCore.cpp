/*
 * Stretches audio in time by re-synthesising overlapping spectra at a fixed output interval while
 * the input position moves at another pace. process() feeds input into the analysis ring, and
 * startBlock() runs whenever an interval of output has been read: it analyses, runs the spectral
 * steps in order and overlap-adds the result. The bin records carry phase from one block to the
 * next, so blocks and steps cannot be reordered. A render runs configure(), then optionally
 * seek(), then process() calls, then flush(); the windows and normaliser of the StretchStft must
 * be set up through stft() after configure() and before the first block.
 */
#include "dsp/StretchCore.h"

#include "realtime/SampleRateRange.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// Added to divisors so that silent bins give zero instead of a division by zero, and used as the
// threshold below which a phase link counts as empty.
constexpr float kSilenceGuard = 1e-15f;
constexpr std::uint64_t kRandomModulus = 2147483647u; // 2^31 - 1
constexpr std::uint64_t kRandomMultiplier = 48271u;
constexpr int kSynthesisRanges = 8;

inline StretchComplex mul(StretchComplex a, StretchComplex b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

inline StretchComplex mulConj(StretchComplex a, StretchComplex b) // a * conj(b)
{
    return {a.re * b.re + a.im * b.im, a.im * b.re - a.re * b.im};
}

inline StretchComplex add(StretchComplex a, StretchComplex b)
{
    return {a.re + b.re, a.im + b.im};
}

inline StretchComplex scale(StretchComplex a, float s)
{
    return {a.re * s, a.im * s};
}

inline float norm(StretchComplex a)
{
    return a.re * a.re + a.im * a.im;
}

inline StretchComplex conj(StretchComplex a)
{
    return {a.re, -a.im};
}
} // namespace

StretchSizes StretchSizes::forSampleRate(double sampleRate)
{
    // The sizes must fit an int whatever rate arrives: an infinite or absurd one is clamped.
    const float rate = static_cast<float>(clampToUsableSampleRate(sampleRate));
    StretchSizes sizes;
    sizes.blockLength = std::max(4, static_cast<int>(0.12f * rate));
    sizes.interval = std::max(1, static_cast<int>(0.03f * rate));

    // The transform size is 4 * p * m with p a power of two, and never less than the block. At
    // 48000 Hz the block is 5760 and the interval 1440, so c is 1440, p stops at 256, m is 6 and
    // the size is 6144.
    const int halfBlock = (sizes.blockLength + 1) / 2;
    const int c = (halfBlock + 1) / 2;
    int p = 1;
    while (p < std::min(c, 16) || 8 * p < c)
        p *= 2;
    int m = (c + p - 1) / p;
    // The loop leaves 8 * p >= c, so m is at most 8; rounding 7 up to 8 keeps the factor 7 out of
    // the transform size. For c = 1600, p is 256 and m goes from 7 to 8.
    if (m == 7)
        m = 8;
    sizes.transformSize = 4 * p * std::max(1, m);
    return sizes;
}

void StretchCore::configure(int channels, int blockLength, int interval, int transformSize)
{
    // The StretchStft may raise values that are too small, so the sizes below are read back from
    // it and not taken from the arguments. The interval must stay the same afterwards, because the
    // scratch buffer and the long reach are derived from it here.
    mStft.configure(channels, blockLength, interval, transformSize);
    mChannels = mStft.channels();
    mBinCount = mStft.binCount();
    // Distance in bins of the second phase link, the transform size over the interval, rounded:
    // 6144 / 1440 gives 4.
    mLongReach = static_cast<int>(
        std::lround(static_cast<double>(mStft.transformSize()) / static_cast<double>(mStft.interval())));

    mFeed = {};
    mFeedScratch.assign(static_cast<size_t>(mStft.blockLength() + mStft.interval()), 0.0f);
    const size_t records = static_cast<size_t>(mChannels) * static_cast<size_t>(mBinCount);
    mBins.assign(records, StretchBin{});
    mPredictions.assign(records, StretchPrediction{});
    mNewSpectrum = false;
    mTimeFactor = 1.0f;
    mRandomState = kRandomSeed;

    mSamplesSinceBlock = 0;
    mBlockDue = true;
    // Starting at -1 makes a first block at input index 0 count as an advance of 1, so it gets a
    // spectrum even without a seek.
    mPrevInputIndex = -1;
    mDidSeek = false;
    mSeekTimeFactor = 1.0f;
    mSilenceCounter = 0;
    mSilenceFirst = true;
    mReanalysePrevious = false;
}

void StretchCore::feedInput(StretchFeedContext& context, int toIndex)
{
    feed(context, toIndex, false);
}

void StretchCore::feedSilence(StretchFeedContext& context, int toIndex)
{
    feed(context, toIndex, true);
}

void StretchCore::feed(StretchFeedContext& context, int toIndex, bool silence)
{
    const int span = mStft.blockLength() + mStft.interval();
    // Only the newest block plus interval can still be analysed, so older samples are skipped.
    // With a span of 7200, feeding from 0 to 10000 copies samples 2800 to 9999.
    const int count = std::min(toIndex - context.lastFed, span);
    if (count > 0)
    {
        const int r = mStft.ringLength();
        const int position = mStft.ringPosition();
        for (int c = 0; c < mChannels; ++c)
        {
            float* scratch = mFeedScratch.data();
            if (silence || context.channels == nullptr)
                std::fill(scratch, scratch + count, 0.0f);
            else
                std::copy(context.channels[c] + toIndex - count, context.channels[c] + toIndex, scratch);

            float* ring = mStft.inputRing(c);
            // The ring is one sample longer than the span, so a copy wraps at most once.
            const int firstPart = std::min(count, r - position);
            std::copy(scratch, scratch + firstPart, ring + position);
            std::copy(scratch + firstPart, scratch + count, ring);
        }
        mStft.setRingPosition((position + count) % r);
        mStft.addSamplesSinceAnalysis(static_cast<unsigned>(count));
    }
    // An index at or before the last one feeds nothing and must not move the mark back, or samples
    // would enter the ring twice.
    context.lastFed = std::max(context.lastFed, toIndex);
}

void StretchCore::setBlock(bool newSpectrum, float timeFactor)
{
    mNewSpectrum = newSpectrum;
    mTimeFactor = timeFactor;
}

int StretchCore::stepCount() const
{
    // Must match the decoding in spectralStep(): with a new spectrum, one phase step and one
    // prediction step per channel, one energy step, eight ranges and a final copy. Stereo gives 14
    // steps, or 11 without a new spectrum.
    return mNewSpectrum ? 2 * mChannels + 10 : mChannels + 9;
}

void StretchCore::spectralStep(int step)
{
    // Each stage subtracts its own length from s, so the next stage counts from 0. For stereo with
    // a new spectrum, steps 0-1 advance phases, 2 computes energies, 3-4 predict, 5-12 synthesise
    // and 13 copies.
    int s = step;
    if (s < 0)
        return;
    if (mNewSpectrum)
    {
        if (s < mChannels)
        {
            advancePhases(s);
            return;
        }
        s -= mChannels;
    }
    if (s == 0)
    {
        computeEnergies();
        return;
    }
    s -= 1;
    if (s < mChannels)
    {
        predictChannel(s);
        return;
    }
    s -= mChannels;
    if (s < kSynthesisRanges)
    {
        synthesiseRange(s);
        return;
    }
    s -= kSynthesisRanges;
    if (mNewSpectrum && s == 0)
        copyCurrentToPreviousAll();
}

float StretchCore::drawLinkOffset(float q)
{
    // The 64-bit product cannot overflow, and a non-zero state below the modulus never becomes 0,
    // where the generator would stick.
    mRandomState = static_cast<std::uint32_t>((static_cast<std::uint64_t>(mRandomState) * kRandomMultiplier) %
                                              kRandomModulus);
    const float u = static_cast<float>(mRandomState - 1u) * 4.656612873077392578125e-10f; // 2^-31
    // Spreads the offset evenly between 4 - q and q, so its mean stays 2 whatever q is. For q = 3
    // it lies between 1 and 3.
    return (4.0f - q) + u * (2.0f * q - 4.0f);
}

void StretchCore::zeroBins()
{
    std::fill(mBins.begin(), mBins.end(), StretchBin{});
}

void StretchCore::copySpectrumToCurrent()
{
    for (int c = 0; c < mChannels; ++c)
    {
        const float* row = mStft.spectrum(c);
        for (int b = 0; b < mBinCount; ++b)
            bin(c, b).current = {row[2 * b], row[2 * b + 1]};
    }
}

void StretchCore::copySpectrumToPrevious()
{
    for (int c = 0; c < mChannels; ++c)
    {
        const float* row = mStft.spectrum(c);
        for (int b = 0; b < mBinCount; ++b)
            bin(c, b).previous = {row[2 * b], row[2 * b + 1]};
    }
}

void StretchCore::copyOutputToSpectrum()
{
    for (int c = 0; c < mChannels; ++c)
    {
        float* row = mStft.spectrum(c);
        for (int b = 0; b < mBinCount; ++b)
        {
            const StretchComplex value = bin(c, b).output;
            row[2 * b] = value.re;
            row[2 * b + 1] = value.im;
        }
    }
}

void StretchCore::advancePhases(int channel)
{
    const double n = static_cast<double>(mStft.transformSize());
    const double interval = static_cast<double>(mStft.interval());
    // Bin b sits at frequency b + 0.5, so its phase moves by 2 * pi * (b + 0.5) * interval / n per
    // interval. rho starts at the half-bin angle and gains one full bin angle per pass.
    StretchComplex rho{static_cast<float>(std::cos(M_PI * interval / n)),
                       static_cast<float>(std::sin(M_PI * interval / n))};
    const StretchComplex step{static_cast<float>(std::cos(2.0 * M_PI * interval / n)),
                              static_cast<float>(std::sin(2.0 * M_PI * interval / n))};
    StretchBin* row = &bin(channel, 0);
    for (int b = 0; b < mBinCount; ++b)
    {
        row[b].output = mul(row[b].output, rho);
        // Turning the previous analysis by the same angle leaves only the deviation from the bin
        // centre in the later product of current and previous.
        row[b].previous = mul(row[b].previous, rho);
        rho = mul(rho, step);
    }
}

void StretchCore::computeEnergies()
{
    for (StretchBin& record : mBins)
        record.energy = norm(record.current);
}

void StretchCore::predictChannel(int channel)
{
    StretchBin* row = &bin(channel, 0);
    StretchPrediction* predictions = &prediction(channel, 0);
    for (int b = 0; b < mBinCount; ++b)
    {
        // The prediction record still holds the energy of the last block here; it must be read
        // before it is overwritten.
        const float oldEnergy = predictions[b].energy;
        const float newEnergy = row[b].energy;
        predictions[b].energy = newEnergy;
        predictions[b].value = row[b].current;
        const StretchComplex turn = mulConj(row[b].current, row[b].previous);
        // Dividing by the larger energy keeps a steady bin at its level and makes a bin that has
        // just become louder or quieter a weak link for its neighbours. Without a new spectrum,
        // previous equals current, so the output stays practically as it was.
        const float divisor = std::max(newEnergy, oldEnergy) + kSilenceGuard;
        row[b].output = scale(mul(row[b].output, turn), 1.0f / divisor);
    }
}

void StretchCore::synthesiseRange(int range)
{
    const int k = mBinCount;
    // The ranges tile all bins without gaps, in 64-bit arithmetic. They must run in ascending
    // order, because a bin reads the finished outputs below it and the random draws follow bin
    // order.
    const int first = static_cast<int>(static_cast<long long>(range) * k / kSynthesisRanges);
    const int end = static_cast<int>(static_cast<long long>(range + 1) * k / kSynthesisRanges);
    // q is how many input bins apart two phases are compared for one output bin of distance. Above
    // 2 this offset is drawn at random for each link direction.
    const float q = std::max(0.5f, mTimeFactor);
    const bool randomLinks = q > 2.0f;
    const int reach = mLongReach;

    for (int b = first; b < end; ++b)
    {
        // The loudest channel at this bin sets the phase; on a tie the lower channel index wins.
        int lead = 0;
        for (int c = 1; c < mChannels; ++c)
        {
            if (prediction(c, b).energy > prediction(lead, b).energy)
                lead = c;
        }
        StretchBin* leadRow = &bin(lead, 0);
        const StretchPrediction* leadPredictions = &prediction(lead, 0);

        // The lead channel's latest analysis, interpolated linearly between bins; outside is zero.
        auto analysedAt = [leadRow, k](float x) -> StretchComplex
        {
            // x may be negative near the lowest bins, so floor is needed: a plain cast would round
            // towards zero. At x = 8.5 the result is half of bin 8 plus half of bin 9.
            const float floorX = std::floor(x);
            const int i0 = static_cast<int>(floorX);
            const float frac = x - floorX;
            StretchComplex lower{}, upper{};
            if (i0 >= 0 && i0 < k)
                lower = leadRow[i0].current;
            if (i0 + 1 >= 0 && i0 + 1 < k)
                upper = leadRow[i0 + 1].current;
            return add(scale(lower, 1.0f - frac), scale(upper, frac));
        };

        const StretchComplex vb = leadPredictions[b].value;
        StretchComplex j{};
        if (b >= 1)
        {
            const float tau = randomLinks ? drawLinkOffset(q) : q;
            // Downward link: the finished output below plus the input phase difference across tau
            // bins. Its weight grows with the magnitudes involved, so strong partials dominate the
            // sum.
            j = add(j, mulConj(mul(leadRow[b - 1].output, vb), analysedAt(static_cast<float>(b) - tau)));
            if (b >= reach)
            {
                // The long link reuses the same tau, scaled by the reach: b = 10, reach 4 and tau
                // 1.5 read the analysis at 4.
                const float x = static_cast<float>(b) - static_cast<float>(reach) * tau;
                j = add(j, mulConj(mul(leadRow[b - reach].output, vb), analysedAt(x)));
            }
        }
        if (b <= k - 2)
        {
            const float tau = randomLinks ? drawLinkOffset(q) : q;
            const StretchComplex vUp = leadPredictions[b + 1].value;
            // Upward link: the output above is still the prediction made by predictChannel(), so
            // the input phase difference is subtracted from it.
            j = add(j, mul(mulConj(leadRow[b + 1].output, vUp), analysedAt(static_cast<float>(b + 1) - tau)));
            if (b < k - reach)
            {
                const StretchComplex vFar = leadPredictions[b + reach].value;
                const float x = static_cast<float>(b + reach) - static_cast<float>(reach) * tau;
                j = add(j, mul(mulConj(leadRow[b + reach].output, vFar), analysedAt(x)));
            }
        }

        float linkNorm = norm(j);
        if (linkNorm <= kSilenceGuard)
        {
            // With no usable link the bin falls back to its input phase.
            j = vb;
            linkNorm = norm(vb) + kSilenceGuard;
        }
        // The links supply only the phase; the magnitude is reset to the square root of the
        // analysed energy.
        const StretchComplex leadOut = scale(j, std::sqrt(leadPredictions[b].energy / linkNorm));
        leadRow[b].output = leadOut;

        for (int h = 0; h < mChannels; ++h)
        {
            if (h == lead)
                continue;
            const StretchPrediction& other = prediction(h, b);
            // Other channels keep their input phase difference to the lead, which preserves the
            // stereo image. Their outputs must be written too, since the next bin may choose
            // another lead.
            StretchComplex o = mulConj(mul(leadOut, other.value), vb);
            float otherNorm = norm(o);
            if (otherNorm <= kSilenceGuard)
            {
                o = other.value;
                otherNorm = norm(o) + kSilenceGuard;
            }
            bin(h, b).output = scale(o, std::sqrt(other.energy / otherNorm));
        }
    }
}

void StretchCore::copyCurrentToPreviousAll()
{
    // The next block may use this spectrum as the one from an interval earlier, without a second
    // analysis.
    for (StretchBin& record : mBins)
        record.previous = record.current;
}

void StretchCore::seek(const float* const* input, int inputLength, double factor)
{
    const int b = mStft.blockLength();
    const int interval = mStft.interval();
    const int span = b + interval;
    const int pre = preroll();
    const int copied = std::min(std::max(0, inputLength), pre);
    const int r = mStft.ringLength();
    const int position = mStft.ringPosition();

    for (int c = 0; c < mChannels; ++c)
    {
        float* scratch = mFeedScratch.data();
        std::fill(scratch, scratch + span, 0.0f);
        // Places input sample 0 exactly preroll() samples before the ring's write position, where
        // the analysis window peaks. Shorter input is followed by zeros. The following process()
        // input must start at sample preroll() to continue without a gap.
        if (input != nullptr)
            std::copy(input[c], input[c] + copied, scratch + span - pre);
        float* ring = mStft.inputRing(c);
        for (int i = 0; i < span; ++i)
            ring[(position + i) % r] = scratch[i];
    }
    mStft.setRingPosition((position + span) % r);
    mStft.addSamplesSinceAnalysis(static_cast<unsigned>(span));

    mDidSeek = true;
    // A factor that is not a finite positive number stretches nothing.
    if (!(factor > 0.0) || !std::isfinite(factor))
        factor = 1.0;
    const double perBlockAdvance = static_cast<double>(interval) / factor;
    // Caps the factor at the interval, matching an advance of one input sample per block. With
    // interval 1440, factor 2 is kept, while 2000 becomes 1440.
    mSeekTimeFactor = perBlockAdvance > 1.0 ? static_cast<float>(factor) : static_cast<float>(interval);
}

void StretchCore::startBlock(int inputIndex, bool silence)
{
    mSamplesSinceBlock = 0;
    mBlockDue = false;
    const int interval = mStft.interval();
    const int advance = inputIndex - mPrevInputIndex;
    mPrevInputIndex = inputIndex;
    feed(mFeed, inputIndex, silence);

    const bool newSpectrum = mDidSeek || advance > 0;
    // If the input moved by about one interval, the last block's spectrum already serves as the
    // previous one; a difference of 1 comes from rounding. At factor 2 the advance is 720 instead
    // of 1440, so the earlier position is analysed again.
    mReanalysePrevious = newSpectrum && (mDidSeek || std::abs(advance - interval) >= 2);
    const float timeFactor =
        mDidSeek ? mSeekTimeFactor : static_cast<float>(interval) / static_cast<float>(std::max(1, advance));
    mDidSeek = false;
    setBlock(newSpectrum, timeFactor);

    // The analyses read the ring as fed just now; the whole plan runs before anything is fed again.
    if (mReanalysePrevious)
    {
        for (int c = 0; c < mChannels; ++c)
            mStft.analyseChannel(c, static_cast<unsigned>(interval));
        // Both analyses share the same spectrum rows, so this copy must come before the second
        // analysis overwrites them.
        copySpectrumToPrevious();
    }
    if (newSpectrum)
    {
        for (int c = 0; c < mChannels; ++c)
            mStft.analyseChannel(c, 0);
        copySpectrumToCurrent();
    }
    const int steps = stepCount();
    for (int s = 0; s < steps; ++s)
        spectralStep(s);
    copyOutputToSpectrum();
    for (int c = 0; c < mChannels; ++c)
        mStft.synthesiseChannel(c);
}

void StretchCore::process(const float* const* input, int inSamples, float* const* output, int outputOffset,
                          int outSamples)
{
    const int b = mStft.blockLength();
    const int interval = mStft.interval();

    double energy = 0.0;
    if (input != nullptr)
    {
        for (int c = 0; c < mChannels; ++c)
            for (int i = 0; i < inSamples; ++i)
                energy += static_cast<double>(input[c][i]) * static_cast<double>(input[c][i]);
    }

    mFeed = {0, input};
    const bool silence = input == nullptr;

    if (energy >= 1e-15)
    {
        mSilenceCounter = 0;
        mSilenceFirst = true;
    }
    else if (mSilenceCounter >= 2LL * b)
    {
        // After two block lengths of silent input the vocoder is bypassed. Clearing the bins once
        // drops old phases, and the due flag starts a block on the first output sample when sound
        // returns.
        if (mSilenceFirst)
        {
            mSilenceFirst = false;
            mBlockDue = true;
            zeroBins();
        }
        for (int c = 0; c < mChannels; ++c)
            std::fill(output[c] + outputOffset, output[c] + outputOffset + outSamples, 0.0f);
        feed(mFeed, inSamples, silence);
        // Rebases the index to the start of the next call's input. A block at 1000 in a call of
        // 1024 becomes -24, so one at 696 in the next call has an advance of 720.
        mPrevInputIndex -= inSamples;
        return;
    }
    else
    {
        mSilenceCounter += inSamples;
    }

    const float ratio =
        outSamples > 0 ? static_cast<float>(inSamples) / static_cast<float>(outSamples) : 0.0f;
    float* windowProduct = mStft.windowProduct();
    for (int t = 0; t < outSamples; ++t)
    {
        if (mBlockDue || mSamplesSinceBlock >= static_cast<unsigned>(interval))
        {
            const int inputIndex = static_cast<int>(std::round(static_cast<float>(t) * ratio));
            startBlock(std::min(inputIndex, inSamples), silence);
        }
        ++mSamplesSinceBlock;

        const int position = mStft.outputPosition();
        // Holds the summed window products at this slot, so dividing undoes both the overlap and
        // the transform gain.
        const float normaliser = windowProduct[position];
        for (int c = 0; c < mChannels; ++c)
        {
            float* ring = mStft.outputRing(c);
            output[c][outputOffset + t] = ring[position] / normaliser;
        }
        // Clears the slot just read, so that later blocks add to an empty one.
        mStft.moveOutput(1);
    }

    // Feeds what follows the last block's position, since the next call starts a new feed context
    // with its own input.
    feed(mFeed, inSamples, silence);
    mPrevInputIndex -= inSamples;
}

// Ends a render: the normaliser is rewritten and the output position stays put for the final part,
// so process() cannot carry on from here.
void StretchCore::flush(float* const* output, int outputOffset)
{
    const int b = mStft.blockLength();
    const int interval = mStft.interval();
    const int lat = latency();
    const int m = lat - interval;
    if (m > 0)
        process(nullptr, 0, output, outputOffset, m);
    // The first m samples still receive new blocks. The last f are read from what the ring already
    // holds: for latency 2880 and interval 1440, both are 1440.
    const int f = lat - std::max(0, m);
    const int start = mStft.outputPosition();

    // Keep the normaliser from falling towards the end of the ring, where no later block adds to it.
    float* windowProduct = mStft.windowProduct();
    float runningMax = 0.0f;
    for (int i = 0; i < b; ++i)
    {
        // Goes in reading order: 0.9, 1.0, 0.4 becomes 0.9, 1.0, 1.0, so the fading tail is not
        // boosted.
        float& value = windowProduct[(start + i) % b];
        runningMax = std::max(runningMax, value);
        value = runningMax;
    }

    for (int c = 0; c < mChannels; ++c)
    {
        const float* ring = mStft.outputRing(c);
        float* out = output[c] + outputOffset;
        for (int j = 0; j < f; ++j)
        {
            const int index = (start + j) % b;
            out[std::max(0, m) + j] = ring[index] / windowProduct[index];
        }
        for (int j = 0; j < f; ++j)
        {
            const int index = (start + f + j) % b;
            // Mirrors the f samples past the end and subtracts them: the first one lands on the
            // last output sample, the next on the one before.
            out[lat - 1 - j] -= ring[index] / windowProduct[index];
        }
    }
}
} // namespace ovra
