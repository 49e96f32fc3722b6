/*
 * Runs constant blocks through the width effect and compares the result with mid/side arithmetic,
 * then checks that a mono block still moves the width.
 */
#include "effects/StereoWidthEffect.h"

#include "effects/EffectFactory.h"

#include <gtest/gtest.h>

TEST(StereoWidthEffect, WidthScalesTheSideSignal)
{
    struct Case
    {
        float width;
        float left; // expected, for L = 1, R = 0.5
        float right;
    };
    // L = 1 and R = 0.5 give mid 0.75 and side 0.25, so width 0 leaves 0.75 on both channels, and
    // width 2 gives 0.75 + 0.5 = 1.25 and 0.75 - 0.5 = 0.25.
    for (const Case& c : {Case{1.0f, 1.0f, 0.5f}, Case{0.0f, 0.75f, 0.75f}, Case{2.0f, 1.25f, 0.25f}})
    {
        auto effect = ovra::createEffect(ovra::EffectType::stereoWidth);
        // Set before prepare(), so the block starts at this width and even frame 0 must match.
        effect->setValue(ovra::StereoWidthEffect::widthParam, c.width);
        effect->prepare(44100.0, 32);
        juce::AudioBuffer<float> buffer(2, 32);
        juce::FloatVectorOperations::fill(buffer.getWritePointer(0), 1.0f, 32);
        juce::FloatVectorOperations::fill(buffer.getWritePointer(1), 0.5f, 32);
        effect->process(buffer, 32, nullptr, nullptr);
        // Width 2 is L' = 1.5 L - 0.5 R, R' = 1.5 R - 0.5 L.
        for (int i = 0; i < 32; ++i)
        {
            ASSERT_NEAR(buffer.getSample(0, i), c.left, 1.0e-6f) << c.width;
            ASSERT_NEAR(buffer.getSample(1, i), c.right, 1.0e-6f) << c.width;
        }
    }
}

TEST(StereoWidthEffect, AMonoBufferPassesAndTheWidthStillMoves)
{
    auto effect = ovra::createEffect(ovra::EffectType::stereoWidth);
    effect->prepare(44100.0, 32);
    // Set after prepare(), so the width still has to travel from its default during the mono
    // block.
    effect->setValue(ovra::StereoWidthEffect::widthParam, 0.0f);
    juce::AudioBuffer<float> mono(1, 8);
    juce::FloatVectorOperations::fill(mono.getWritePointer(0), 0.3f, 8);
    effect->process(mono, 8, nullptr, nullptr);
    EXPECT_EQ(mono.getSample(0, 0), 0.3f);
    EXPECT_EQ(static_cast<ovra::StereoWidthEffect&>(*effect).getCurrentWidth(), 0.0f);
}
