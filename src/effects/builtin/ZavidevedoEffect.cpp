/*
 * Runs each channel through a modulated delay, a low shelf, a variable low-pass and a saturator,
 * then adds hiss. process() first advances the modulation shared by both channels (speed glide,
 * drift, random events, cutoff, delay length) and then calls runChannel() for each channel.
 * prepareForRate() sizes the lines and derives the rate-dependent constants, which clearState()
 * relies on when it sets the bandwidth. Drift, events and hiss draw from one random sequence, so
 * the order of the steps within a sample decides which value each one gets.
 */
#include "effects/builtin/ZavidevedoEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/DelayLineRead.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// The three tables are indexed by speedIndex() and must keep one entry for each of its values, 0
// to 2.
constexpr float speedBandwidth[3] = { 10000.0f, 7000.0f, 4500.0f };
constexpr float speedWow[3] = { 1.0f, 1.3f, 1.6f };
constexpr float speedHiss[3] = { 1.0f, 1.4f, 2.0f };

float flushedFloat(float x) noexcept
{
    const float magnitude = std::abs(x);
    return magnitude < 1.0e-15f || !(magnitude < 1.0e30f) ? 0.0f : x;
}

float control(float value) noexcept
{
    // Maps a 0..10 setting to 0..1, so 5 becomes 0.5; a non-finite value counts as off.
    return std::isfinite(value) ? std::clamp(value * 0.1f, 0.0f, 1.0f) : 0.0f;
}

// Second-order low- or high-pass by the cookbook formulas with Q = 1/sqrt(2).
void setButterworth(float& b0, float& b1, float& b2, float& a1, float& a2, double f, double rate, bool highPass)
{
    const double w0 = 2.0 * juce::MathConstants<double>::pi * f / rate;
    const double cosine = std::cos(w0);
    // This is sin(w0) / (2Q) for Q = 1/sqrt(2).
    const double alpha = std::sin(w0) / 1.41421356;
    const double a0 = 1.0 + alpha;
    const double edge = highPass ? (1.0 + cosine) : (1.0 - cosine);
    b0 = static_cast<float>(edge * 0.5 / a0);
    b1 = static_cast<float>((highPass ? -edge : edge) / a0);
    b2 = b0;
    a1 = static_cast<float>(-2.0 * cosine / a0);
    a2 = static_cast<float>((1.0 - alpha) / a0);
}
} // namespace

float ZavidevedoEffect::Biquad::run(float x, int lane) noexcept
{
    const auto l = static_cast<size_t>(lane);
    const float y = b0 * x + s1[l];
    // Transposed direct form II: s1 takes the old s2, so it must be updated before s2 is
    // overwritten. The lanes share coefficients but keep separate states.
    s1[l] = flushedFloat(b1 * x - a1 * y + s2[l]);
    s2[l] = flushedFloat(b2 * x - a2 * y);
    return y;
}

int ZavidevedoEffect::getType() const
{
    return static_cast<int>(EffectType::zavidevedo);
}

int ZavidevedoEffect::speedIndex() const noexcept
{
    return effectmath::choiceIndex(getValue(speedParam), 2);
}

float ZavidevedoEffect::unipolar() noexcept
{
    return std::clamp((nextNoise() + 1.0f) * 0.5f, 0.0f, 1.0f);
}

void ZavidevedoEffect::takeSpeedAtOnce() noexcept
{
    const int speed = speedIndex();
    // Staying at 0.45 of the rate keeps the cutoff below Nyquist, where the tangent in
    // updateBandwidth() would blow up. At 8 kHz the limit is 3600 Hz whatever the speed.
    mBandwidth = std::min(0.45f * mRateF, speedBandwidth[speed]);
    mWowMultiplier = speedWow[speed];
    mHissMultiplier = speedHiss[speed];
}

void ZavidevedoEffect::clearState() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        std::fill(mLines[c].begin(), mLines[c].end(), 0.0f);
        mWrite[c] = 0;
        mIc1[c] = mIc2[c] = 0.0f;
    }
    mWow.restart();
    mFlutter.restart();
    mShelf.clear();
    mHissHighPass.clear();
    mHissLowPass.clear();
    takeSpeedAtOnce();
    // No real cutoff or hiss amount is negative, so -1 forces updateBandwidth() and
    // updateHissLevel() to recompute on the next sample.
    mLastBandwidth = mLastHiss = mLastHissMultiplier = -1.0f;
    mHissLevel = 0.0f;
    mDrift = mDriftTarget = 0.0f;
    // Zero counters make the next sample draw a new drift target and roll for events at once.
    mDriftCounter = mEventCounter = 0;
    // An event runs while its position is below its length, so equal values mean that none is
    // active.
    mTrackingLength = mTrackingPosition = 0;
    mTrackingIncrement = mTrackingPhase = 0.0f;
    mDropoutLength = mDropoutPosition = 0;
    mDropoutDepth = 0.0f;
}

void ZavidevedoEffect::prepareForRate(double rate)
{
    mRateF = static_cast<float>(rate);
    mLatency = std::max(1, static_cast<int>(std::lround(0.008 * rate)));
    // The longest delay tapeDelay() asks for is 8 ms plus 1.6 * (2.5 + 0.4 + 1.5) = 7.04 ms, or
    // 15.04 ms in all. The line holds 17.04 ms and a few spare samples, 756 in total at 44.1 kHz.
    mLength = std::max(static_cast<int>(std::ceil(0.01704 * rate)), 4) + 4;
    for (auto& line : mLines)
        line.assign(static_cast<size_t>(mLength), 0.0f);

    mDriftHold = std::max(1, static_cast<int>(0.05f * mRateF));
    mEventInterval = std::max(1, static_cast<int>(0.01f * mRateF));
    // One-pole step with a 1 Hz corner for the drift; the next one has a 20 ms time constant for
    // speed changes.
    mKd = std::clamp(1.0f - std::exp(-effectmath::twoPi / mRateF), 0.0f, 1.0f);
    mKs = 1.0f - std::exp(-1.0f / (0.02f * mRateF));
    mFade = std::max(1, static_cast<int>(std::lround(0.005f * mRateF)));

    {
        // This is 10^(3/40). The shelf's gain at DC is its square, about 1.41 or +3 dB.
        const double a = 1.1885022;
        const double w0 = 2.0 * juce::MathConstants<double>::pi * 180.0 / rate;
        const double cosine = std::cos(w0);
        const double alpha = std::sin(w0) / 2.0 * std::sqrt(2.0);
        const double root = 2.0 * std::sqrt(a) * alpha;
        const double a0 = (a + 1.0) + (a - 1.0) * cosine + root;
        mShelf.b0 = static_cast<float>(a * ((a + 1.0) - (a - 1.0) * cosine + root) / a0);
        mShelf.b1 = static_cast<float>(2.0 * a * ((a - 1.0) - (a + 1.0) * cosine) / a0);
        mShelf.b2 = static_cast<float>(a * ((a + 1.0) - (a - 1.0) * cosine - root) / a0);
        mShelf.a1 = static_cast<float>(-2.0 * ((a - 1.0) + (a + 1.0) * cosine) / a0);
        mShelf.a2 = static_cast<float>(((a + 1.0) + (a - 1.0) * cosine - root) / a0);
    }
    setButterworth(mHissHighPass.b0, mHissHighPass.b1, mHissHighPass.b2, mHissHighPass.a1, mHissHighPass.a2,
                   std::min(0.45 * rate, 2000.0), rate, true);
    setButterworth(mHissLowPass.b0, mHissLowPass.b1, mHissLowPass.b2, mHissLowPass.a1, mHissLowPass.a2,
                   std::min(0.45 * rate, 8000.0), rate, false);
}

inline void ZavidevedoEffect::glideToSpeed(float bandwidthTarget, float wowTarget, float hissTarget) noexcept
{
    mBandwidth += (bandwidthTarget - mBandwidth) * mKs;
    mWowMultiplier += (wowTarget - mWowMultiplier) * mKs;
    mHissMultiplier += (hissTarget - mHissMultiplier) * mKs;
    // Snapping to the target ends the glide, after which updateBandwidth() and updateHissLevel()
    // can skip their tan and pow again.
    if (std::abs(bandwidthTarget - mBandwidth) < 0.01f)
        mBandwidth = bandwidthTarget;
    if (std::abs(wowTarget - mWowMultiplier) < 0.00001f)
        mWowMultiplier = wowTarget;
    if (std::abs(hissTarget - mHissMultiplier) < 0.00001f)
        mHissMultiplier = hissTarget;
}

inline void ZavidevedoEffect::stepDrift() noexcept
{
    if (mDriftCounter <= 0)
    {
        mDriftTarget = nextNoise();
        mDriftCounter = mDriftHold;
    }
    // The target jumps every 50 ms, and this low-pass turns the steps into a slow wander.
    mDrift = flushedFloat(mDrift + (mDriftTarget - mDrift) * mKd);
}

inline void ZavidevedoEffect::rollEvents(float tracking, float dropouts, float perMs) noexcept
{
    if (mEventCounter > 0)
        return;
    // All six values are drawn before any test, so a roll uses the same number of them whether or
    // not an event starts.
    const float u1 = unipolar();
    const float u2 = unipolar();
    const float u3 = unipolar();
    const float u4 = unipolar();
    const float u5 = unipolar();
    const float u6 = unipolar();
    mEventCounter = mEventInterval;
    // With tracking at 1 the chance is 1 % per 10 ms roll, about one error per second of idle
    // time. An event in progress is never restarted.
    if (mTrackingPosition >= mTrackingLength && tracking > 0.0f && 0.01f * tracking > u1)
    {
        // Lasts 50 to 300 ms, with a level wobble of 15 to 30 Hz.
        mTrackingLength = std::max(1, static_cast<int>((50.0f + 250.0f * u2) * perMs));
        mTrackingPosition = 0;
        mTrackingPhase = 0.0f;
        mTrackingIncrement = (15.0f + 15.0f * u3) / mRateF;
    }
    // Any amount above zero starts from a chance of 0.05 % per roll and reaches 1.5 % at 1.
    const float dropoutChance = dropouts > 0.0f ? (1.45f * dropouts + 0.05f) * 0.01f : 0.0f;
    if (mDropoutPosition >= mDropoutLength && u4 < dropoutChance)
    {
        // Lasts 20 to 120 ms; the lower bound leaves at least one full-depth sample between the
        // fade in and the fade out.
        mDropoutLength = std::max(2 * mFade + 1, static_cast<int>((20.0f + 100.0f * u6) * perMs));
        mDropoutPosition = 0;
        mDropoutDepth = 6.0f + 12.0f * u5;
    }
}

inline void ZavidevedoEffect::stepTrackingAndDropout(float tracking, float& cutFactor, float& gainDb) noexcept
{
    const float pi = juce::MathConstants<float>::pi;
    if (mTrackingPosition < mTrackingLength)
    {
        const float s = std::sin(pi * static_cast<float>(mTrackingPosition) / static_cast<float>(mTrackingLength));
        // The squared sine starts at zero with zero slope, so an error swells in without a click.
        // At its middle, with tracking at 1, the cutoff is halved and the level swings by 2 dB
        // either way.
        const float env = s * s;
        const float osc = std::sin(effectmath::twoPi * mTrackingPhase);
        cutFactor = 1.0f - 0.5f * tracking * env;
        gainDb = 2.0f * tracking * env * osc;
        mTrackingPhase = effectmath::fraction(mTrackingPhase + mTrackingIncrement);
        ++mTrackingPosition;
    }
    if (mDropoutPosition < mDropoutLength)
    {
        const auto k = static_cast<float>(mDropoutPosition);
        const auto length = static_cast<float>(mDropoutLength);
        const auto fade = static_cast<float>(mFade);
        float a = 1.0f;
        // Raised-cosine fades of mFade samples at both ends, with full depth between them.
        if (mDropoutPosition < mFade)
            a = (1.0f - std::cos(pi * std::min(k / fade, 1.0f))) * 0.5f;
        else if (mDropoutPosition >= mDropoutLength - mFade)
            a = (1.0f - std::cos(pi * std::min((length - k) / fade, 1.0f))) * 0.5f;
        // Combined with what the tracking error left, so both may overlap: two halvings bring the
        // cutoff to a quarter. The caller must therefore start from a factor of 1 and 0 dB.
        gainDb -= mDropoutDepth * a;
        cutFactor *= 1.0f - 0.5f * a;
        ++mDropoutPosition;
    }
}

inline void ZavidevedoEffect::updateBandwidth(float cutFactor) noexcept
{
    const float pi = juce::MathConstants<float>::pi;
    float fc = cutFactor * mBandwidth;
    fc = fc < 200.0f ? 200.0f : std::min(fc, 0.45f * mRateF);
    if (fc != mLastBandwidth)
    {
        const float g = std::tan(pi * fc / mRateF);
        // Coefficients of a state-variable low-pass with Butterworth damping (sqrt(2)). Its states
        // are integrator values, which lets the cutoff move from sample to sample during an event.
        mA1 = 1.0f / (1.0f + g * (g + 1.41421356f));
        mA2 = g * mA1;
        mA3 = g * mA2;
        mLastBandwidth = fc;
    }
}

inline void ZavidevedoEffect::updateHissLevel(float hiss) noexcept
{
    if (hiss != mLastHiss || mHissMultiplier != mLastHissMultiplier)
    {
        mLastHiss = hiss;
        mLastHissMultiplier = mHissMultiplier;
        // A hiss of 1 gives -34 dB (about 0.02) and 0.5 gives -52 dB, before the speed's
        // multiplier. Zero is a case of its own, as the formula would still leave -70 dB.
        mHissLevel = hiss > 0.0f ? mHissMultiplier * std::pow(10.0f, (36.0f * hiss - 70.0f) / 20.0f) : 0.0f;
    }
}

inline float ZavidevedoEffect::tapeDelay(float wow, float perMs) noexcept
{
    const float wowWave = mWow.sine();
    const float flutterWave = mFlutter.sine();
    float d = static_cast<float>(mLatency)
              + perMs * wow * mWowMultiplier * (2.5f * wowWave + 0.4f * flutterWave + 1.5f * mDrift);
    // Written as a negation so that NaN also ends up at 1.
    if (!(d >= 1.0f))
        d = 1.0f;
    return std::min(d, static_cast<float>(mLength - 2));
}

inline float ZavidevedoEffect::runChannel(int c, float x, float d, bool ready, float gainDb, float lin, float hiss,
                                          float noise) noexcept
{
    float y = 0.0f;
    if (ready)
    {
        auto& line = mLines[c];
        int& w = mWrite[c];
        // The read comes before the write, so the current input can't reach its own output and the
        // oldest sample is still in place.
        y = effectmath::readBehind(line.data(), mLength, w, d);
        // A NaN or huge input is stored as silence, or it would spread through the filters'
        // feedback.
        line[static_cast<size_t>(w)] = std::abs(x) < 1.0e30f ? x : 0.0f;
        w = w + 1 == mLength ? 0 : w + 1;
    }
    const float h = mShelf.run(y, c);
    const float t = h - mIc2[c];
    const float bp = mA1 * mIc1[c] + mA2 * t;
    const float lo = mIc2[c] + mA2 * mIc1[c] + mA3 * t;
    // Trapezoidal integrator update: each state moves to twice the new output minus its old value.
    mIc1[c] = flushedFloat(2.0f * bp - mIc1[c]);
    mIc2[c] = flushedFloat(2.0f * lo - mIc2[c]);
    // Drives the tanh by +1 dB and takes 1 dB off afterwards, so quiet signals pass at unity gain
    // and peaks stay below about 0.89.
    float out = std::tanh(1.1220185f * lo) * 0.8912509f;
    if (gainDb != 0.0f)
        out *= lin;
    // Hiss joins after the event gain, so a dropout dims the programme but not the hiss.
    if (hiss > 0.0f && mHissLevel > 0.0f)
        out += mHissLevel * noise;
    return std::abs(out) < 1.0e30f ? out : 0.0f;
}

void ZavidevedoEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                               const float*) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = startBlock(buffer, numSamples);
    if (n == 0)
        return;

    mWow.beginBlock(0.5, runningRate());
    mFlutter.beginBlock(9.0, runningRate());
    const int speed = speedIndex();
    const float bandwidthTarget = std::min(0.45f * mRateF, speedBandwidth[speed]);
    const float wowTarget = speedWow[speed];
    const float hissTarget = speedHiss[speed];
    const float perMs = mRateF * 0.001f;
    const int channels = std::min(buffer.getNumChannels(), 2);
    float* data[2] = { buffer.getWritePointer(0), channels > 1 ? buffer.getWritePointer(1) : nullptr };
    const bool ready = mLength > 0 && static_cast<int>(mLines[0].size()) == mLength;

    for (int i = 0; i < n; ++i)
    {
        // The smoothers advance on every sample, even when the value ends up unused.
        const float tracking = control(smoother(trackingParam).getNextValue());
        const float wow = control(smoother(wowParam).getNextValue());
        const float hiss = control(smoother(hissParam).getNextValue());
        const float dropouts = control(smoother(dropoutsParam).getNextValue());

        glideToSpeed(bandwidthTarget, wowTarget, hissTarget);
        stepDrift();
        rollEvents(tracking, dropouts, perMs);

        float noise[2] = { 0.0f, 0.0f };
        // Both lanes draw even for a mono buffer, so the channel count doesn't change the random
        // sequence. With hiss at zero nothing is drawn and the filters stand still.
        if (hiss > 0.0f)
            for (int lane = 0; lane < 2; ++lane)
                noise[lane] = mHissLowPass.run(mHissHighPass.run(nextNoise(), lane), lane);

        float cutFactor = 1.0f;
        float gainDb = 0.0f;
        stepTrackingAndDropout(tracking, cutFactor, gainDb);
        updateBandwidth(cutFactor);
        const float lin = gainDb != 0.0f ? std::exp(gainDb * 0.115129255f) : 1.0f;
        updateHissLevel(hiss);
        // One delay serves both channels, so the wobble doesn't pull the stereo image apart.
        const float d = tapeDelay(wow, perMs);

        for (int c = 0; c < channels; ++c)
            data[c][i] = runChannel(c, data[c][i], d, ready, gainDb, lin, hiss, noise[c]);

        // Counting down after use makes each drift target and event interval last exactly its set
        // number of samples.
        --mDriftCounter;
        --mEventCounter;
        mWow.advance();
        mFlutter.advance();
    }
}
} // namespace ovra
