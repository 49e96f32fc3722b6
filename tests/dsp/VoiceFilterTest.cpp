/*
 * Tests the two parts of the voice filter and then the whole. Ssm2044Filter is a stereo filter
 * with its own cutoff envelope, started by startNote and advanced by process; ChebyshevStage is a
 * mono output stage set by preset and brightness. VoiceFilter must equal the first followed by one
 * stage per channel. The last test holds processPair, which runs two stages over blocks in place,
 * to the results of single samples.
 */
#include "dsp/VoiceFilter.h"
#include "dsp/ChebyshevStage.h"
#include "dsp/Ssm2044Filter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ovra
{
namespace
{

// At 26040 Hz, 130 samples are about 5 ms and 7812 are 300 ms.
TEST(Ssm2044FilterTest, EnvelopeLengthsFollowTheRate)
{
    Ssm2044Filter filter;
    filter.prepare(26040.0f);
    EXPECT_EQ(filter.attackLength(), 130);
    EXPECT_EQ(filter.decayLength(), 7812);
}

TEST(Ssm2044FilterTest, BypassPassesBothChannels)
{
    Ssm2044Filter filter;
    filter.prepare(26040.0f);
    filter.startNote(true, 500.0f, 5.0f, 50.0f);
    float l = 0.0f, r = 0.0f;
    filter.process(0.25f, -0.75f, l, r);
    EXPECT_EQ(l, 0.25f);
    EXPECT_EQ(r, -0.75f);
    EXPECT_EQ(filter.envelopePhase(), 1); // the envelope does not advance while bypassed
}

// The cutoff is held at 0.45 of the rate, here 11718 Hz, although the note asks for 30000.
// lastCutoff reports what the latest process call used, so a sample has to run before it is read.
TEST(Ssm2044FilterTest, CutoffIsLimitedAndEnvelopeReturnsToBase)
{
    Ssm2044Filter filter;
    filter.prepare(26040.0f);
    filter.startNote(false, 30000.0f, 1.0f, 0.0f);
    float l = 0.0f, r = 0.0f;
    filter.process(0.1f, 0.1f, l, r);
    EXPECT_FLOAT_EQ(filter.lastCutoff(), 0.45f * 26040.0f);

    filter.startNote(false, 400.0f, 1.0f, 100.0f);
    float peak = 0.0f;
    // 131 samples cover the attack of 130 and one more, so the peak is caught. The 8000 after it
    // outlast the decay of 7812, which brings the phase to 0 and the cutoff back to the base.
    for (int i = 0; i < 131; ++i)
    {
        filter.process(0.0f, 0.0f, l, r);
        peak = std::max(peak, filter.lastCutoff());
    }
    EXPECT_GT(peak, 400.0f * 16.0f);
    for (int i = 0; i < 8000; ++i)
        filter.process(0.0f, 0.0f, l, r);
    EXPECT_EQ(filter.envelopePhase(), 0);
    EXPECT_FLOAT_EQ(filter.lastCutoff(), 400.0f);
}

// The limits shown are 20 Hz as the lowest cutoff, 1 to 20 for resonance and 0 to 100 for the
// envelope amount.
TEST(Ssm2044FilterTest, ParametersAreClamped)
{
    Ssm2044Filter filter;
    filter.setParameters(false, 5.0f, 50.0f, 150.0f);
    EXPECT_EQ(filter.baseCutoff(), 20.0f);
    EXPECT_EQ(filter.resonance(), 20.0f);
    EXPECT_EQ(filter.envAmount(), 100.0f);
    filter.setParameters(false, 1000.0f, 0.0f, -3.0f);
    EXPECT_EQ(filter.resonance(), 1.0f);
    EXPECT_EQ(filter.envAmount(), 0.0f);
}

TEST(Ssm2044FilterTest, NonFiniteInputResetsToSilenceAndRecovers)
{
    Ssm2044Filter filter;
    filter.prepare(26040.0f);
    filter.startNote(false, 2000.0f, 5.0f, 0.0f);
    float l = 0.0f, r = 0.0f;
    filter.process(std::numeric_limits<float>::infinity(), std::nanf(""), l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
    // Had a NaN stayed in the filter state, each later output would be NaN too. Settling at the
    // input level times outputGain shows that the state was cleared.
    for (int i = 0; i < 2000; ++i)
        filter.process(0.5f, 0.5f, l, r);
    EXPECT_TRUE(std::isfinite(l));
    EXPECT_NEAR(l, 0.5f * Ssm2044Filter::outputGain, 1e-3f);
}

// Brightness keeps to 0.5 to 1.6. A NaN has no nearest limit and becomes 1.0.
TEST(ChebyshevStageTest, BrightnessIsSanitisedAndClamped)
{
    ChebyshevStage stage;
    stage.setBrightness(std::nan(""));
    EXPECT_EQ(stage.brightness(), 1.0);
    stage.setBrightness(0.2);
    EXPECT_EQ(stage.brightness(), 0.5);
    stage.setBrightness(3.0);
    EXPECT_EQ(stage.brightness(), 1.6);
}

// Preset 5 leaves the coefficients of preset 2 in place, whereas 0 switches the stage off and
// samples pass through unchanged.
TEST(ChebyshevStageTest, UnknownPresetKeepsTheDesignAndZeroDisables)
{
    ChebyshevStage stage;
    stage.prepare(26040.0);
    stage.setPreset(2);
    const float b0 = stage.section(0).b0;
    stage.setPreset(5);
    EXPECT_EQ(stage.section(0).b0, b0);
    stage.setPreset(0);
    EXPECT_FALSE(stage.isEnabled());
    EXPECT_EQ(stage.processSample(0.3f), 0.3f);
}

class ChebyshevPresetTest : public ::testing::TestWithParam<int>
{
};

// Each preset has unity gain at DC for brightness 1.0, so changing presets does not shift the
// level of a steady signal. 20000 samples give the stage time to settle.
TEST_P(ChebyshevPresetTest, DcSettlesAtTheSameLevel)
{
    ChebyshevStage stage;
    stage.prepare(26040.0);
    stage.setPreset(GetParam());
    stage.setBrightness(1.0);
    float y = 0.0f;
    for (int i = 0; i < 20000; ++i)
        y = stage.processSample(0.4f);
    EXPECT_NEAR(y, 0.4f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Presets, ChebyshevPresetTest, ::testing::Values(1, 2, 3, 4));

TEST(VoiceFilterTest, RunsTheSsm2044FilterThenEachOutputStage)
{
    VoiceFilter voice;
    voice.prepare(26040.0);
    // The last two arguments are the preset and the brightness, set on the reference stages below.
    voice.startNote(false, 3000.0f, 4.0f, 30.0f, 3, 1.2);

    Ssm2044Filter ssm;
    ssm.prepare(26040.0f);
    ssm.startNote(false, 3000.0f, 4.0f, 30.0f);
    ChebyshevStage left, right;
    left.prepare(26040.0);
    right.prepare(26040.0);
    for (auto* s : {&left, &right})
    {
        s->setPreset(3);
        s->setBrightness(1.2);
    }

    for (int i = 0; i < 3000; ++i)
    {
        const float inL = std::sin(0.05f * static_cast<float>(i));
        const float inR = std::cos(0.11f * static_cast<float>(i));
        float l = 0.0f, r = 0.0f, el = 0.0f, er = 0.0f;
        voice.process(inL, inR, l, r);
        ssm.process(inL, inR, el, er);
        // The stages keep state, so each must advance exactly once per sample; the macro evaluates
        // its arguments once. ASSERT stops at the first difference, as later samples would differ
        // as a consequence.
        ASSERT_EQ(l, left.processSample(el));
        ASSERT_EQ(r, right.processSample(er));
    }
}

} // namespace
// processPair runs two enabled stages side by side: each channel gives exactly the bits of
// its own stage sample by sample, also with non-finite, huge and tiny input, for every
// preset, different brightness per side, and with one side switched off.
TEST(ChebyshevStageTest, PairMatchesEachStageBitForBit)
{
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 3.0e38f, 1.0e-40f, -0.0f};
    std::vector<float> leftInput(2000), rightInput(2000);
    for (size_t i = 0; i < leftInput.size(); ++i)
    {
        leftInput[i] = 0.7f * std::sin(0.09f * static_cast<float>(i));
        rightInput[i] = 0.5f * std::cos(0.4f * static_cast<float>(i));
        // The left side gets NaN at sample 5, infinity at 136 and so on through the list; the
        // right side starts with 3.0e38 at 70. The two never hit the same sample, so a value
        // leaking into the other channel would show.
        if (i % 131 == 5)
            leftInput[i] = specials[(i / 131) % std::size(specials)];
        if (i % 149 == 70)
            rightInput[i] = specials[(i / 149 + 3) % std::size(specials)];
    }
    for (int preset = 1; preset <= ChebyshevStage::numPresets; ++preset)
        for (const int rightPreset : {preset, 0})
        {
            ChebyshevStage singleLeft, singleRight, pairLeft, pairRight;
            for (auto* stage : {&singleLeft, &singleRight, &pairLeft, &pairRight})
                stage->prepare(44100.0);
            for (auto* stage : {&singleLeft, &pairLeft})
            {
                stage->setPreset(preset);
                stage->setBrightness(0.8);
            }
            for (auto* stage : {&singleRight, &pairRight})
            {
                stage->setPreset(rightPreset);
                stage->setBrightness(1.3);
            }
            std::vector<float> left = leftInput, right = rightInput;
            // 2000 samples make 31 blocks of 64 and a last one of 16, so a shorter block is
            // covered too.
            for (size_t at = 0; at < left.size(); at += 64)
                ChebyshevStage::processPair(pairLeft, pairRight, left.data() + at, right.data() + at,
                                            static_cast<int>(std::min<size_t>(64, left.size() - at)));
            for (size_t i = 0; i < left.size(); ++i)
            {
                // The bits are compared because NaN is unequal to itself and -0.0 equals 0.0 as
                // floats. The single stage reads the untouched input, since processPair has
                // overwritten its copy.
                ASSERT_EQ(std::bit_cast<uint32_t>(left[i]),
                          std::bit_cast<uint32_t>(singleLeft.processSample(leftInput[i])))
                    << preset << ", " << i;
                ASSERT_EQ(std::bit_cast<uint32_t>(right[i]),
                          std::bit_cast<uint32_t>(singleRight.processSample(rightInput[i])))
                    << preset << ", " << i;
            }
        }
}
} // namespace ovra
