/*
 * Feeds the transient shaper a synthetic drum loop and reads its gain after every small block to
 * check the gain's limits, then checks that untouched settings leave ordinary samples unchanged.
 * The gain is read through the concrete effect type, so the range helper needs a rig built for
 * that effect.
 */
#include "effects/builtin/TrenShaperEffect.h"

#include "support/BuiltinEffectRig.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

namespace
{
// Bursts of a decaying 200 Hz tone every 250 ms.
std::vector<float> drumLoop(double rate, double seconds)
{
    std::vector<float> x(static_cast<size_t>(rate * seconds));
    const size_t period = static_cast<size_t>(rate * 0.25);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = double(i % period) / rate;
        // Each burst restarts at t = 0 on a zero of the sine, giving a sharp onset without a step.
        // By its end the level has fallen to 0.8 * exp(-5), about 0.005, so the next onset stands
        // out.
        x[i] = static_cast<float>(0.8 * std::exp(-t * 20.0) * std::sin(6.283185307179586 * 200.0 * t));
    }
    return x;
}

std::pair<float, float> shapeGainRange(BuiltinEffectRig& rig, const std::vector<float>& in)
{
    auto& shaper = dynamic_cast<ovra::TrenShaperEffect&>(*rig.effect);
    // Both start at 0 dB, so the result always includes 0 even when the gain moved in one
    // direction only.
    float lowest = 0.0f, highest = 0.0f;
    // The gain can be read only between runs, so the signal goes in 64 samples at a time, the
    // block size of the rigs used here. One second gives 750 readings.
    for (size_t start = 0; start < in.size(); start += 64)
    {
        const std::vector<float> chunk(in.begin() + long(start),
                                       in.begin() + long(std::min(in.size(), start + 64)));
        rig.run(chunk);
        lowest = std::min(lowest, shaper.getShapeGainDb());
        highest = std::max(highest, shaper.getShapeGainDb());
    }
    return {lowest, highest};
}
} // namespace

TEST(TrenShaperEffect, TheShapingGainStaysWithinMinus24AndPlus15Decibels)
{
    const auto loop = drumLoop(48000.0, 1.0);
    {
        BuiltinEffectRig rig(EffectType::trenShaper, 48000.0, 64);
        rig.set("attack", 100.0f);
        const auto [lowest, highest] = shapeGainRange(rig, loop);
        EXPECT_GT(highest, 6.0f) << "onsets are raised";
        EXPECT_LE(highest, 15.0f);
        EXPECT_GE(lowest, -24.0f);
    }
    {
        BuiltinEffectRig rig(EffectType::trenShaper, 48000.0, 64);
        rig.set("attack", -100.0f);
        rig.set("sustain", -100.0f);
        const auto [lowest, highest] = shapeGainRange(rig, loop);
        EXPECT_LT(lowest, -10.0f) << "onsets and tails are cut";
        EXPECT_GE(lowest, -24.0f);
        EXPECT_LE(highest, 15.0f);
    }
}

TEST(TrenShaperEffect, NeutralSettingsPassBitForBitAndDropHugeSamples)
{
    BuiltinEffectRig rig(EffectType::trenShaper);
    auto in = drumLoop(48000.0, 0.25);
    // This value is finite, so a check for NaN and infinity alone would let it through.
    in[100] = 1.0e30f;
    in[200] = std::numeric_limits<float>::quiet_NaN();
    const auto out = rig.run(in);
    for (size_t i = 0; i < in.size(); ++i)
    {
        // The two bad samples need their own branch, since NaN never compares equal, even to
        // itself.
        if (i == 100 || i == 200)
            EXPECT_EQ(out[i], 0.0f);
        else
            ASSERT_EQ(out[i], in[i]) << i;
    }
}
