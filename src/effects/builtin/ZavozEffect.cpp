/*
 * Adds a tone an octave below the input's low band, one sample at a time. The channels are
 * averaged, sections 0 to 3 isolate the band, and its envelope and zero crossings build a square
 * that leaves through sections 4 to 6, a DC blocker and the gate. prepareForRate sets what depends
 * on the rate alone; designFilters and setDrive follow the parameters and remember the values last
 * given, so process calls them again only on a change. clearState designs the filters anew and
 * therefore needs the running rate.
 */
#include "effects/builtin/ZavozEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// NaN fails every comparison, so the negated test turns it into 0, as it does infinity. A state of
// 1e-25 becomes 0 as well, which ends a filter's decay instead of letting it run through ever
// smaller values.
double flushedState(double x) noexcept
{
    const double magnitude = std::abs(x);
    return magnitude < 1.0e-20 || !(magnitude < 1.0e30) ? 0.0 : x;
}

// The equality the base smoothers use: unequal when either is not finite, else different
// beyond both 2^-126 and 2^-23 of the larger magnitude.
bool differs(float a, float b) noexcept
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return true;
    const float difference = std::abs(a - b);
    return difference > 1.17549435e-38f && difference > 1.1920929e-7f * std::max(std::abs(a), std::abs(b));
}

double limitedFrequency(double f, double rate) noexcept
{
    // At 48 kHz the ceiling is 21600 Hz, short of half the rate, where the low pass design
    // degenerates.
    return f < 1.0 ? 1.0 : std::min(f, 0.45 * rate);
}
} // namespace

double ZavozEffect::Section::run(double x) noexcept
{
    const double y = b0 * x + z1;
    // z1 takes in the z2 of the previous sample, so it has to be updated before z2.
    z1 = flushedState(b1 * x - a1 * y + z2);
    z2 = flushedState(b2 * x - a2 * y);
    return y;
}

void ZavozEffect::Section::setLowPass(double frequency, double q, double rate) noexcept
{
    const double w0 = 2.0 * juce::MathConstants<double>::pi * frequency / rate;
    const double cosine = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    // Dividing by a0 lets run leave that coefficient out, and the gain at 0 Hz is 1. z1 and z2 are
    // kept, so the cut-off can move while sound runs through.
    b0 = (1.0 - cosine) * 0.5 / a0;
    b1 = (1.0 - cosine) / a0;
    b2 = b0;
    a1 = -2.0 * cosine / a0;
    a2 = (1.0 - alpha) / a0;
}

int ZavozEffect::getType() const
{
    return static_cast<int>(EffectType::zavoz);
}

void ZavozEffect::designFilters(float range, float tight) noexcept
{
    const double rate = runningRate();
    mLastRange = range;
    mLastTight = tight;
    const double f = limitedFrequency(static_cast<double>(range), rate);
    constexpr double bandQ[4] = { 2.5629154, 0.8999762, 0.6013449, 0.5097956 };
    for (int s = 0; s < 4; ++s)
        mSections[static_cast<size_t>(s)].setLowPass(f, bandQ[s], rate);
    // For a range of 100 Hz the square is smoothed at 70 Hz and the result after the drive at 400
    // Hz.
    const double f2 = limitedFrequency(0.7 * f, rate);
    mSections[4].setLowPass(f2, 1.3065630, rate);
    mSections[5].setLowPass(f2, 0.5411961, rate);
    mSections[6].setLowPass(limitedFrequency(4.0 * f, rate), 0.7071068, rate);

    const float t = std::isfinite(tight) ? std::clamp(tight, 0.0f, 10.0f) : 0.0f;
    // Tight 0 gives 400 ms, 5 gives 100 ms and 10 gives 25 ms.
    const double releaseMs = 400.0 * std::exp2(-0.4 * static_cast<double>(t));
    mRelease = static_cast<float>(std::exp(-1.0 / (rate * releaseMs * 0.001)));
    // Three periods of the cut-off, but at least 45 ms: at 48 kHz, 3600 samples for 40 Hz and 2160
    // for 100 Hz.
    const int window = std::max(1, static_cast<int>(std::lround(rate * std::max(0.045, 3.0 / f))));
    // An expired count has to stay expired when the window grows, or the gate could open again
    // without a new crossing.
    if (mSinceCrossing >= mWindow)
        mSinceCrossing = window;
    mWindow = window;
}

void ZavozEffect::setDrive(float drive) noexcept
{
    mLastDrive = drive;
    const float amount = drive < 0.0f || !std::isfinite(drive) ? 0.0f : 0.6f * std::min(drive, 10.0f);
    // Near 0 the normaliser would divide by a vanishing tanh; an amount of 0 makes process skip
    // the saturation.
    if (amount <= 0.0001f)
    {
        mDriveAmount = 0.0f;
        mDriveNormaliser = 0.0f;
    }
    else
    {
        mDriveAmount = amount;
        mDriveNormaliser = 1.0f / std::tanh(amount);
    }
}

void ZavozEffect::clearState() noexcept
{
    for (auto& section : mSections)
        section.z1 = section.z2 = 0.0;
    mDcInput = mDcOutput = 0.0;
    mEnvelope = 0.0f;
    mPolarity = 1.0;
    mArmed = false;
    mGate = 0.0f;
    mCounter = 0;
    mSubCurrent = mSubTarget = 0.2f * getValue(subParam);
    mSubRemaining = 0;
    mSubStep = 0.0f;
    designFilters(getValue(rangeParam), getValue(tightParam));
    // Comes after designFilters, which computes mWindow: the count starts expired, so the gate
    // stays shut until a crossing.
    mSinceCrossing = mWindow;
    setDrive(getValue(driveParam));
}

void ZavozEffect::prepareForRate(double rate)
{
    mAttack = static_cast<float>(std::exp(-1.0 / (rate * 0.002)));
    // Gate steps per sample: at 48 kHz it opens in 96 samples and closes in 480. The lower bound
    // of 1 keeps a step from exceeding the gate's whole range.
    mRampUp = static_cast<float>(1.0 / std::max(rate * 0.002, 1.0));
    mRampDown = static_cast<float>(1.0 / std::max(rate * 0.01, 1.0));
    mDcCoefficient = 1.0 / (2.0 * juce::MathConstants<double>::pi * 8.0 / rate + 1.0);
    mSubRamp = static_cast<int>(std::floor(rate * 0.02));
}

void ZavozEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                          const float*) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = startBlock(buffer, numSamples);
    if (n == 0)
        return;
    const float rawSub = getValue(subParam);
    // An unchanged level must not restart the ramp in each block. A change during a ramp sets out
    // from the level reached so far.
    if (const float target = 0.2f * rawSub; differs(target, mSubTarget))
    {
        if (mSubRamp < 1)
        {
            mSubCurrent = mSubTarget = target;
            mSubRemaining = 0;
        }
        else
        {
            mSubTarget = target;
            mSubRemaining = mSubRamp;
            mSubStep = (target - mSubCurrent) / static_cast<float>(mSubRamp);
        }
    }

    const int channels = std::min(buffer.getNumChannels(), 2);
    float* left = buffer.getWritePointer(0);
    float* right = channels > 1 ? buffer.getWritePointer(1) : nullptr;
    for (int i = 0; i < n; ++i)
    {
        const float range = smoother(rangeParam).getNextValue();
        const float drive = smoother(driveParam).getNextValue();
        const float tight = smoother(tightParam).getNextValue();
        if (mSubRemaining > 0)
        {
            --mSubRemaining;
            // The last step lands on the target itself, so the rounding of the summed steps leaves
            // no error.
            mSubCurrent = mSubRemaining == 0 ? mSubTarget : mSubCurrent + mSubStep;
        }
        const float level = mSubCurrent;

        // mCounter runs on across blocks, so the filters are redesigned at most once in 16 samples
        // whatever the block size.
        if (mCounter % 16 == 0 && (range != mLastRange || tight != mLastTight))
            designFilters(range, tight);
        ++mCounter;
        if (drive != mLastDrive)
            setDrive(drive);

        // The zero is written into the buffer, so the output loses the bad sample too, and no
        // filter state takes it in.
        for (float* x : { left, right })
            if (x != nullptr && !(std::abs(x[i]) < 1.0e30f))
                x[i] = 0.0f;
        double signal = right != nullptr ? (double(left[i]) + double(right[i])) * 0.5 : double(left[i]);

        for (int s = 0; s < 4; ++s)
            signal = mSections[static_cast<size_t>(s)].run(signal);
        const double band = signal;

        const auto magnitude = static_cast<float>(std::abs(band));
        const float c = mEnvelope > magnitude ? mRelease : mAttack;
        mEnvelope = magnitude + (mEnvelope - magnitude) * c;
        if (!(std::abs(mEnvelope) < 1.0e30f))
            mEnvelope = 0.0f;

        const double threshold = 0.05 * double(mEnvelope);
        // One flip needs a swing below minus 5 % of the envelope and then above plus 5 %, so
        // ripple around zero does not count. An 80 Hz band flips once per 12.5 ms cycle, and the
        // square repeats every 25 ms, at 40 Hz.
        if (!mArmed && band < -threshold)
        {
            mArmed = true;
            mSinceCrossing = 1;
        }
        else if (mArmed && band > threshold)
        {
            mPolarity = -mPolarity;
            mArmed = false;
            mSinceCrossing = 1;
        }
        else
        {
            mSinceCrossing = std::min(mSinceCrossing + 1, mWindow);
        }

        if (mEnvelope > 0.0031622776f && mSinceCrossing < mWindow)
            mGate = std::min(mGate + mRampUp, 1.0f);
        else
            mGate = std::max(mGate - mRampDown, 0.0f);

        float sub = 0.0f;
        if (mGate <= 0.0f)
        {
            // The next note starts from rest. Sections 0 to 3 keep running, because the detector
            // needs the band to open the gate.
            for (int s = 4; s < 7; ++s)
                mSections[static_cast<size_t>(s)].z1 = mSections[static_cast<size_t>(s)].z2 = 0.0;
            mDcInput = mDcOutput = 0.0;
        }
        else
        {
            // The gate is applied here and again at the output, so the filters' ringing fades as
            // well and is already silent when their states are cleared.
            double square = mPolarity * double(mGate) * double(mEnvelope);
            square = mSections[5].run(mSections[4].run(square));
            // Dividing by the envelope makes the amount of saturation independent of loudness;
            // multiplying restores the level.
            if (mDriveAmount > 0.0f)
                square = double(mEnvelope)
                         * std::tanh(double(mDriveAmount) * square / std::max(double(mEnvelope), 0.000001))
                         * double(mDriveNormaliser);
            square = mSections[6].run(square);
            const double y = (square + mDcOutput - mDcInput) * mDcCoefficient;
            mDcInput = flushedState(square);
            mDcOutput = flushedState(y);
            sub = static_cast<float>(y * double(mGate));
        }

        // With the level at 0 the samples are left alone, since even adding 0 would turn -0.0 into
        // +0.0. During a fade to 0 the level still counts.
        if (rawSub != 0.0f || level != 0.0f)
        {
            left[i] += level * sub;
            if (right != nullptr)
                right[i] += level * sub;
        }
    }
}
} // namespace ovra
