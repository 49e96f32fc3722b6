/*
 * Drives the compressor, limiter, gate and ducker with sines or constant levels and compares the
 * settled gain with decibel arithmetic. Several tests run one rig more than once, so the detector
 * state left by one signal is the starting point of the next. Where a processor should do nothing,
 * the output is compared with the input exactly.
 */
#include "effects/builtin/CompressorEffect.h"
#include "effects/builtin/DuckerEffect.h"
#include "effects/builtin/GateEffect.h"
#include "effects/builtin/LimiterEffect.h"

#include "support/BuiltinEffectRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

TEST(CompressorEffect, AutoReleaseLengthensFrom80To400MillisecondsUnderSustainedCompression)
{
    BuiltinEffectRig rig(EffectType::qorx160Compressor, 48000.0, 480);
    auto& compressor = dynamic_cast<ovra::CompressorEffect&>(*rig.effect);
    EXPECT_EQ(compressor.autoReleaseMs(), 80.0f);

    const auto loud = rig.sine(500.0, 1.0f, 0.1);
    // 100 ms of overshoot can add at most 320 * 100 / 250 = 128 ms to the initial 80, hence the
    // limit just above 208. The attack takes up some of that time, so the value ends a little
    // lower.
    rig.run(loud);
    EXPECT_GT(compressor.autoReleaseMs(), 160.0f);
    EXPECT_LT(compressor.autoReleaseMs(), 210.0f) << "320 ms per 250 ms of overshoot";
    EXPECT_LT(compressor.getGainReductionDb(), -3.0f);

    // Now 300 ms of loud signal in total, more than the 250 ms that the full climb takes, so the
    // release stops at 80 + 320 = 400.
    rig.run(rig.sine(500.0, 1.0f, 0.2));
    EXPECT_EQ(compressor.autoReleaseMs(), 400.0f);

    rig.run(std::vector<float>(static_cast<size_t>(0.6 * rig.rate), 0.0f));
    EXPECT_EQ(compressor.autoReleaseMs(), 80.0f) << "silence brings it back within 500 ms";
}

TEST(CompressorEffect, ManualModeEnablesAttackReleaseAndKnee)
{
    auto effect = ovra::createEffect(EffectType::qorx160Compressor);
    for (const int index : {4, 5, 6})
        EXPECT_FALSE(effect->isParameterEnabled(index)) << index;
    EXPECT_TRUE(effect->isParameterEnabled(0));
    // An index that names no parameter is reported as enabled.
    EXPECT_TRUE(effect->isParameterEnabled(-1));
    // Parameter 3 switches to manual mode, which makes 4, 5 and 6 usable.
    effect->setValue(3, 1.0f);
    for (const int index : {4, 5, 6})
        EXPECT_TRUE(effect->isParameterEnabled(index)) << index;
}

TEST(CompressorEffect, RatioOneLeavesOnlyTheOutputGainAndColourAndTheMeterFollows)
{
    BuiltinEffectRig rig(EffectType::qorx160Compressor);
    rig.set("ratio", 1.0f);
    rig.set("output", 6.0f);
    // The meter's reading before any audio has run.
    EXPECT_EQ(rig.effect->getMeterDb(), -120.0f);
    const auto in = rig.sine(200.0, 0.1f, 2.0);
    const auto out = rig.run(in);
    const double gainDb =
        ovra::test::dbOf(ovra::test::tailRms(out, in.size() / 2) / ovra::test::tailRms(in, in.size() / 2));
    EXPECT_NEAR(gainDb, 6.0, 0.1);
    // The input is about -23 dB RMS, so after 6 dB of gain the meter should read near -17.
    EXPECT_NEAR(rig.effect->getMeterDb(), ovra::test::dbOf(ovra::test::tailRms(out, in.size() / 2)), 0.5);
}

TEST(LimiterEffect, AZeroDecibelCeilingHoldsALoudSineWithinOne)
{
    BuiltinEffectRig rig(EffectType::limiter);
    rig.set("ceiling", 0.0f);
    const auto out = rig.run(rig.sine(100.0, 3.98f, 0.5)); // +12 dB
    // Measured from sample 0, so the onset of the sine may not overshoot the ceiling either.
    EXPECT_LE(ovra::test::tailPeak(out, 0), 1.0f);
    EXPECT_GT(ovra::test::tailPeak(out, out.size() / 2), 0.9f);

    BuiltinEffectRig quiet(EffectType::limiter);
    const auto in = quiet.sine(100.0, 0.5f, 0.2);
    EXPECT_EQ(quiet.run(in), in) << "under the ceiling the gain stays at unity";
}

TEST(GateEffect, ClosedAtMinus80DecibelsTheGainIsOneTenThousandth)
{
    BuiltinEffectRig rig(EffectType::gate);
    const std::vector<float> quiet(96000, 0.001f); // -60 dB, under the -40 dB threshold
    const auto out = rig.run(quiet);
    // -80 dB is 10^(-80 / 20) = 0.0001.
    EXPECT_NEAR(out.back() / quiet.back(), 0.0001f, 1.0e-6f);

    rig.set("range", 0.0f);
    EXPECT_EQ(rig.run(quiet), quiet) << "a range of 0 dB never attenuates";
}

TEST(GateEffect, ASidechainKeyOpensItInsteadOfItsOwnInput)
{
    BuiltinEffectRig rig(EffectType::gate);
    const std::vector<float> quiet(24000, 0.001f);
    const std::vector<float> key(24000, 0.5f);
    // The key at 0.5 is about -6 dB, well over the threshold, while the input at -60 dB would keep
    // the gate shut by itself.
    const auto out = rig.run(quiet, nullptr, nullptr, &key);
    EXPECT_FLOAT_EQ(out.back(), 0.001f);
}

TEST(DuckerEffect, TenDecibelsOverAtRatioEightDucksBy8Point75)
{
    BuiltinEffectRig rig(EffectType::ducker);
    const std::vector<float> in(96000, 0.5f);
    const std::vector<float> key(96000, std::pow(10.0f, -20.0f / 20.0f)); // -20 dB: 10 over -30
    const auto out = rig.run(in, nullptr, nullptr, &key);
    // The key is 10 dB over, and ratio 8 takes away 10 * (1 - 1 / 8) = 8.75 dB.
    EXPECT_NEAR(ovra::test::dbOf(out.back() / 0.5), -8.75, 0.1);

    BuiltinEffectRig unkeyed(EffectType::ducker);
    // The input is itself above -30 dB, so this shows that the ducker does not fall back to
    // listening to its own signal.
    EXPECT_EQ(unkeyed.run(in), in) << "without a sidechain it does nothing";

    BuiltinEffectRig ratioOne(EffectType::ducker);
    ratioOne.set("ratio", 1.0f);
    EXPECT_EQ(ratioOne.run(in, nullptr, nullptr, &key), in);
}
