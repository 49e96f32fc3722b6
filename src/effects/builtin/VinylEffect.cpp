/*
 * Adds generated noise and clicks to each channel in place. process() turns the parameters into
 * per-block constants, then for each sample and channel draws three random values, forms noise
 * plus click, low-passes the sum and adds it. The click and filter states carry over between
 * blocks.
 */
#include "effects/builtin/VinylEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
float keptState(float x) noexcept
{
    const float magnitude = std::abs(x);
    // Also flushes tiny values, which would otherwise decay into slow denormals.
    return magnitude < 1.0e-15f || !(magnitude < 1.0e30f) ? 0.0f : x;
}
} // namespace

int VinylEffect::getType() const
{
    return static_cast<int>(EffectType::vinyl);
}

void VinylEffect::clearState() noexcept
{
    mCrackle[0] = mCrackle[1] = 0.0f;
    mTone[0] = mTone[1] = 0.0f;
}

void VinylEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                          const float*) noexcept
{
    const int n = startBlock(buffer, numSamples);
    if (n == 0)
        return;
    const float noise = smoother(noiseParam).skip(n);
    const float crackle = smoother(crackleParam).skip(n);
    const float tone = smoother(toneParam).skip(n);
    followSeed();

    const auto sr = static_cast<float>(runningRate());
    const float level = std::clamp(noise * 0.01f, 0.0f, 1.0f) * 0.08f;
    // The chance is per sample and channel: crackle 50 gives 0.01, about 480 clicks a second at 48
    // kHz.
    const float probability = std::clamp(crackle * 0.01f, 0.0f, 1.0f) * 0.02f;
    const float f = tone < 500.0f ? 500.0f : std::min(tone, 12000.0f);
    const float a = std::clamp(1.0f - std::exp(-effectmath::twoPi * f / sr), 0.0f, 1.0f);

    const int channels = std::min(buffer.getNumChannels(), 2);
    float* data[2] = { buffer.getWritePointer(0), channels > 1 ? buffer.getWritePointer(1) : nullptr };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < channels; ++j)
        {
            // All three values are drawn even when no click starts, so the settings don't shift
            // the random sequence.
            const float uA = nextNoise();
            const float uB = nextNoise();
            const float uC = nextNoise();
            float c = mCrackle[j];
            if (probability > (uB + 1.0f) * 0.5f)
                c = std::clamp(mCrackle[j] + uC * 0.3f, -1.5f, 1.5f);
            // A click dies away by 0.6 per sample: 0.3, 0.18, 0.108.
            mCrackle[j] = keptState(c * 0.6f);
            const float q = uA * level + c;
            mTone[j] = keptState(mTone[j] + (q - mTone[j]) * a);
            data[j][i] += mTone[j];
        }
}
} // namespace ovra
