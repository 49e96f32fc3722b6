/*
 * Checks the stutter effect by playing seeded noise through it under a running transport and
 * comparing the output with the input samples it should repeat. Noise makes almost every sample
 * different, so a repeat taken from the wrong place shows at once. The render helper always starts
 * its transport at zero, so two renders are comparable only if the effect's own state is reset
 * between them. The last test calls the effect without preparing it.
 */
#include "effects/builtin/StutterEffect.h"

#include "support/BuiltinEffectRig.h"

#include <gtest/gtest.h>

using ovra::EffectType;

namespace
{
constexpr double stutterRate = 44100.0;
constexpr int stutterBlock = 441;

std::vector<float> noise(size_t length, uint32_t seed)
{
    std::vector<float> x(length);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly, so values run from -1 up to just
        // below 1. The same seed gives the same signal on every run.
        v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return x;
}

// Runs a mono signal through the effect with a transport playing from 0 at `bpm`.
std::vector<float> renderPlaying(ovra::Effect& effect, const std::vector<float>& in, double bpm)
{
    std::vector<float> out(in.size());
    juce::AudioBuffer<float> buffer(2, stutterBlock);
    ovra::EffectTransportInfo transport;
    transport.bpm = bpm;
    transport.isPlaying = true;
    for (size_t start = 0; start < in.size(); start += stutterBlock)
    {
        const int n = static_cast<int>(std::min<size_t>(stutterBlock, in.size() - start));
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample(c, i, in[start + size_t(i)]);
        // Worked out from the sample index rather than summed per block, so no rounding error
        // builds up. At 120 bpm sample 22050 is beat 1.0.
        transport.ppqPosition = double(start) * bpm / 60.0 / stutterRate;
        effect.process(buffer, n, &transport, nullptr);
        for (int i = 0; i < n; ++i)
            out[start + size_t(i)] = buffer.getSample(0, i);
    }
    return out;
}
} // namespace

TEST(StutterEffect, OfEveryFiveSixteenthsTheFirstPassesAndFourRepeatIt)
{
    ovra::test::BuiltinEffectRig rig(EffectType::stutter, stutterRate, stutterBlock);
    rig.set("repeats", 4.0f);
    rig.set("slice", 3.0f); // "1/16": 5512.5 samples at 120 bpm
    rig.set("smooth", 0.0f);
    rig.set("seed", 0.0f);
    const auto in = noise(44100, 5);
    const auto out = renderPlaying(*rig.effect, in, 120.0);

    // Slices are 5512.5 samples long, so rounded ones take 5513 or 5512 samples: the boundaries
    // run 0, 5513, 11025, 16538.
    const auto boundary = [](int64_t j) { return static_cast<size_t>(std::llround(double(j) * 5512.5)); };
    const size_t settle = 230; // past the 3 ms declick and the 5 ms transport fade-in
    for (int64_t j = 0; j < 8; ++j)
    {
        SCOPED_TRACE(j);
        const size_t start = boundary(j);
        const size_t end = boundary(j + 1);
        const size_t captureStart = boundary(j - j % 5);
        // A repeat one sample longer than its capture wraps (with a declick) on its last sample.
        const size_t captureLength = boundary(j - j % 5 + 1) - captureStart;
        // The capture of slot 5 is 5512 samples (27563 to 33075) but slot 6 is 5513, so its last
        // sample is left out of the comparison.
        const size_t last = j % 5 == 0 ? end : std::min(end, start + captureLength);
        for (size_t i = start + settle; i < last; ++i)
        {
            const float expected = j % 5 == 0 ? in[i] : in[captureStart + (i - start)];
            ASSERT_EQ(out[i], expected) << i;
        }
    }
}

TEST(StutterEffect, SeededRendersAreIdenticalAfterResetAndClearEmptiesTheCapture)
{
    ovra::test::BuiltinEffectRig rig(EffectType::stutter, stutterRate, stutterBlock);
    rig.set("seed", 42.0f);
    rig.set("repeats", 3.0f);
    EXPECT_FALSE(rig.effect->isParameterEnabled(ovra::StutterEffect::sliceParam));
    const auto in = noise(3 * 44100, 9);
    const auto first = renderPlaying(*rig.effect, in, 97.0);
    rig.effect->reset();
    const auto second = renderPlaying(*rig.effect, in, 97.0);
    EXPECT_EQ(first, second);
    // Without this a plain pass-through would satisfy the equality above.
    EXPECT_NE(first, in);

    rig.effect->clearBuffers();
    // After the clear the repeat slots replay silence until a new capture completes.
    const auto afterClear = renderPlaying(*rig.effect, std::vector<float>(2 * 44100, 0.25f), 97.0);
    // The noise reaches almost 1, so a slice left over from it would break this limit, while the
    // 0.25 input stays under it.
    EXPECT_LT(ovra::test::tailPeak(afterClear, 0), 0.26f);
}

TEST(StutterEffect, UnpreparedLeavesTheBufferAlone)
{
    auto effect = ovra::createEffect(EffectType::stutter);
    juce::AudioBuffer<float> buffer(2, 8);
    buffer.clear();
    buffer.setSample(0, 3, 0.7f);
    effect->process(buffer, 8, nullptr, nullptr);
    EXPECT_EQ(buffer.getSample(0, 3), 0.7f);
}
