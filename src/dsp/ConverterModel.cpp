#include "dsp/ConverterModel.h"

#include "dsp/RoundHalfEven.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

namespace ovra
{

namespace
{
// NaN becomes 0; anything beyond full scale becomes full scale of its sign.
inline float clampToFullScale(float x)
{
    if (std::isnan(x))
        return 0.0f;
    if (std::abs(x) <= 1.0f)
        return x;
    return x > 0.0f ? 1.0f : -1.0f;
}

inline int roundToSixteenBitCode(double scaled)
{
    // Ties to even, as the converter's comparator chain resolves them.
    const double rounded = roundHalfEven(scaled);
    return static_cast<int>(std::clamp(rounded, -32768.0, 32767.0));
}

// For a value above 0.
inline int highestSetBit(unsigned value)
{
    return 31 - __builtin_clz(value);
}
} // namespace

ConverterModel::ConverterModel()
    : mNormal(seed)
{
    buildTransferTable();
    for (auto& value : mDitherTable)
        value = mNormal.next();
}

void ConverterModel::buildTransferTable()
{
    std::array<float, 12> weights{};
    for (size_t k = 0; k < weights.size(); ++k)
        weights[k] = mNormal.next() * 0.35f;
    // The two top bits are matched less well than the others.
    weights[10] = weights[10] * 2.0f;
    weights[11] = weights[11] * 6.0f;

    float total = 0.0f;
    for (float w : weights)
        total += w;

    float runMax = -1e30f;
    for (int i = 0; i < numCodes; ++i)
    {
        float e = 0.0f;
        for (int k = 0; k < 12; ++k)
            if ((i >> k) & 1)
                e += weights[static_cast<size_t>(k)];

        // Remove the gain error: zero error at both ends of the range.
        const float err = (static_cast<float>(i) / -4095.0f) * total + e;
        const float level = err + static_cast<float>(i);

        // A code may not fall below a lower one: the transfer curve never decreases.
        if (level < runMax)
            mErrorTable[static_cast<size_t>(i)] = runMax - static_cast<float>(i);
        else
            mErrorTable[static_cast<size_t>(i)] = err;

        runMax = std::max(runMax, level);
    }
}

void ConverterModel::reset()
{
    mDitherPosition = 0;
    mPreviousCode = {noCode, noCode};
    mGlitchLevel = {0.0f, 0.0f};
}

float ConverterModel::truncateToBits(float x, int bits)
{
    const int code = roundToSixteenBitCode(static_cast<double>(clampToFullScale(x)) * 32768.0);
    const int shift = 16 - std::max(bits, 1);
    const int mask = static_cast<int>(~0u << shift);
    return static_cast<float>(code & mask) / 32768.0f;
}

void ConverterModel::quantizeChannelTo12Bits(float* samples, int numSamples, int slot)
{
    constexpr float ditherSpread = 0.72f;
    constexpr float ditherMean = 0.32f;
    constexpr float settlingPerStep = -0.3f;

    const auto s = static_cast<size_t>(slot);
    const Switches sw = mSwitches;
    int32_t previous = noCode;
    float glitch = 0.0f;

    for (int n = 0; n < numSamples; ++n)
    {
        double d = static_cast<double>(clampToFullScale(samples[n])) * 32768.0;

        if (sw.comparatorDither)
        {
            const double dither = static_cast<double>(mDitherTable[mDitherPosition % ditherTableSize]) *
                                      static_cast<double>(ditherSpread) +
                                  static_cast<double>(ditherMean);
            d = d + dither;
            ++mDitherPosition;
        }

        const int c16 = roundToSixteenBitCode(d);
        const int code = c16 >> 4;
        float out = static_cast<float>(c16 & ~15) / 32768.0f;

        if (sw.dacInl)
            out += mErrorTable[static_cast<size_t>(code + 2048)] / 2048.0f;

        if (previous != noCode)
        {
            if (sw.carryGlitch)
            {
                // Without a branch on the signal (which a processor cannot predict): the sum is
                // formed always and kept only where a bit flipped; the sign is set by its bit.
                const auto flipped = static_cast<unsigned>((code + 2048) ^ (previous + 2048));
                const int m = highestSetBit(flipped | 1u);
                const float g = 0.6f * static_cast<float>(1 << m) / 2048.0f;
                // The sign bit of code - previous (codes lie within 12 bits, so no overflow).
                const uint32_t downwards = static_cast<uint32_t>(code - previous) & 0x80000000u;
                const float signedG = std::bit_cast<float>(std::bit_cast<uint32_t>(g) ^ downwards);
                const float sum = glitch + signedG;
                const uint32_t keep = flipped != 0 ? ~0u : 0u;
                glitch = std::bit_cast<float>((std::bit_cast<uint32_t>(sum) & keep) |
                                              (std::bit_cast<uint32_t>(glitch) & ~keep));
            }
            if (sw.settling)
                out += static_cast<float>(code - previous) * (1.0f / 4096.0f) * settlingPerStep *
                       (1.0f / 2048.0f);
        }

        if (sw.carryGlitch)
        {
            out += glitch / 2048.0f;
            glitch = glitch * 0.45f;
        }

        samples[n] = out;
        previous = code;
    }

    mPreviousCode[s] = previous;
    mGlitchLevel[s] = glitch;
}

void ConverterModel::quantize(juce::AudioBuffer<float>& buffer, int bits)
{
    if (bits > 15 || buffer.getNumChannels() <= 0)
        return;

    const int numSamples = buffer.getNumSamples();
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        // Channel 0 has its own slot; every further channel shares the second one.
        const int slot = ch == 0 ? 0 : 1;
        mPreviousCode[static_cast<size_t>(slot)] = noCode;
        mGlitchLevel[static_cast<size_t>(slot)] = 0.0f;

        float* samples = buffer.getWritePointer(ch);
        if (bits == 12)
        {
            quantizeChannelTo12Bits(samples, numSamples, slot);
        }
        else
        {
            for (int n = 0; n < numSamples; ++n)
                samples[n] = truncateToBits(samples[n], bits);
        }
    }

    buffer.setNotClear();
}

} // namespace ovra
