/*
 * Checks the compressor's look-ahead delay, its make-up gain and its static curve. The delay is
 * reported as latency and also seen in the audio, where the output must line up with an input that
 * many samples earlier.
 */
#include "effects/builtin/OverCompensatorEffect.h"

#include "support/BuiltinEffectRig.h"

#include <gtest/gtest.h>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

TEST(OverCompensatorEffect, LatencyIsSixMillisecondsUpToTheDelayLine)
{
    // 6 ms at 44.1 kHz is 264.6 samples, cut to 264. At 192 kHz it would be 1152, so the delay
    // line's limit of 1023 applies.
    const std::pair<double, int> cases[] = {{44100.0, 264}, {48000.0, 288}, {96000.0, 576}, {192000.0, 1023}};
    for (const auto& [rate, latency] : cases)
    {
        BuiltinEffectRig rig(EffectType::overCompensator, rate);
        EXPECT_EQ(rig.effect->getLatencySamples(), latency) << rate;
    }
    // An effect that has not been prepared reports the figure for 44.1 kHz.
    EXPECT_EQ(ovra::createEffect(EffectType::overCompensator)->getLatencySamples(), 264) << "before prepare";
}

TEST(OverCompensatorEffect, BelowTheThresholdTheOutputIsTheDelayedInputTimesTheMakeUp)
{
    BuiltinEffectRig rig(EffectType::overCompensator);
    auto& effect = dynamic_cast<ovra::OverCompensatorEffect&>(*rig.effect);
    const auto in = rig.sine(300.0, 0.001f, 1.0); // -60 dB against a threshold of -40 dB
    const auto out = rig.run(in);
    const int latency = effect.getLatencySamples();
    const float makeup = effect.getMakeupGain();
    EXPECT_GT(makeup, 1.0f);
    // Starting halfway lets the gain settle and keeps i - latency from going below zero, which
    // would wrap in size_t.
    for (size_t i = in.size() / 2; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i - static_cast<size_t>(latency)] * makeup, 2.0e-6f) << i;
}

TEST(OverCompensatorEffect, LoudInputIsReducedAndRatioOneStaysNearTheIdentity)
{
    BuiltinEffectRig rig(EffectType::overCompensator);
    rig.set("threshold", -30.0f);
    rig.set("ratio", 10.0f);
    rig.set("knee", 0.0f);
    auto& effect = dynamic_cast<ovra::OverCompensatorEffect&>(*rig.effect);
    const float level = 0.5f;
    const float reduced = effect.curveOutput(level) / level;
    // 0.5 is about 24 dB over the threshold. An ideal 10:1 curve would leave 2.4 dB of that, a
    // gain near 0.083, so the bound has room to spare.
    EXPECT_LT(reduced, 0.2f);

    rig.set("ratio", 1.0f);
    rig.set("knee", 30.0f);
    EXPECT_LT(effect.getKneeShape(), 0.2f) << "the solve ends next to its lower bound";
    // Ratio 1 should change nothing, but the solved curve is only approximately straight, so half
    // a decibel is allowed from 0.01 to 0.9.
    for (const float l : {0.01f, 0.05f, 0.2f, 0.9f})
        EXPECT_NEAR(20.0f * std::log10(effect.curveOutput(l) / l), 0.0f, 0.5f) << l;
}

TEST(OverCompensatorEffect, AMonoBufferWritesChannelZeroOnly)
{
    auto effect = ovra::createEffect(EffectType::overCompensator);
    effect->prepare(48000.0, 512);
    juce::AudioBuffer<float> mono(1, 512);
    mono.clear();
    mono.setSample(0, 0, 0.5f);
    effect->process(mono, 512, nullptr, nullptr);
    EXPECT_EQ(mono.getSample(0, 0), 0.0f);
    // The impulse comes out 288 samples later, 6 ms at 48 kHz, and so within the same 512-sample
    // block.
    EXPECT_GT(std::abs(mono.getSample(0, 288)), 0.1f);
}
