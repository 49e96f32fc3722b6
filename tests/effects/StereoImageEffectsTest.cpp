// The mono maker and the stereo width effect: both reshape the stereo image from the mid and
// side signals and ramp their one setting across each block.
#include "effects/EffectFactory.h"
#include "effects/MonoMakerEffect.h"
#include "effects/StereoWidthEffect.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct ImageCase
{
    const char* name;
    ovra::EffectType type;
    float setting; // the effect's one parameter
    float left;    // input, constant
    float right;
    float expectedLeft;
    float expectedRight;
};

void PrintTo(const ImageCase& c, std::ostream* os)
{
    *os << c.name;
}

juce::AudioBuffer<float> constantBuffer(int channels, int n, float left, float right)
{
    juce::AudioBuffer<float> buffer(channels, n);
    juce::FloatVectorOperations::fill(buffer.getWritePointer(0), left, n);
    if (channels > 1)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(1), right, n);
    return buffer;
}

std::unique_ptr<ovra::Effect> preparedAt(ovra::EffectType type, float setting)
{
    auto effect = ovra::createEffect(type);
    effect->setValue(0, setting);
    effect->prepare(44100.0, 64);
    return effect;
}

class StereoImageEffect : public ::testing::TestWithParam<ImageCase>
{
};

// A steady setting maps every frame the same way.
TEST_P(StereoImageEffect, SteadySettingMapsEveryFrame)
{
    const auto& c = GetParam();
    auto effect = preparedAt(c.type, c.setting);
    auto buffer = constantBuffer(2, 64, c.left, c.right);
    effect->process(buffer, 64, nullptr, nullptr);
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_NEAR(buffer.getSample(0, i), c.expectedLeft, 1.0e-6f) << "frame " << i;
        ASSERT_NEAR(buffer.getSample(1, i), c.expectedRight, 1.0e-6f) << "frame " << i;
    }
}

// A mono buffer passes unchanged, but the setting still moves to its new value: the next
// stereo block is at the new setting from its first frame, with no ramp left over.
TEST_P(StereoImageEffect, MonoBufferPassesAndTheSettingStillMoves)
{
    const auto& c = GetParam();
    auto effect = ovra::createEffect(c.type);
    effect->prepare(44100.0, 64); // at the default setting
    effect->setValue(0, c.setting);

    auto mono = constantBuffer(1, 8, 0.7f, 0.0f);
    effect->process(mono, 8, nullptr, nullptr);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(mono.getSample(0, i), 0.7f) << "frame " << i;

    auto stereo = constantBuffer(2, 16, c.left, c.right);
    effect->process(stereo, 16, nullptr, nullptr);
    for (int i = 0; i < 16; ++i)
    {
        ASSERT_NEAR(stereo.getSample(0, i), c.expectedLeft, 1.0e-6f) << "frame " << i;
        ASSERT_NEAR(stereo.getSample(1, i), c.expectedRight, 1.0e-6f) << "frame " << i;
    }
}

// Mono maker: each channel moves towards the mean by the amount. Width: the side signal
// (L - R) / 2 is scaled by the width, so width 2 is L' = 1.5 L - 0.5 R, R' = 1.5 R - 0.5 L.
INSTANTIATE_TEST_SUITE_P(
    Cases, StereoImageEffect,
    ::testing::Values(ImageCase{"MonoMakerFull", ovra::EffectType::monoMaker, 1.0f, 1.0f, 0.0f, 0.5f, 0.5f},
                      ImageCase{"MonoMakerNone", ovra::EffectType::monoMaker, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f},
                      ImageCase{"MonoMakerHalf", ovra::EffectType::monoMaker, 0.5f, 1.0f, 0.0f, 0.75f, 0.25f},
                      ImageCase{"MonoMakerQuarter", ovra::EffectType::monoMaker, 0.25f, 1.0f, 0.0f, 0.875f, 0.125f},
                      ImageCase{"WidthUnchanged", ovra::EffectType::stereoWidth, 1.0f, 1.0f, 0.5f, 1.0f, 0.5f},
                      ImageCase{"WidthMono", ovra::EffectType::stereoWidth, 0.0f, 1.0f, 0.5f, 0.75f, 0.75f},
                      ImageCase{"WidthDouble", ovra::EffectType::stereoWidth, 2.0f, 1.0f, 0.5f, 1.25f, 0.25f}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
