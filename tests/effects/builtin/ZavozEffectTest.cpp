/*
 * Checks that the effect adds a tone an octave below a sine, by subtracting the input from the
 * output and measuring what is left. Pitch comes from counting zero crossings and level from the
 * RMS, both taken over the second half, once the effect has settled. Silence and non-finite input
 * are covered separately.
 */
#include "effects/builtin/ZavozEffect.h"

#include "support/BuiltinEffectRig.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

namespace
{
// The added signal: output minus input.
std::vector<float> added(const std::vector<float>& out, const std::vector<float>& in)
{
    // `in` must be at least as long as `out`.
    std::vector<float> d(out.size());
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = out[i] - in[i];
    return d;
}

int risingCrossings(const std::vector<float>& x, size_t from)
{
    int count = 0;
    // Counts once per cycle, even if the signal rests on exact zeros at the crossing. Silence
    // counts 0.
    for (size_t i = from + 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            ++count;
    return count;
}
} // namespace

TEST(ZavozEffect, AHundredHertzSineGetsAFiftyHertzSubFollowingItsLevel)
{
    std::vector<double> levels;
    for (float amplitude : { 0.5f, 0.25f })
    {
        BuiltinEffectRig rig(EffectType::zavoz, 44100.0, 512);
        rig.set("range", 100.0f);
        const auto in = rig.sine(100.0, amplitude, 2.0);
        const auto sub = added(rig.run(in), in);
        // The last 44100 samples are one second, so the count is the frequency in hertz. The
        // tolerance covers a cycle cut off at either end.
        EXPECT_NEAR(risingCrossings(sub, 44100), 50, 1) << amplitude;
        levels.push_back(ovra::test::tailRms(sub, 44100));
    }
    EXPECT_GT(levels[0], 0.02);
    // Halving the input must roughly halve the added tone. The check above keeps this ratio from
    // being taken between two near-silent signals.
    EXPECT_NEAR(levels[0] / levels[1], 2.0, 0.3);
}

TEST(ZavozEffect, SilencePassesAndNonFiniteInputIsZeroed)
{
    BuiltinEffectRig rig(EffectType::zavoz, 48000.0, 512);
    const std::vector<float> silence(9600, 0.0f);
    EXPECT_EQ(rig.run(silence), silence);

    auto in = rig.sine(80.0, 0.5f, 0.5);
    in[100] = std::numeric_limits<float>::quiet_NaN();
    in[200] = std::numeric_limits<float>::infinity();
    const auto out = rig.run(in);
    EXPECT_EQ(out[100], 0.0f);
    for (float y : out)
        ASSERT_TRUE(std::isfinite(y));
}
