/*
 * Runs an amplitude envelope on two clocks: a level that steps towards its stage's target on
 * control ticks, and an output value that follows the level sample by sample. prepare sets the
 * tick length and leaves the envelope idle, so it has to come before setTimes, which starts a
 * note. next and nextMany share the level, the smoothed value and the tick counter, so single and
 * block calls can be mixed.
 */
#include "dsp/VoiceEnvelope.h"

#include "dsp/RoundHalfAway.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace ovra
{

namespace
{
constexpr std::array<float, VoiceEnvelope::numSteps> attackTable{
    0,   2,   6,   12,  20,  32,  48,  70,  100, 136, 180, 230, 290, 350, 420, 490,
    560, 630, 690, 750, 800, 840, 880, 910, 940, 960, 976, 986, 992, 996, 998, 1000};
// The last entry lies above holdingDecayMs, so step 31 holds full level and never falls to the
// sustain.
constexpr std::array<float, VoiceEnvelope::numSteps> decayTable{
    10,  20,   35,   55,   80,   115,  155,  200,  250,  310,  370,  440,  500,  580,  670,  780,
    900, 1030, 1150, 1280, 1400, 1530, 1650, 1780, 1900, 2010, 2110, 2210, 2300, 2380, 2450, 100000};
constexpr std::array<float, VoiceEnvelope::numSteps> releaseTable{
    0,    5,    15,   30,   55,   90,   135,  190,  260,  345,  445,  560,  690,  830,  980,  1130,
    1280, 1420, 1550, 1670, 1780, 1870, 1940, 1980, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000};

// -ln(0.001): a coefficient closes 99.9 % of the remaining distance in its number of ticks.
constexpr float closingConstant = 6.9078f;

inline size_t stepIndex(int index)
{
    return static_cast<size_t>(std::clamp(index, 0, VoiceEnvelope::numSteps - 1));
}
} // namespace

const std::array<float, VoiceEnvelope::numSteps>& VoiceEnvelope::attackTimesMs()
{
    return attackTable;
}

const std::array<float, VoiceEnvelope::numSteps>& VoiceEnvelope::decayTimesMs()
{
    return decayTable;
}

const std::array<float, VoiceEnvelope::numSteps>& VoiceEnvelope::releaseTimesMs()
{
    return releaseTable;
}

void VoiceEnvelope::prepare(double sampleRate)
{
    mStage = Stage::idle;
    mValue = 0.0f;
    mLevel = 0.0f;
    mTickCounter = 0;
    mTickRate = controlTickRate;
    const double ticks = sampleRate / static_cast<double>(controlTickRate);
    // Rounded down: 44100 / 250 = 176.4 gives 176 samples. The clamp keeps the count at least 1
    // and within int32_t; a NaN or infinite rate gives 1.
    mSamplesPerTick = std::isfinite(ticks) ? static_cast<int32_t>(std::clamp(ticks, 1.0, 1.0e9)) : 1;
}

// Gives the share of the distance still left after one tick: 100 ms is 25 ticks, so exp(-6.9078 /
// 25), about 0.759. Zero, negative and NaN times give 0, which reaches the target in one tick.
float VoiceEnvelope::coefficientFor(float timeMs) const
{
    if (!(timeMs > 0.0f))
        return 0.0f;
    const float ticks = mTickRate * timeMs / 1000.0f;
    return std::exp(-closingConstant / std::max(1.0f, ticks));
}

void VoiceEnvelope::setTimes(int attackIndex, int decayIndex, int sustainIndex, int releaseIndex,
                             float regionSeconds)
{
    mAttackMs = attackTable[stepIndex(attackIndex)];
    mDecayMs = decayTable[stepIndex(decayIndex)];
    mReleaseMs = releaseTable[stepIndex(releaseIndex)];
    mSustain = static_cast<float>(stepIndex(sustainIndex)) / 31.0f;

    // A 5 s region doubles the decay time. mDecayMs itself stays unscaled, so a long region cannot
    // push a decay past holdingDecayMs.
    mLengthScale = std::isfinite(regionSeconds) ? std::max(1.0f, regionSeconds / 2.5f) : 1.0f;

    mAttackCoef = coefficientFor(mAttackMs);
    mDecayCoef = coefficientFor(mLengthScale * mDecayMs);
    mReleaseCoef = coefficientFor(mReleaseMs);

    mTickCounter = 0;
    if (mAttackMs == 0.0f)
    {
        mLevel = mValue = 1.0f;
        mStage = Stage::decay;
    }
    else
    {
        mLevel = mValue = 0.0f;
        mStage = Stage::attack;
    }
}

float VoiceEnvelope::next()
{
    if (mStage == Stage::idle)
        return 0.0f;

    if (++mTickCounter >= mSamplesPerTick)
    {
        mTickCounter = 0;
        switch (mStage)
        {
            case Stage::attack:
                mLevel = 1.0f - (1.0f - mLevel) * mAttackCoef;
                // The exponential only approaches 1, so the last hundredth is jumped: a 100 ms
                // attack ends after 17 ticks, not 25.
                if (mLevel >= 0.99f)
                {
                    mLevel = 1.0f;
                    mStage = Stage::decay;
                }
                break;
            case Stage::decay:
                if (mDecayMs >= holdingDecayMs)
                {
                    mLevel = 1.0f;
                    break;
                }
                if (mLevel - mSustain > 0.001f)
                    mLevel = (mLevel - mSustain) * mDecayCoef + mSustain;
                // Snapping to the exact sustain gives isSettled its equality. With a sustain of 1
                // this happens on the first decay tick.
                if (mSustain + 0.01f >= mLevel)
                {
                    mLevel = mSustain;
                    mStage = Stage::sustain;
                }
                break;
            case Stage::sustain:
                mLevel = mSustain;
                break;
            case Stage::release:
                if (mReleaseMs <= 0.0f)
                {
                    mLevel = 0.0f;
                    mStage = Stage::idle;
                    break;
                }
                mLevel = mLevel * mReleaseCoef;
                if (mLevel < 0.001f)
                {
                    // Clearing mValue too makes this same call return 0, as the idle calls after
                    // it do.
                    mLevel = mValue = 0.0f;
                    mStage = Stage::idle;
                }
                break;
            case Stage::idle:
                break;
        }
    }

    float v = mLevel;
    if (mZipperSteps)
        v = roundHalfAway(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f;

    mValue = mValue + (v - mValue) * 0.05f;
    return mValue;
}

void VoiceEnvelope::nextMany(float* out, int n)
{
    int k = 0;
    while (k < n)
    {
        if (mStage == Stage::idle)
        {
            std::fill(out + k, out + n, 0.0f);
            return;
        }
        // Calls of next() before the one that ticks: they leave the level alone.
        const int32_t quiet = mSamplesPerTick - 1 - mTickCounter;
        // The next call ticks, so next() handles it and the stage logic stays in one place.
        if (quiet <= 0)
        {
            out[k++] = next();
            continue;
        }
        const int m = std::min(n - k, static_cast<int>(quiet));
        float v = mLevel;
        if (mZipperSteps)
            v = roundHalfAway(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f;
        float value = mValue;
        for (int j = 0; j < m; ++j)
        {
            const float moved = value + (v - value) * 0.05f;
            // Compares bits because == takes 0 and -0 as equal and a NaN as different from itself.
            if (std::bit_cast<uint32_t>(moved) == std::bit_cast<uint32_t>(value))
            {
                // The smoothing has reached its fixed point: it stays there until the tick.
                std::fill(out + k + j, out + k + m, value);
                break;
            }
            value = moved;
            out[k + j] = value;
        }
        mValue = value;
        mTickCounter += m;
        k += m;
    }
}

bool VoiceEnvelope::isSettled() const
{
    // A tick in these stages leaves the level as it is.
    const bool holding = (mStage == Stage::decay && mDecayMs >= holdingDecayMs && mLevel == 1.0f) ||
                         (mStage == Stage::sustain && mLevel == mSustain);
    if (!holding)
        return false;
    float v = mLevel;
    if (mZipperSteps)
        v = roundHalfAway(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f;
    // True once a twentieth of the gap is too small to change the float, which can happen before
    // mValue equals v.
    return mValue + (v - mValue) * 0.05f == mValue;
}

// From a counter of 100, 500 samples at 176 per tick leave 600 % 176 = 72. The 64-bit sum cannot
// overflow for a large numSamples.
void VoiceEnvelope::skipSettled(int numSamples)
{
    // The counter stays below the tick length: each sample adds one and a tick wraps it to 0.
    if (numSamples > 0)
        mTickCounter = static_cast<int32_t>((static_cast<int64_t>(mTickCounter) + numSamples) % mSamplesPerTick);
}

// Falls from the level reached so far, even in mid-attack. The tick counter runs on, so the first
// step down comes at the tick already under way.
void VoiceEnvelope::release()
{
    if (mStage == Stage::idle)
        return;
    mStage = Stage::release;
    if (mReleaseMs <= 0.0f)
    {
        mLevel = mValue = 0.0f;
        mStage = Stage::idle;
    }
}

} // namespace ovra
