/*
 * Pins the two static helpers for an effect's tail: a loudness measure and an in-place linear fade
 * at the end of a span.
 */
#include "engine/EffectTail.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EffectTail, LoudnessIsTheSumOfBothChannelsRootMeanSquare)
{
    juce::AudioBuffer<float> bus(2, 100);
    for (int i = 0; i < 100; ++i)
    {
        bus.setSample(0, i, (i % 2 == 0) ? 0.5f : -0.5f);
        bus.setSample(1, i, 0.25f);
    }
    // A square wave of 0.5 has an RMS of 0.5 and a constant 0.25 has one of 0.25. The channels are
    // added, not averaged, which gives 0.75.
    EXPECT_NEAR(ovra::EffectTail::loudness(bus, 100), 0.75, 1.0e-9);
    EXPECT_EQ(ovra::EffectTail::loudness(bus, 0), 0.0);
    bus.clear();
    EXPECT_EQ(ovra::EffectTail::loudness(bus, 100), 0.0);

    juce::AudioBuffer<float> mono(1, 4);
    juce::FloatVectorOperations::fill(mono.getWritePointer(0), 0.1f, 4);
    EXPECT_NEAR(ovra::EffectTail::loudness(mono, 4), 0.1, 1.0e-7);
}

TEST(EffectTail, TheFadeFallsLinearlyOverTheLastSamples)
{
    juce::AudioBuffer<float> bus(2, 10);
    juce::FloatVectorOperations::fill(bus.getWritePointer(0), 1.0f, 10);
    juce::FloatVectorOperations::fill(bus.getWritePointer(1), 2.0f, 10);
    ovra::EffectTail::fadeOut(bus.getArrayOfWritePointers(), 2, 10, 4);
    // The gain at step k of a 4-sample fade is (4 - k) / 4, so the fade starts at full level on
    // sample 6 and ends at 0.25, not at zero.
    const float expected[10] = {1, 1, 1, 1, 1, 1, 1.0f, 0.75f, 0.5f, 0.25f};
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_FLOAT_EQ(bus.getSample(0, i), expected[i]) << i;
        EXPECT_FLOAT_EQ(bus.getSample(1, i), 2.0f * expected[i]) << i;
    }

    juce::AudioBuffer<float> shortSpan(1, 3);
    juce::FloatVectorOperations::fill(shortSpan.getWritePointer(0), 1.0f, 3);
    // A fade longer than the span is shortened to it: 130 becomes 3, giving gains of 1, 2/3 and
    // 1/3.
    ovra::EffectTail::fadeOut(shortSpan.getArrayOfWritePointers(), 1, 3, 130);
    EXPECT_FLOAT_EQ(shortSpan.getSample(0, 0), 1.0f);
    EXPECT_NEAR(shortSpan.getSample(0, 2), 1.0f / 3.0f, 1.0e-6f);
}
