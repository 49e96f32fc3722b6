/*
 * Checks the filter's response in each mode with sines, and its cutoff by reading back the value
 * in use. The response tests rely on the default cutoff of 1 kHz; the cutoff tests cover the
 * limits set by the sample rate and the glide after a change.
 */
#include "effects/builtin/FilterEffect.h"

#include "support/BuiltinEffectRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

namespace
{
// Uses the second half of the sine, so what is left of the previous frequency in the same rig has
// died away before it is measured.
double filterGainDbAt(BuiltinEffectRig& rig, double frequency)
{
    const auto in = rig.sine(frequency, 0.25f, 0.5);
    const auto out = rig.run(in);
    const size_t from = in.size() / 2;
    return ovra::test::dbOf(ovra::test::tailRms(out, from) / ovra::test::tailRms(in, from));
}
} // namespace

TEST(FilterEffect, LowPassIsThreeDecibelsDownAtItsCutoff)
{
    BuiltinEffectRig rig(EffectType::filter);
    EXPECT_NEAR(filterGainDbAt(rig, 1000.0), -3.01, 0.1);
    EXPECT_NEAR(filterGainDbAt(rig, 100.0), 0.0, 0.1);
    // A second-order slope falls about 40 dB per decade, so 10 kHz is near -40 dB or lower.
    EXPECT_LT(filterGainDbAt(rig, 10000.0), -35.0);
}

TEST(FilterEffect, HighPassAndNotchFollowTheRoundedMode)
{
    struct Case
    {
        float mode;
        double lowDb, cutoffDb;
    };
    // 100 Hz and 1 kHz against a 1 kHz cutoff at Q 0.707.
    for (const auto& c : {Case{1.4f, -40.0, -3.01}, Case{1.6f, 0.0, -200.0}, Case{-3.0f, 0.0, -3.01}})
    {
        BuiltinEffectRig rig(EffectType::filter);
        rig.set("mode", c.mode);
        SCOPED_TRACE(c.mode);
        // -200 is a marker for the notch rather than an expected level: the measured gain need
        // only be under -30 dB.
        if (c.cutoffDb < -100.0)
            EXPECT_LT(filterGainDbAt(rig, 1000.0), -30.0) << "the notch removes its centre";
        else
            EXPECT_NEAR(filterGainDbAt(rig, 1000.0), c.cutoffDb, 0.1);
        // For the high-pass, -40 is an upper bound that the response at a tenth of the cutoff
        // falls just below.
        if (c.lowDb < -10.0)
            EXPECT_LT(filterGainDbAt(rig, 100.0), c.lowDb);
        else
            EXPECT_NEAR(filterGainDbAt(rig, 100.0), c.lowDb, 0.1);
    }
}

TEST(FilterEffect, TheCutoffIsHeldBelowNyquistAndAbove20Hz)
{
    // The upper limit is 0.45 of the rate: 0.45 * 44100 = 19845 and 0.45 * 32000 = 14400. A rate
    // of 0 sets no upper limit, so 500 Hz stays as it is.
    EXPECT_FLOAT_EQ(ovra::FilterEffect::targetCutoff(20000.0f, 44100.0f), 19845.0f);
    EXPECT_FLOAT_EQ(ovra::FilterEffect::targetCutoff(20000.0f, 32000.0f), 14400.0f);
    EXPECT_FLOAT_EQ(ovra::FilterEffect::targetCutoff(5.0f, 44100.0f), 20.0f);
    EXPECT_FLOAT_EQ(ovra::FilterEffect::targetCutoff(500.0f, 0.0f), 500.0f);

    BuiltinEffectRig rig(EffectType::filter, 44100.0);
    rig.set("cutoff", 20000.0f);
    rig.run(std::vector<float>(64, 0.0f));
    EXPECT_NEAR(dynamic_cast<ovra::FilterEffect&>(*rig.effect).getCurrentCutoff(), 19845.0f, 0.5f);
}

TEST(FilterEffect, ACutoffMoveGlidesInsteadOfJumping)
{
    BuiltinEffectRig rig(EffectType::filter);
    auto& filter = dynamic_cast<ovra::FilterEffect&>(*rig.effect);
    rig.set("cutoff", 4000.0f, false);
    rig.run(std::vector<float>(96, 0.0f)); // 2 ms of a 20 ms glide
    // A jump would read 4000 at once; a tenth of a straight glide from 1000 would be 1300.
    EXPECT_GT(filter.getCurrentCutoff(), 1000.0f);
    EXPECT_LT(filter.getCurrentCutoff(), 2000.0f);
    rig.run(std::vector<float>(48000, 0.0f));
    EXPECT_NEAR(filter.getCurrentCutoff(), 4000.0f, 0.5f);
}

TEST(FilterEffect, WithoutAPositiveRateTheBufferPassesUnchanged)
{
    BuiltinEffectRig rig(EffectType::filter, 0.0, 64);
    const std::vector<float> in{0.3f, -0.2f, 0.1f};
    EXPECT_EQ(rig.run(in), in);
}
