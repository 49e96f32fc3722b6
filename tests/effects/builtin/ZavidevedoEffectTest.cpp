/*
 * Checks that the effect's reported latency matches where an impulse really comes out, that
 * renders repeat after a reset, and that bad input samples do not spread. The latency test turns
 * off four controls first, because it treats any nonzero sample as the start of the response.
 */
#include "effects/builtin/ZavidevedoEffect.h"

#include "support/BuiltinEffectRig.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

TEST(ZavidevedoEffect, QuietControlsGiveOneResponseStartingAtTheReportedLatency)
{
    // Both latencies are 8 ms: 352.8 samples rounded to 353, and 384.
    for (const auto& [rate, latency] : { std::pair{ 44100.0, 353 }, std::pair{ 48000.0, 384 } })
    {
        BuiltinEffectRig rig(EffectType::zavidevedo, rate, 512);
        EXPECT_EQ(rig.effect->getLatencySamples(), latency);
        for (const char* key : { "tracking", "wow", "hiss", "dropouts" })
            rig.set(key, 0.0f);
        std::vector<float> x(4000, 0.0f);
        x[100] = 0.5f;
        const auto out = rig.run(x);
        // Starts past the end, so an entirely silent output fails the check below instead of
        // passing as index 0.
        size_t first = out.size();
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] != 0.0f)
            {
                first = i;
                break;
            }
        // At 44.1 kHz that is 100 + 353 = 453. The comparison with zero is exact, so even faint
        // output ahead of it fails.
        EXPECT_EQ(first, 100u + size_t(latency)) << rate;
        size_t peak = 0;
        for (size_t i = 0; i < out.size(); ++i)
            if (std::abs(out[i]) > std::abs(out[peak]))
                peak = i;
        EXPECT_NEAR(double(peak), double(first), 3.0);
    }
}

TEST(ZavidevedoEffect, RendersIdenticallyAfterResetAndRecoversFromNonFiniteInput)
{
    BuiltinEffectRig rig(EffectType::zavidevedo, 44100.0, 512);
    rig.set("tracking", 10.0f);
    rig.set("dropouts", 10.0f);
    rig.set("hiss", 5.0f);
    rig.set("wow", 10.0f);
    rig.set("speed", 2.0f);
    auto x = rig.sine(220.0, 0.5f, 3.0);
    const auto first = rig.run(x);
    rig.effect->reset();
    const auto second = rig.run(x);
    EXPECT_EQ(first, second);

    x[50] = std::numeric_limits<float>::quiet_NaN();
    x[60] = std::numeric_limits<float>::infinity();
    // There is no reset before this run, so the effect must cope with the bad samples in the
    // middle of its running state.
    const auto poisoned = rig.run(x);
    for (float y : poisoned)
        ASSERT_TRUE(std::isfinite(y));
}
