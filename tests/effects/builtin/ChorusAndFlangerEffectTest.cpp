/*
 * Runs the chorus and the flanger through the same checks, since both are swept delays that differ
 * here in their line length and centre delay. An impulse shows the fixed delay at depth 0, a loud
 * sine with broken samples shows that feedback stays bounded, and a steady sine shows the period
 * of a synced sweep.
 */
#include "effects/builtin/ChorusEffect.h"
#include "effects/builtin/FlangerEffect.h"

#include "support/BuiltinEffectRig.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

namespace
{
struct SweptCase
{
    EffectType type;
    int lineAt44k;
    // 720 samples are 15 ms and 96 samples are 2 ms at 48 kHz.
    size_t centreSamplesAt48k; // default centre delay at depth 0
};

const SweptCase sweptCases[] = { { EffectType::chorus, 2121, 720 }, { EffectType::flanger, 666, 96 } };
} // namespace

TEST(SweptDelayEffects, LineLengthsAndDepthZeroGiveTheCentreDelay)
{
    for (const auto& c : sweptCases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        BuiltinEffectRig at44(c.type, 44100.0, 512);
        EXPECT_EQ(static_cast<ovra::SweptDelayEffect&>(*at44.effect).getLineLength(), c.lineAt44k);

        BuiltinEffectRig rig(c.type, 48000.0, 256);
        rig.set("depth", 0.0f);
        rig.set("feedback", 0.0f);
        // Long enough for the later of the two echoes, at sample 720, to fall inside the output.
        std::vector<float> x(2000, 0.0f);
        x[0] = 1.0f;
        std::vector<float> right;
        const auto left = rig.run(x, nullptr, &right);
        EXPECT_FLOAT_EQ(left[0], 0.5f);
        EXPECT_NEAR(left[c.centreSamplesAt48k], 0.5f, 1.0e-5f);
        EXPECT_EQ(left, right) << "depth 0 leaves no quarter-cycle difference";
        float rest = 0.0f;
        // With no feedback and a whole-sample delay, nothing but the dry impulse and its one echo
        // may be heard.
        for (size_t i = 1; i < left.size(); ++i)
            if (i != c.centreSamplesAt48k)
                rest = std::max(rest, std::abs(left[i]));
        EXPECT_LT(rest, 1.0e-5f);
    }
}

TEST(SweptDelayEffects, FullFeedbackStaysBoundedAndNaNInputIsNotKept)
{
    for (const auto& c : sweptCases)
        for (float feedback : { 95.0f, -95.0f })
        {
            SCOPED_TRACE(feedback);
            BuiltinEffectRig rig(c.type, 48000.0, 512);
            rig.set("feedback", feedback);
            rig.set("depth", 100.0f);
            auto loud = rig.sine(200.0, 1.0f, 2.0);
            loud[100] = std::numeric_limits<float>::quiet_NaN();
            loud[200] = -std::numeric_limits<float>::infinity();
            const auto out = rig.run(loud);
            // A bad value stored in the delay line would come round again through the feedback
            // long after its input sample, so everything from 300 on must be finite.
            for (size_t i = 300; i < out.size(); ++i)
                ASSERT_TRUE(std::isfinite(out[i]) && std::abs(out[i]) <= 4.0f) << i;
        }
}

TEST(SweptDelayEffects, SyncDisablesRateAndUnpreparedHalvesTheLevel)
{
    for (const auto& c : sweptCases)
    {
        auto effect = ovra::createEffect(c.type);
        juce::AudioBuffer<float> buffer(2, 4);
        buffer.clear();
        buffer.setSample(0, 1, 0.8f);
        buffer.setSample(1, 2, -0.4f);
        // There is no prepare() call before this: the dry half of the mix is all that comes out.
        effect->process(buffer, 4, nullptr, nullptr);
        EXPECT_FLOAT_EQ(buffer.getSample(0, 1), 0.4f);
        EXPECT_FLOAT_EQ(buffer.getSample(1, 2), -0.2f);

        EXPECT_TRUE(effect->isParameterEnabled(0));
        // Parameter 4 is the sync choice; any sync note length takes over from the rate knob,
        // parameter 0.
        effect->setValue(4, 3.0f);
        EXPECT_FALSE(effect->isParameterEnabled(0));
    }
}

TEST(SweptDelayEffects, QuarterSyncAt120BpmSweepsAtTwoHertz)
{
    for (const auto& c : sweptCases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        BuiltinEffectRig rig(c.type, 48000.0, 512);
        ovra::EffectTransportInfo transport;
        transport.bpm = 120.0;
        rig.transport = &transport;
        rig.set("sync", 3.0f); // "1/4"
        // A rate that would show if sync did not override it: 7 Hz makes 3.5 cycles in 24000
        // samples, so the sweep would be half a cycle off at that distance.
        rig.set("rate", 7.0f);
        rig.set("depth", 100.0f);
        rig.set("feedback", 0.0f);
        const auto out = rig.run(rig.sine(1000.0, 0.5f, 1.5)); // 48 samples per cycle
        double sameAtOnePeriod = 0.0;
        double sameAtHalfPeriod = 0.0;
        // 24000 and 12000 samples are 500 and 250 whole cycles of the sine, so the input is the
        // same at both distances and a difference comes from the sweep. The last index read is
        // 47999 + 24000 = 71999, the end of the 1.5 s signal.
        for (size_t i = 24000; i < 48000; ++i)
        {
            sameAtOnePeriod = std::max(sameAtOnePeriod, double(std::abs(out[i] - out[i + 24000])));
            sameAtHalfPeriod = std::max(sameAtHalfPeriod, double(std::abs(out[i] - out[i + 12000])));
        }
        EXPECT_LT(sameAtOnePeriod, 0.02) << "the sweep repeats every 24000 samples";
        EXPECT_GT(sameAtHalfPeriod, 0.1) << "and is not the same half a cycle later";
    }
}
