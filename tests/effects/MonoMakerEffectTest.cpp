/*
 * Checks that the mono maker moves both channels towards their mean by the set amount, and that a
 * one-channel buffer passes unchanged while the amount still follows its parameter.
 */
#include "effects/MonoMakerEffect.h"

#include "effects/EffectFactory.h"

#include <gtest/gtest.h>

TEST(MonoMakerEffect, AmountFoldsTheChannelsTowardsTheirMean)
{
    struct Case
    {
        float amount;
        float left; // expected, for L = 1, R = 0
        float right;
    };
    // With L = 1 and R = 0 the mean is 0.5. Amount 0.5 moves each channel half way there, to 0.75
    // and 0.25; amount 1 makes both 0.5.
    for (const Case& c : {Case{1.0f, 0.5f, 0.5f}, Case{0.0f, 1.0f, 0.0f}, Case{0.5f, 0.75f, 0.25f}})
    {
        auto effect = ovra::createEffect(ovra::EffectType::monoMaker);
        effect->setValue(ovra::MonoMakerEffect::amountParam, c.amount);
        effect->prepare(44100.0, 64);
        juce::AudioBuffer<float> buffer(2, 64);
        juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 1.0f, 64);
        juce::FloatVectorOperations::fill(buffer.getWritePointer(1), 0.0f, 64);
        effect->process(buffer, 64, nullptr, nullptr);
        for (int i = 0; i < 64; ++i)
        {
            ASSERT_NEAR(buffer.getSample(0, i), c.left, 1.0e-6f) << c.amount;
            ASSERT_NEAR(buffer.getSample(1, i), c.right, 1.0e-6f) << c.amount;
        }
    }
}

TEST(MonoMakerEffect, AMonoBufferPassesAndTheAmountStillMoves)
{
    auto effect = ovra::createEffect(ovra::EffectType::monoMaker);
    effect->prepare(44100.0, 64);
    // Set after prepare, so the amount has to move during process, even though one channel leaves
    // nothing to fold.
    effect->setValue(ovra::MonoMakerEffect::amountParam, 0.25f);
    juce::AudioBuffer<float> mono(1, 8);
    juce::FloatVectorOperations::fill(mono.getWritePointer(0), 0.7f, 8);
    effect->process(mono, 8, nullptr, nullptr);
    EXPECT_EQ(mono.getSample(0, 7), 0.7f);
    EXPECT_EQ(static_cast<ovra::MonoMakerEffect&>(*effect).getCurrentAmount(), 0.25f);
}
