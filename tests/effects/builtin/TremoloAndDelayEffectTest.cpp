/*
 * Checks tremolo and delay timing against sample positions worked out by hand. Constant input
 * makes the tremolo's output equal its gain, and a single impulse makes each delay echo readable
 * at its own index. Tempo reaches the effects through a transport struct that the rig only points
 * to, so the struct must outlive the runs. Other delay tests cover the reported tail, stability at
 * high feedback, clearing, and which controls are enabled in which mode.
 */
#include "effects/builtin/DelayEffect.h"
#include "effects/builtin/TremoloEffect.h"

#include "support/BuiltinEffectRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

namespace
{
// `at` must be below `length`, as the write is unchecked.
std::vector<float> impulse(size_t length, size_t at = 0)
{
    std::vector<float> x(length, 0.0f);
    x[at] = 1.0f;
    return x;
}
} // namespace

TEST(TremoloEffect, SquareAtFullDepthFollowsTheTempoAndStereoAlternates)
{
    BuiltinEffectRig rig(EffectType::tremolo, 44100.0, 512);
    ovra::EffectTransportInfo transport;
    transport.bpm = 120.0;
    rig.transport = &transport;
    rig.set("shape", 2.0f);
    rig.set("depth", 100.0f);
    rig.set("sync", 3.0f); // "1/4": 2 Hz at 120 bpm
    rig.set("stereo", 100.0f);
    std::vector<float> right;
    // A 2 Hz cycle is 22050 samples, so the gain flips at 11025, 22050 and 33075. The next flip,
    // at 44100, lies past the 40000 samples rendered, hence three switches.
    const auto left = rig.run(std::vector<float>(40000, 1.0f), nullptr, &right);
    // The gain switches every 11025 samples (within the float phase's rounding).
    size_t switches = 0;
    for (size_t i = 1; i < left.size(); ++i)
    {
        ASSERT_TRUE(left[i] == 0.0f || left[i] == 1.0f) << i;
        ASSERT_EQ(right[i], 1.0f - left[i]) << i;
        if (left[i] != left[i - 1])
        {
            ++switches;
            EXPECT_NEAR(double(i), 11025.0 * double(switches), 8.0);
        }
    }
    EXPECT_EQ(switches, 3u);
    EXPECT_EQ(left[0], 1.0f);
    EXPECT_FALSE(rig.effect->isParameterEnabled(ovra::TremoloEffect::rateParam));
}

TEST(TremoloEffect, DepthZeroPassesEveryShapeAndSineStartsAtHalfGain)
{
    for (float shape : { 0.0f, 1.0f, 2.0f, 3.0f })
    {
        BuiltinEffectRig rig(EffectType::tremolo);
        rig.set("shape", shape);
        rig.set("depth", 0.0f);
        const auto x = rig.sine(330.0, 0.5f, 0.05);
        // Compared exactly, so at depth 0 the gain must be 1 itself and not merely close to it.
        EXPECT_EQ(rig.run(x), x) << shape;
    }
    BuiltinEffectRig rig(EffectType::tremolo);
    rig.set("depth", 100.0f);
    EXPECT_FLOAT_EQ(rig.run({ 1.0f })[0], 0.5f);
}

TEST(DelayEffect, DigitalQuarterAt120BpmGivesOneUnitEchoAtHalfASecond)
{
    BuiltinEffectRig rig(EffectType::delay, 44100.0, 512);
    ovra::EffectTransportInfo transport;
    transport.bpm = 120.0;
    rig.transport = &transport;
    rig.set("mode", 0.0f);
    rig.set("feedback", 0.0f);
    rig.set("sync", 2.0f); // "1/4"
    // A decoy: 10 ms would put an echo at sample 441, where the loop below demands silence, so the
    // synced time must win over this one.
    rig.set("time", 10.0f);
    const auto out = rig.run(impulse(30000));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_NEAR(out[22050], 1.0f, 1.0e-6f);
    for (size_t i = 1; i < out.size(); ++i)
    {
        if (i != 22050)
        {
            ASSERT_NEAR(out[i], 0.0f, 1.0e-6f) << i;
        }
    }
}

// The tail is the echoes down to a 100 dB fall, one echo time apart; the echo time is the
// silence the tail may hold.
TEST(DelayEffect, ItsTailIsItsEchoesDownToTheFloorAndItsGapOneEchoTime)
{
    struct Case
    {
        float timeMs;
        float feedbackPercent;
        // The first echo is at full level, hence the 1. For 53 % the logarithms' ratio is 18.13,
        // rounded up to 19, which makes 20 echoes. Feedback 0 divides by minus infinity and leaves
        // just the first.
        int echoes; // 1 + ceil(log(0.00001) / log(feedback))
    };
    for (const Case c : {Case{1013.0f, 53.0f, 20}, Case{500.0f, 0.0f, 1}, Case{250.0f, 95.0f, 226},
                         Case{2000.0f, 20.0f, 9}})
    {
        SCOPED_TRACE(juce::String(c.timeMs) + " ms, feedback " + juce::String(c.feedbackPercent));
        BuiltinEffectRig rig(EffectType::delay, 48000.0, 512);
        rig.set("mode", 0.0f);
        rig.set("time", c.timeMs);
        rig.set("feedback", c.feedbackPercent);
        rig.set("wobble", 0.0f);
        rig.run(std::vector<float>(512, 0.0f));
        const int echo = static_cast<int>(std::ceil(c.timeMs * 0.001 * 48000.0));
        EXPECT_EQ(rig.effect->getTailGapSamples(), echo);
        // The echo time is rounded up before it is multiplied, so the rounding counts once per
        // echo. For 250 ms that is 226 * 12000 = 2712000 samples.
        EXPECT_EQ(rig.effect->getTailSamples(), c.echoes * echo);
    }
}

TEST(DelayEffect, SyncedTimesAreHeldAtTwoSecondsAndNoTransportUsesTime)
{
    struct Case
    {
        double bpm;
        bool withTransport;
        size_t echoAt;
    };
    // At 40 bpm a half note lasts 3 s, so the echo is held at 2 s, or 88200 samples. Without a
    // transport the 100 ms of "time" apply, giving 4410, although a sync value is set.
    for (const auto& c : { Case{ 40.0, true, 88200 }, Case{ 120.0, false, 4410 } })
    {
        BuiltinEffectRig rig(EffectType::delay, 44100.0, 512);
        ovra::EffectTransportInfo transport;
        transport.bpm = c.bpm;
        rig.transport = c.withTransport ? &transport : nullptr;
        rig.set("mode", 0.0f);
        rig.set("feedback", 0.0f);
        rig.set("sync", 1.0f); // "1/2"
        rig.set("time", 100.0f);
        // The extra 100 samples keep the echo's index inside the output.
        const auto out = rig.run(impulse(c.echoAt + 100));
        EXPECT_NEAR(out[c.echoAt], 1.0f, 1.0e-4f) << c.bpm;
    }
}

TEST(DelayEffect, FullFeedbackStaysBoundedAndNonFiniteInputNeverEntersTheLines)
{
    for (float mode : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE(mode);
        BuiltinEffectRig rig(EffectType::delay, 44100.0, 512);
        rig.set("mode", mode);
        rig.set("feedback", 95.0f);
        rig.set("tone", 100.0f);
        rig.set("time", 20.0f);
        auto& delay = static_cast<ovra::DelayEffect&>(*rig.effect);
        const auto loud = std::vector<float>(30 * 44100, 1.0f);
        rig.run(loud);
        // With feedback 0.95 and a constant input of 1, an unlimited line would climb towards 1 /
        // (1 - 0.95) = 20. The lower bound below shows that the feedback does build up, so the
        // limit is really put to the test.
        EXPECT_LE(delay.linePeak(), 4.0f);
        EXPECT_GT(delay.linePeak(), 1.0f);

        std::vector<float> poisoned(1024, 0.0f);
        poisoned[3] = std::numeric_limits<float>::quiet_NaN();
        poisoned[9] = std::numeric_limits<float>::infinity();
        rig.run(poisoned);
        // The line repeats every 882 samples, so a NaN that got in would keep coming round during
        // this second of silence.
        const auto after = rig.run(std::vector<float>(44100, 0.0f));
        for (float y : after)
            ASSERT_TRUE(std::isfinite(y));
        EXPECT_TRUE(std::isfinite(delay.linePeak()));
    }
}

TEST(DelayEffect, ClearBuffersEmptiesTheLinesBeforeTheNextBlockAndPingPongAlternates)
{
    BuiltinEffectRig rig(EffectType::delay, 44100.0, 512);
    rig.set("mode", 2.0f);
    rig.set("time", 10.0f); // 441 samples
    rig.set("feedback", 50.0f);
    rig.set("tone", 100.0f);
    std::vector<float> silent(2000, 0.0f);
    std::vector<float> right;
    // Only the left input gets the impulse; the right one is silent, so whatever sounds on the
    // right at 441 has crossed over.
    const auto left = rig.run(impulse(2000), &silent, &right);
    EXPECT_NEAR(right[441], 1.0f, 1.0e-5f) << "the left input's first echo sounds on the right";
    EXPECT_NEAR(left[441], 0.0f, 1.0e-6f);
    EXPECT_GT(std::abs(left[882]), 0.3f) << "then on the left";

    rig.effect->clearBuffers();
    // Echoes are 441 samples apart, so without the clear the one due at 2205 would show up here at
    // index 205. Exact zeros are required, not just a low level.
    const auto cleared = rig.run(std::vector<float>(2000, 0.0f));
    for (float y : cleared)
        ASSERT_EQ(y, 0.0f);
}

TEST(DelayEffect, TapeWithoutWobbleMatchesDigitalAndWobbleIsEnabledOnlyForTape)
{
    BuiltinEffectRig digital(EffectType::delay, 44100.0, 512);
    BuiltinEffectRig tape(EffectType::delay, 44100.0, 512);
    digital.set("mode", 0.0f);
    tape.set("mode", 1.0f);
    tape.set("wobble", 0.0f);
    const auto x = digital.sine(220.0, 0.5f, 1.0);
    // Bit-for-bit equality: with wobble at 0 the tape mode may add no colouring or interpolation
    // error of its own.
    EXPECT_EQ(digital.run(x), tape.run(x));

    EXPECT_FALSE(digital.effect->isParameterEnabled(ovra::DelayEffect::wobbleParam));
    EXPECT_TRUE(tape.effect->isParameterEnabled(ovra::DelayEffect::wobbleParam));
    EXPECT_TRUE(tape.effect->isParameterEnabled(ovra::DelayEffect::timeParam));
    tape.set("sync", 2.0f);
    EXPECT_FALSE(tape.effect->isParameterEnabled(ovra::DelayEffect::timeParam));
}
