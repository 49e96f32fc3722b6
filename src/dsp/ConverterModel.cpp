#include "dsp/ConverterModel.h"

#include "dsp/RoundHalfEven.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>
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

namespace
{
// The 12-bit conversion of one channel with the converter's switches fixed when compiled (bit
// 0 comparator dither, 1 code errors, 2 carry glitch, 3 settling), so the per-sample work holds
// no switch tests. Returns the dither position after the channel.
template <unsigned On>
uint64_t convertChannelTo12Bits(float* samples, int numSamples, const float* errorTable, const float* ditherTable,
                                uint64_t ditherPosition, int32_t& previousCode, float& glitchLevel)
{
    constexpr bool comparatorDither = (On & 1u) != 0;
    constexpr bool dacInl = (On & 2u) != 0;
    constexpr bool carryGlitch = (On & 4u) != 0;
    constexpr bool settling = (On & 8u) != 0;
    constexpr float ditherSpread = 0.72f;
    constexpr float ditherMean = 0.32f;
    constexpr float settlingPerStep = -0.3f;

    int32_t previous = ConverterModel::noCode;
    float glitch = 0.0f;

    for (int n = 0; n < numSamples; ++n)
    {
        double d = static_cast<double>(clampToFullScale(samples[n])) * 32768.0;

        if constexpr (comparatorDither)
        {
            const double dither =
                static_cast<double>(ditherTable[ditherPosition % ConverterModel::ditherTableSize]) *
                    static_cast<double>(ditherSpread) +
                static_cast<double>(ditherMean);
            d = d + dither;
            ++ditherPosition;
        }

        const int c16 = roundToSixteenBitCode(d);
        const int code = c16 >> 4;
        float out = static_cast<float>(c16 & ~15) / 32768.0f;

        if constexpr (dacInl)
            out += errorTable[static_cast<size_t>(code + 2048)] / 2048.0f;

        if (previous != ConverterModel::noCode)
        {
            if constexpr (carryGlitch)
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
            if constexpr (settling)
                out += static_cast<float>(code - previous) * (1.0f / 4096.0f) * settlingPerStep *
                       (1.0f / 2048.0f);
        }

        if constexpr (carryGlitch)
        {
            out += glitch / 2048.0f;
            glitch = glitch * 0.45f;
        }

        samples[n] = out;
        previous = code;
    }

    previousCode = previous;
    glitchLevel = glitch;
    return ditherPosition;
}

using ChannelConversion = uint64_t (*)(float*, int, const float*, const float*, uint64_t, int32_t&, float&);

template <unsigned... On>
constexpr std::array<ChannelConversion, sizeof...(On)> conversionsFor(std::integer_sequence<unsigned, On...>)
{
    return {&convertChannelTo12Bits<On>...};
}

constexpr auto channelConversions = conversionsFor(std::make_integer_sequence<unsigned, 16>{});
} // namespace

void ConverterModel::quantizeChannelTo12Bits(float* samples, int numSamples, int slot)
{
    const Switches sw = mSwitches;
    const unsigned on = (sw.comparatorDither ? 1u : 0u) | (sw.dacInl ? 2u : 0u) | (sw.carryGlitch ? 4u : 0u) |
                        (sw.settling ? 8u : 0u);
    const auto s = static_cast<size_t>(slot);
    mDitherPosition = channelConversions[on](samples, numSamples, mErrorTable.data(), mDitherTable.data(),
                                             mDitherPosition, mPreviousCode[s], mGlitchLevel[s]);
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
