/*
 * Checks two effects driven by seeded noise: vinyl, which adds noise and crackle, and tape wobble,
 * which varies a delay. Both derive their generator's starting state from the seed control, and
 * the tests read that state directly as well as comparing renders. Repeatability depends on
 * calling reset between two runs, because each run moves the generator on.
 */
#include "effects/builtin/TapeWobbleEffect.h"
#include "effects/builtin/VinylEffect.h"

#include "support/BuiltinEffectRig.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

TEST(VinylEffect, SeedSevenRendersIdenticallyAfterResetAndSilenceSettingsAddNothing)
{
    BuiltinEffectRig rig(EffectType::vinyl, 44100.0, 512);
    rig.set("seed", 7.0f);
    rig.set("crackle", 100.0f);
    // The state is 1000 plus the seed, combined by OR with a constant. The constant's set bits
    // survive the OR, so no seed can give a zero state.
    EXPECT_EQ(rig.effect->getNoiseState(), (1007u | 0x9e3779b9u));
    const auto silence = std::vector<float>(20000, 0.0f);
    const auto first = rig.run(silence);
    rig.effect->reset();
    const auto second = rig.run(silence);
    EXPECT_EQ(first, second);
    EXPECT_GT(ovra::test::tailPeak(first, 0), 0.01f);
    EXPECT_LT(ovra::test::tailPeak(first, 0), 1.6f);

    rig.set("noise", 0.0f);
    rig.set("crackle", 0.0f);
    const auto x = rig.sine(440.0, 0.5f, 0.1);
    // With both sources at 0 the input must come through exactly, so nothing else may touch the
    // signal.
    EXPECT_EQ(rig.run(x), x);
}

TEST(VinylEffect, ASeedChangeReseedsAtTheNextBlock)
{
    BuiltinEffectRig a(EffectType::vinyl, 44100.0, 256);
    BuiltinEffectRig b(EffectType::vinyl, 44100.0, 256);
    a.set("seed", 127.0f);
    EXPECT_EQ(a.effect->getNoiseState(), (1127u | 0x9e3779b9u));
    b.set("seed", 3.0f);
    // This block moves b's generator away from a's, so the final match can only come from
    // reseeding.
    b.run(std::vector<float>(256, 0.0f));
    b.set("seed", 127.0f, false);
    // b reseeds from 127 but keeps its crackle and tone states, so only the draws match.
    a.run(std::vector<float>(256, 0.0f));
    b.run(std::vector<float>(256, 0.0f));
    // Equal states also mean that both drew equally often in the block after seeding.
    EXPECT_EQ(a.effect->getNoiseState(), b.effect->getNoiseState());
}

TEST(TapeWobbleEffect, DepthsZeroDelayTheInputBy440SamplesAndSeedThreeRepeats)
{
    BuiltinEffectRig rig(EffectType::tapeWobble, 44100.0, 512);
    rig.set("wowDepth", 0.0f);
    rig.set("flutterDepth", 0.0f);
    rig.set("drift", 0.0f);
    std::vector<float> x(3000, 0.0f);
    x[10] = 1.0f;
    const auto out = rig.run(x);
    // The impulse goes in at 10 and comes out at 10 + 440. All other samples must be exactly 0, so
    // the delay is a whole number of samples with nothing smeared into its neighbours.
    EXPECT_FLOAT_EQ(out[450], 1.0f);
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (i != 450)
        {
            ASSERT_EQ(out[i], 0.0f) << i;
        }
    }

    BuiltinEffectRig seeded(EffectType::tapeWobble, 44100.0, 512);
    seeded.set("seed", 3.0f);
    seeded.set("drift", 100.0f);
    auto signal = seeded.sine(300.0, 0.5f, 1.0);
    signal[5] = std::numeric_limits<float>::quiet_NaN();
    const auto first = seeded.run(signal);
    seeded.effect->reset();
    const auto second = seeded.run(signal);
    // NaN is unequal to itself, so this comparison also fails if the bad input sample reaches
    // either output as NaN.
    EXPECT_EQ(first, second);
    for (size_t i = 1000; i < first.size(); ++i)
        ASSERT_TRUE(std::isfinite(first[i])) << i;
}

TEST(TapeWobbleEffect, SeedValuesAreRoundedAndClamped)
{
    struct Case
    {
        float raw;
        uint32_t seed;
    };
    // 127.6 would round to 128 and is held at 127, as is 500. The far larger 2e9 gives 1 instead
    // of the upper limit.
    for (const auto& c : { Case{ 0.0f, 1 }, Case{ 127.6f, 127 }, Case{ 500.0f, 127 }, Case{ 2e9f, 1 } })
    {
        BuiltinEffectRig rig(EffectType::tapeWobble);
        rig.set("seed", c.raw);
        EXPECT_EQ(rig.effect->getNoiseState(), (2000u + c.seed) | 0x9e3779b9u) << c.raw;
    }
}
