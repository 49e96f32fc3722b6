/*
 * Tests the input gain stage one effect at a time, by switching the other effects off and feeding
 * values whose result can be worked out by hand. Whole-buffer tests go through process on a stage
 * from freshForRate; the saturation and slew tests call processSample directly with their own
 * parameters and channel state. That state carries the slew position from sample to sample, so a
 * test that needs a clean start makes a new one.
 */
#include "dsp/InputGainStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace ovra
{
namespace
{

// Leaves gain and rails as the remaining effects. Mode and level compensation keep their defaults,
// and tests that need other values set them afterwards.
InputGainStage allSwitchesOff(double rate = 26040.0)
{
    auto stage = InputGainStage::freshForRate(rate);
    stage.saturation = stage.slew = stage.noise = stage.droop = stage.phaseInversion = false;
    return stage;
}

float runOne(InputGainStage& stage, float x)
{
    juce::AudioBuffer<float> buffer(1, 1);
    buffer.setSample(0, 0, x);
    stage.process(buffer);
    return buffer.getSample(0, 0);
}

TEST(InputGainStageTest, TransparentAtUnityGainUpToTheRails)
{
    auto stage = allSwitchesOff();
    juce::AudioBuffer<float> buffer(1, 5);
    const float inputs[] = {0.3f, -5.75f, 5.75f, 6.0f, -9.0f};
    for (int n = 0; n < 5; ++n)
        buffer.setSample(0, n, inputs[n]);
    stage.process(buffer);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 0), 0.3f);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 1), -5.75f);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 2), 5.75f);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 3), 5.75f);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 4), -5.75f);
}

// Mode 2 without compensation multiplies by 200 in all: 0.01 becomes 2.0, and 0.06 would become 12
// but stops at the 11.5 rail.
TEST(InputGainStageTest, FortyDecibelsWithoutCompensationScalesAndClips)
{
    auto stage = allSwitchesOff();
    stage.mode = 2;
    stage.compensateLevel = false;
    EXPECT_FLOAT_EQ(runOne(stage, 0.01f), 2.0f);
    auto again = allSwitchesOff();
    again.mode = 2;
    again.compensateLevel = false;
    EXPECT_FLOAT_EQ(runOne(again, 0.06f), 11.5f);
}

TEST(InputGainStageTest, PhaseInversionLatchesToThePositiveRail)
{
    auto stage = allSwitchesOff();
    stage.mode = 2;
    stage.compensateLevel = false;
    stage.phaseInversion = true;
    juce::AudioBuffer<float> buffer(1, 5);
    const float inputs[] = {-0.05f, 0.0f, -0.0375f, 0.01f, -0.03f};
    for (int n = 0; n < 5; ++n)
        buffer.setSample(0, n, inputs[n]);
    stage.process(buffer);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 0), 11.5f); // scaled -10: latches
    EXPECT_FLOAT_EQ(buffer.getSample(0, 1), 0.0f);  // scaled 0 is above -7.5: released
    EXPECT_FLOAT_EQ(buffer.getSample(0, 2), -7.5f); // not latched now, between the thresholds
    EXPECT_FLOAT_EQ(buffer.getSample(0, 3), 2.0f);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 4), -6.0f);

    // The same scaled -7.5 that passed above now follows a latching sample and gives 11.5, so the
    // output depends on history. Release needs a value strictly above -7.5.
    auto pinned = allSwitchesOff();
    pinned.mode = 2;
    pinned.compensateLevel = false;
    pinned.phaseInversion = true;
    juce::AudioBuffer<float> held(1, 3);
    held.setSample(0, 0, -0.05f);
    held.setSample(0, 1, -0.0375f); // stays pinned while latched
    held.setSample(0, 2, -0.03f);   // scaled -6 > -7.5 releases
    pinned.process(held);
    EXPECT_FLOAT_EQ(held.getSample(0, 1), 11.5f);
    EXPECT_FLOAT_EQ(held.getSample(0, 2), -6.0f);
}

TEST(InputGainStageTest, SaturationApproachesTheKneesSmoothly)
{
    InputStageParams params;
    params.slew = params.noise = params.droop = params.phaseInversion = false;
    InputStageChannelState state;
    // The positive knee is at 10.15, and beyond it the excess e adds 1 - exp(-e). An input of 20
    // has an excess of 9.85 and lands just under 11.15. The negative side settles near -11.5, so
    // the curve is not symmetric.
    EXPECT_NEAR(InputGainStage::processSample(state, params, 20.0f, 1e9f, 1.0f),
                10.15f + 1.0f - std::exp(-9.85f), 1e-5);
    InputStageChannelState other;
    EXPECT_NEAR(InputGainStage::processSample(other, params, -20.0f, 1e9f, 1.0f), -11.5f, 1e-3);
    InputStageChannelState linear;
    EXPECT_FLOAT_EQ(InputGainStage::processSample(linear, params, 3.0f, 1e9f, 1.0f), 3.0f);
}

TEST(InputGainStageTest, SlewLimitFollowsTheRate)
{
    auto stage = InputGainStage::freshForRate(26040.0);
    EXPECT_NEAR(stage.slewLimit, 499.2, 0.05);

    InputStageParams params;
    params.saturation = params.noise = params.droop = false;
    InputStageChannelState state;
    // The limit is the largest change per sample. Going from rest towards 10 with a limit of 4,
    // the first call reaches 4 and the second, on the same state, 8.
    EXPECT_FLOAT_EQ(InputGainStage::processSample(state, params, 10.0f, 4.0f, 1.0f), 4.0f);
    EXPECT_FLOAT_EQ(InputGainStage::processSample(state, params, 10.0f, 4.0f, 1.0f), 8.0f);
}

TEST(InputGainStageTest, NoiseComesFromTheChannelSeedsAndRepeats)
{
    auto runSilence = []
    {
        auto stage = InputGainStage::freshForRate(44100.0);
        stage.saturation = stage.slew = stage.droop = false;
        stage.compensateLevel = false;
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        stage.process(buffer);
        return buffer;
    };
    const auto first = runSilence();
    const auto second = runSilence();

    // First sample of channel 0 from seed 42.
    const uint32_t seed = 42u * 1103515245u + 12345u;
    // The multiplication above wraps at 32 bits by design of unsigned arithmetic. The low 31 bits
    // are then scaled to the range 0 to 1 and stretched to -1 to 1.
    const float w = 2.0f * static_cast<float>(seed & 0x7FFFFFFFu) * (1.0f / 2147483648.0f) - 1.0f;
    // The low-pass starts from zero, so its first value is just the new noise sample times 0.02.
    const float lowPass = w * 0.02f;
    EXPECT_FLOAT_EQ(first.getSample(0, 0), 1.0f * 2e-7f * (lowPass * 0.5f + w));
    EXPECT_NE(first.getSample(0, 0), first.getSample(1, 0));
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(0, std::memcmp(first.getReadPointer(ch), second.getReadPointer(ch), 64 * sizeof(float)));
}

// The 9.0 input is above the rail, so a channel that passes the model shows 5.75 and one that is
// skipped keeps 9.0.
TEST(InputGainStageTest, OnlyTheFirstTwoChannelsPassTheModel)
{
    auto stage = allSwitchesOff();
    juce::AudioBuffer<float> buffer(4, 2);
    for (int ch = 0; ch < 4; ++ch)
        buffer.setSample(ch, 0, 9.0f);
    stage.process(buffer);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 0), 5.75f);
    EXPECT_FLOAT_EQ(buffer.getSample(1, 0), 5.75f);
    EXPECT_FLOAT_EQ(buffer.getSample(2, 0), 9.0f);
    EXPECT_FLOAT_EQ(buffer.getSample(3, 0), 9.0f);
}

} // namespace
} // namespace ovra
