/*
 * Checks the gain effect's level, its ramp after a change and its handling of silent or empty
 * blocks. The input is constant, so each output sample shows directly which gain was applied at
 * that point. A value set before prepare holds from the first sample, while one set afterwards is
 * reached through a ramp over the next block.
 */
#include "effects/GainEffect.h"

#include "effects/EffectFactory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::unique_ptr<ovra::Effect> preparedGain(float db)
{
    auto effect = ovra::createEffect(ovra::EffectType::gain);
    // Set before prepare, so the effect starts at this gain without a ramp.
    effect->setValue(ovra::GainEffect::gainParam, db);
    effect->prepare(44100.0, 256);
    return effect;
}

juce::AudioBuffer<float> constantStereo(float left, float right, int n)
{
    juce::AudioBuffer<float> buffer(2, n);
    juce::FloatVectorOperations::fill(buffer.getWritePointer(0), left, n);
    juce::FloatVectorOperations::fill(buffer.getWritePointer(1), right, n);
    return buffer;
}
} // namespace

TEST(GainEffect, SteadyLevelsScaleEverySample)
{
    struct Case
    {
        float db;
        float factor;
    };
    // The factor is 10 to the power of dB / 20: 6 dB gives 1.9952623. At -60 dB it is still 0.001
    // and not zero.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{-60.0f, 0.001f}, Case{6.0f, 1.9952623f}})
    {
        auto gain = preparedGain(c.db);
        auto buffer = constantStereo(0.5f, -0.25f, 64);
        gain->process(buffer, 64, nullptr, nullptr);
        for (int i = 0; i < 64; ++i)
        {
            ASSERT_NEAR(buffer.getSample(0, i), 0.5f * c.factor, 1.0e-6f) << c.db << " dB, sample " << i;
            ASSERT_NEAR(buffer.getSample(1, i), -0.25f * c.factor, 1.0e-6f) << c.db << " dB, sample " << i;
        }
    }
}

TEST(GainEffect, AChangeRampsAcrossOneBlockThenStaysFlat)
{
    auto gain = preparedGain(0.0f);
    gain->reset();
    gain->setValue(ovra::GainEffect::gainParam, 6.0f);
    const int n = 100;
    const float target = ovra::GainEffect::gainOf(6.0f);
    auto buffer = constantStereo(1.0f, 1.0f, n);
    gain->process(buffer, n, nullptr, nullptr);
    EXPECT_EQ(buffer.getSample(0, 0), 1.0f) << "the first sample keeps the old gain";
    // Sample k has the gain 1 + k * 0.99526 / 100, so sample 50 is at about 1.4976 and the last
    // one at 1.9853. The target itself is first reached at the start of the next block.
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(buffer.getSample(1, k), 1.0f + static_cast<float>(k) * (target - 1.0f) / n, 1.0e-6f) << k;

    // process scales in place, so the buffer has to be filled again before the second block.
    buffer = constantStereo(1.0f, 1.0f, n);
    gain->process(buffer, n, nullptr, nullptr);
    EXPECT_NEAR(buffer.getSample(0, 0), 1.9953f, 1.0e-4f);
    EXPECT_EQ(buffer.getSample(0, 0), buffer.getSample(0, n - 1));
}

// A cleared block stays cleared and an empty block changes nothing, but the gain moves on
// through both: the next block is at the new gain from its first sample, with no ramp left.
TEST(GainEffect, ClearedOrEmptyBlocksStayUntouchedButTheGainMovesOn)
{
    auto gain = preparedGain(0.0f);
    gain->setValue(ovra::GainEffect::gainParam, -6.0f);
    juce::AudioBuffer<float> silent(2, 32);
    // clear() also sets the buffer's cleared flag, and asking for a write pointer would drop it.
    // The check below therefore shows that the block was not touched at all.
    silent.clear();
    gain->process(silent, 32, nullptr, nullptr);
    EXPECT_TRUE(silent.hasBeenCleared());
    auto buffer = constantStereo(0.5f, 0.5f, 16);
    gain->process(buffer, 16, nullptr, nullptr);
    for (int i = 0; i < 16; ++i)
        ASSERT_NEAR(buffer.getSample(0, i), 0.5f * ovra::GainEffect::gainOf(-6.0f), 1.0e-7f) << i;

    gain->setValue(ovra::GainEffect::gainParam, 3.0f);
    buffer = constantStereo(0.5f, 0.5f, 16);
    // Zero samples leave the audio at 0.5 but still complete the move to 3 dB, so the next block
    // starts at 0.5 * 1.4125, about 0.706.
    gain->process(buffer, 0, nullptr, nullptr);
    EXPECT_EQ(buffer.getSample(0, 0), 0.5f);
    gain->process(buffer, 16, nullptr, nullptr);
    for (int i = 0; i < 16; ++i)
        ASSERT_NEAR(buffer.getSample(1, i), 0.5f * ovra::GainEffect::gainOf(3.0f), 1.0e-7f) << i;
}
