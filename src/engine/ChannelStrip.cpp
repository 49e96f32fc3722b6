/*
 * Applies a mixer strip to audio in place. New values are clamped and handed to block ramps, and
 * each process call moves those ramps by the block length and uses one value per ramp for the
 * whole block. Input gain comes first, then the equaliser and compressor in either order; the
 * fader waits for a separate call so that other processing can run in between. A cached neutral
 * flag lets an untouched strip return early, so whatever moves a value or a ramp must refresh it.
 * prepare has to run first, since it sets the sample rate that the filter designs and the
 * compressor's time constants depend on.
 */
#include "engine/ChannelStrip.h"

#include "engine/BiquadDesign.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// In the order of the equaliser values, high to low: band 0 becomes the high shelf, band 3 the low
// shelf and the two between them peaks.
constexpr double bandFrequencies[ChannelStrip::numBands] = {6000.0, 2500.0, 400.0, 100.0};
constexpr float peakQ = 0.9f;
constexpr float designTolerance = 0.0001f;
constexpr float decibelsPerNeper = 8.685889638f;  // 20 / ln 10
constexpr float nepersPerDecibel = 0.1151292546f; // ln 10 / 20

// At -100 dB and below the result is exactly 0 rather than a tiny factor; 6 dB gives about 1.995.
float dbToGain(float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
}
} // namespace

float ChannelStrip::clampValue(int index, float value) noexcept
{
    // Has to come before the clamps: std::clamp hands a NaN straight back. An infinity also
    // becomes the neutral value, not the end of the range.
    if (!std::isfinite(value))
        return index == faderGain ? 1.0f : 0.0f;
    switch (index)
    {
        case inputGainDb:
            return std::clamp(value, -24.0f, 24.0f);
        case eqHighDb:
        case eqHighMidDb:
        case eqLowMidDb:
        case eqLowDb:
            return std::clamp(value, -12.0f, 12.0f);
        case compAmount:
            return std::clamp(value, 0.0f, 1.0f);
        case faderGain:
            return std::clamp(value, 0.0f, maxFaderGain);
        default:
            return value;
    }
}

void ChannelStrip::prepare(double sampleRate)
{
    // The comparison is also false for NaN, which therefore falls back to 44100 too.
    mSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    // 25 ms in whole samples, rounded down: 1200 at 48000, 1102 at 44100.
    const auto rampLength = static_cast<int32_t>(std::floor(0.025 * mSampleRate));

    for (BlockRamp* ramp :
         {&mInputGain, &mBandRamps[0], &mBandRamps[1], &mBandRamps[2], &mBandRamps[3], &mCompAmount, &mFader})
    {
        ramp->length = rampLength;
        ramp->snap(0.0f);
    }
    // The loop put every ramp at 0, which is neutral for the decibel values and the compressor but
    // silence for the fader.
    mFader.snap(1.0f);
    mRawValues = neutralValues;
    updateNeutral();

    // Designs every band afresh even at 0 dB, because coefficients from an earlier sample rate
    // would otherwise stay until that band's gain moved.
    for (int band = 0; band < numBands; ++band)
        designBand(band, 0.0f);
    reset();
    resetCompressor();
}

void ChannelStrip::setParams(const Values& values) noexcept
{
    for (int i = 0; i < numValues; ++i)
        mRawValues[static_cast<size_t>(i)] = clampValue(i, values[static_cast<size_t>(i)]);

    // Only the targets change here; the audible values move later, when the process and fader
    // calls advance the ramps.
    mInputGain.setTarget(mRawValues[inputGainDb]);
    for (int band = 0; band < numBands; ++band)
        mBandRamps[static_cast<size_t>(band)].setTarget(mRawValues[static_cast<size_t>(eqHighDb + band)]);
    mCompAmount.setTarget(mRawValues[compAmount]);
    mFader.setTarget(mRawValues[faderGain]);
    updateNeutral();
}

void ChannelStrip::snapParams(const Values& values) noexcept
{
    for (int i = 0; i < numValues; ++i)
        mRawValues[static_cast<size_t>(i)] = clampValue(i, values[static_cast<size_t>(i)]);

    mInputGain.snap(mRawValues[inputGainDb]);
    for (int band = 0; band < numBands; ++band)
        mBandRamps[static_cast<size_t>(band)].snap(mRawValues[static_cast<size_t>(eqHighDb + band)]);
    mCompAmount.snap(mRawValues[compAmount]);
    mFader.snap(mRawValues[faderGain]);
    updateNeutral();
}

// Filter states and the compressor's detector are left alone; reset and resetCompressor clear
// those.
void ChannelStrip::settle() noexcept
{
    mInputGain.snap(mInputGain.target);
    for (auto& ramp : mBandRamps)
        ramp.snap(ramp.target);
    mCompAmount.snap(mCompAmount.target);
    mFader.snap(mFader.target);
    updateNeutral();
}

bool ChannelStrip::applyFader(float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numSamples < 1 || isNeutral())
        return false;
    // One gain covers the whole span, so a fader glide moves in steps of a call's length.
    const float gain = mFader.advance(numSamples);
    updateNeutral();
    if (gain == 1.0f)
        return false;
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply(channels[ch], gain, numSamples);
    return numChannels > 0;
}

void ChannelStrip::updateNeutral() noexcept
{
    mNeutral = [this]
    {
        // Values and ramps are both checked. When the fader goes from 0.5 back to 1, the values
        // are neutral at once but the ramp is still below 1, and skipping the strip then would cut
        // the glide short.
        if (mRawValues != neutralValues)
            return false;
        if (mInputGain.current != 0.0f || mCompAmount.current != 0.0f || mFader.current != 1.0f)
            return false;
        for (const auto& ramp : mBandRamps)
            if (ramp.current != 0.0f)
                return false;
        return true;
    }();
}

void ChannelStrip::process(juce::AudioBuffer<float>& buffer, int numSamples, bool compressorFirst) noexcept
{
    process(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), numSamples,
            compressorFirst, buffer.hasBeenCleared());
}

void ChannelStrip::process(float* const* channels, int numChannels, int bufferLength, int numSamples,
                           bool compressorFirst, bool bufferIsClear) noexcept
{
    if (numSamples <= 0)
        return;
    if (isNeutral())
        return;

    // Audio work stops at the buffer's end while the ramps still advance by the full numSamples,
    // so glides keep time with the block.
    const int n = std::min(numSamples, bufferLength);
    // The equaliser and compressor keep state for two channels only; the input gain below covers
    // every channel passed in.
    const int chans = std::min(numChannels, maxChannels);

    const float inputDb = mInputGain.advance(numSamples);
    if (inputDb != 0.0f && !bufferIsClear)
    {
        const float gain = dbToGain(inputDb);
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply(channels[ch], gain, n);
    }

    if (compressorFirst)
    {
        processCompressor(channels, chans, numSamples, n);
        processEqualiser(channels, chans, numSamples, n);
    }
    else
    {
        processEqualiser(channels, chans, numSamples, n);
        processCompressor(channels, chans, numSamples, n);
    }
    updateNeutral();
}

void ChannelStrip::designBand(int band, float gainDb) noexcept
{
    const float a = biquad::amplitudeForGainDb(gainDb);
    const double f0 = bandFrequencies[band];
    BiquadCoefficients c;
    if (band == 0)
        c = biquad::highShelf(f0, mSampleRate, a, biquad::shelfSlopeOneQ);
    else if (band == 3)
        c = biquad::lowShelf(f0, mSampleRate, a, biquad::shelfSlopeOneQ);
    else
        c = biquad::peak(f0, mSampleRate, a, peakQ);

    // Both channels get the same coefficients, and only those are replaced. Band 2 of channel 1
    // sits at index 6.
    for (int ch = 0; ch < maxChannels; ++ch)
        mBiquads[static_cast<size_t>(ch * numBands + band)].c = c;
    mDesignedGainDb[static_cast<size_t>(band)] = gainDb;
}

void ChannelStrip::processEqualiser(float* const* channels, int numChannels, int blockLength,
                                    int numSamples) noexcept
{
    bool active[numBands] = {};
    bool anyActive = false;
    for (int band = 0; band < numBands; ++band)
    {
        // Advanced before the early return below, so the ramps move on even when there is nothing
        // to filter.
        const float g = mBandRamps[static_cast<size_t>(band)].advance(blockLength);
        active[band] = g != 0.0f;
        anyActive = anyActive || active[band];
        // Compared with the gain last designed, not the last block's, so a slow drift adds up
        // until it passes the tolerance and a settled band costs no redesign.
        if (std::fabs(g - mDesignedGainDb[static_cast<size_t>(band)]) > designTolerance)
            designBand(band, g);
    }
    if (!anyActive || numChannels <= 0)
        return;

    // Each band is its own filter, so running the bands one after another over the whole
    // block gives exactly the same samples as passing each sample through all bands. The
    // two channels run side by side: their independent filter chains overlap in the CPU.
    for (int band = 0; band < numBands; ++band)
    {
        if (!active[band])
            continue;
        Biquad& left = mBiquads[static_cast<size_t>(band)];
        if (numChannels < 2)
        {
            left.process(channels[0], numSamples);
            continue;
        }
        Biquad& right = mBiquads[static_cast<size_t>(numBands + band)];
        float* l = channels[0];
        float* r = channels[1];
        for (int i = 0; i < numSamples; ++i)
        {
            l[i] = left.processSample(l[i]);
            r[i] = right.processSample(r[i]);
        }
    }
}

void ChannelStrip::processCompressor(float* const* channels, int numChannels, int blockLength,
                                     int numSamples) noexcept
{
    float a = mCompAmount.advance(blockLength);
    if (!std::isfinite(a))
        a = 0.0f;
    a = std::clamp(a, 0.0f, 1.0f);
    if (a == 0.0f || numChannels <= 0)
        return;

    // One knob sets the whole curve. At 0.5 the threshold is -15 dB, the ratio 3.5, the slope
    // about -0.714 and the make-up about 5.36 dB; at 1 they are -30 dB, 6 and -0.833, and the
    // make-up of 12.5 dB is held to 6.
    const float thresholdDb = -30.0f * a;
    const float ratio = 1.0f + 5.0f * a;
    const float slope = 1.0f / ratio - 1.0f;
    const float makeUpDb = std::min(6.0f, (1.0f - 1.0f / ratio) * 15.0f * a);
    const auto rate = mSampleRate;
    // One-pole coefficients for time constants of 30 ms (detector), 10 ms (attack) and 120 ms
    // (release): the share of the old value kept per sample.
    const float detector = static_cast<float>(std::exp(-1.0 / (0.03 * rate)));
    const float attack = static_cast<float>(std::exp(-1.0 / (0.01 * rate)));
    const float release = static_cast<float>(std::exp(-1.0 / (0.12 * rate)));

    float* left = channels[0];
    float* right = numChannels > 1 ? channels[1] : nullptr;
    float m = mDetectorMeanSquare;
    float reduction = mGainReductionDb;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = left[i];
        // A mono signal counts as both sides, so it reads the same level as two equal channels.
        // Both channels share one detector and one gain, which keeps the stereo balance.
        const float y = right != nullptr ? right[i] : x;
        m += ((x * x + y * y) * 0.5f - m) * (1.0f - detector);
        // 20 log10(sqrt(m)) = 10 log10(m), through the natural logarithm (cheaper).
        const float level = m > 0.0f ? std::max(-120.0f, decibelsPerNeper * 0.5f * std::log(m)) : -120.0f;
        const float over = level - thresholdDb;
        // A soft knee 6 dB wide: 0 at 3 dB under the threshold, 0.75 at the threshold and 3 at 3
        // dB over, where it meets the straight line.
        const float curve =
            std::fabs(over) < 3.0f ? (over + 3.0f) * (over + 3.0f) / 12.0f : std::max(over, 0.0f);
        const float target = curve * slope;
        // Reduction is in negative decibels, so a value above the target means more reduction is
        // needed: going from -2 to -6 uses the attack, from -6 to -2 the release.
        const float coeff = reduction > target ? attack : release;
        reduction = (reduction - target) * coeff + target;

        const float totalDb = reduction + makeUpDb;
        const float gain = totalDb <= -100.0f ? 0.0f : std::exp(totalDb * nepersPerDecibel);
        left[i] = x * gain;
        if (right != nullptr)
            right[i] = y * gain;
    }

    // Carried into the next block, so the envelope runs on without a jump at block borders.
    mDetectorMeanSquare = m;
    mGainReductionDb = reduction;
}

// The coefficients stay, so no redesign is needed afterwards.
void ChannelStrip::reset() noexcept
{
    for (auto& b : mBiquads)
        b.clearState();
}

void ChannelStrip::resetCompressor() noexcept
{
    mDetectorMeanSquare = 0.0f;
    mGainReductionDb = 0.0f;
}
} // namespace ovra
