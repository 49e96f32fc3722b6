/*
 * Feeds short hand-made sample lists to the saturation, bit crusher and sample rate reducer and
 * compares the output with values worked out by hand. The reducer is the one with memory that
 * matters here: its held sample and the remaining length of the hold must survive from one block
 * to the next.
 */
#include "effects/builtin/BitCrushEffect.h"
#include "effects/builtin/SampleRateReduceEffect.h"
#include "effects/builtin/SaturationEffect.h"

#include "support/BuiltinEffectRig.h"

#include <gtest/gtest.h>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

TEST(SaturationEffect, DefaultDriveAndOutputGiveTheHyperbolicTangent)
{
    BuiltinEffectRig rig(EffectType::saturation);
    const auto out = rig.run({0.5f, -0.5f, 0.0f, 2.0f});
    EXPECT_NEAR(out[0], 0.4621f, 1.0e-4f);
    EXPECT_NEAR(out[1], -0.4621f, 1.0e-4f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_NEAR(out[3], std::tanh(2.0f), 1.0e-6f);

    rig.set("drive", 6.0f);
    rig.set("output", -6.0f);
    const auto driven = rig.run({0.25f});
    // 6 dB is a factor of 1.9952623 and -6 dB of 0.5011872. Drive comes before the curve and
    // output after it: 0.25 becomes 0.499, then 0.461, then about 0.231.
    EXPECT_NEAR(driven[0], std::tanh(0.25f * 1.9952623f) * 0.5011872f, 1.0e-5f);
}

TEST(BitCrushEffect, OneBitMapsToMinusOneZeroAndOne)
{
    BuiltinEffectRig rig(EffectType::bitCrush);
    rig.set("bits", 1.0f);
    const std::vector<float> in{0.4f, 0.6f, -0.5f, 1.7f, -3.0f, 0.0f};
    // One bit leaves a step of 1. -0.5 rounds away from zero to -1, and 1.7 and -3 are held to the
    // range [-1, 1].
    const std::vector<float> expected{0.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f};
    EXPECT_EQ(rig.run(in), expected);

    rig.set("bits", 12.0f);
    const auto fine = rig.run({0.1f});
    // 12 bits give 2^11 = 2048 steps per unit: 0.1 * 2048 = 204.8 rounds to 205, which is about
    // 0.1001.
    EXPECT_NEAR(fine[0], std::round(0.1f * 2048.0f) / 2048.0f, 1.0e-7f) << "4096 steps across [-1, 1]";
}

TEST(SampleRateReduceEffect, HoldsEveryFactorSamplesAndAlternatesFractionalHolds)
{
    BuiltinEffectRig rig(EffectType::sampleRateReduce);
    rig.set("downsample", 4.0f);
    const auto held = rig.run({0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(held, (std::vector<float>{0, 0, 0, 0, 4, 4, 4, 4}));

    rig.set("downsample", 2.5f);
    std::vector<float> ramp(10);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i);
    // New samples fall due at 0, 2.5, 5 and 7.5 and are taken at the next whole index: 0, 3, 5 and
    // 8.
    EXPECT_EQ(rig.run(ramp), (std::vector<float>{0, 0, 0, 3, 3, 5, 5, 5, 8, 8})) << "holds of 3, 2, 3, 2";

    rig.set("downsample", 1.0f);
    EXPECT_EQ(rig.run(ramp), ramp);
}

TEST(SampleRateReduceEffect, AMonoBufferIsReducedOnChannelZeroAndAnEmptyBlockKeepsTheHold)
{
    auto effect = ovra::createEffect(EffectType::sampleRateReduce);
    effect->prepare(48000.0, 16);
    effect->setValue(0, 3.0f);
    effect->reset();
    juce::AudioBuffer<float> mono(1, 5);
    for (int i = 0; i < 5; ++i)
        mono.setSample(0, i, float(i + 1));
    effect->process(mono, 5, nullptr, nullptr);
    // With a factor of 3 the input 1 to 5 is sampled at indices 0 and 3, so the last frame holds
    // the 4.
    EXPECT_EQ(mono.getSample(0, 4), 4.0f);
    effect->process(mono, 0, nullptr, nullptr);
    // With the buffer cleared, the 4 can come from the effect's own hold alone, which has one
    // frame left to run.
    mono.clear();
    effect->process(mono, 1, nullptr, nullptr);
    EXPECT_EQ(mono.getSample(0, 0), 4.0f) << "the hold carries across blocks";
}
