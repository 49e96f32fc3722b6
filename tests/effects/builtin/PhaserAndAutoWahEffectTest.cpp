/*
 * Checks where the phaser and auto-wah put their filter frequency, using the value each effect
 * reports after a block, and then what the filters do to the sound. The last test leaves the
 * effects aside and calls the LFO helper directly, to cover how the rate knob, sync choice and
 * transport combine into a phase step per sample.
 */
#include "effects/builtin/AutoWahEffect.h"
#include "effects/builtin/LfoRate.h"
#include "effects/builtin/PhaserEffect.h"

#include "support/BuiltinEffectRig.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

TEST(PhaserEffect, CentreKeyAndFullDepthReachTwoOctavesUpHeldBelowNyquist)
{
    struct Case
    {
        double rate;
        float expectedTop;
    };
    for (const auto& c : { Case{ 44100.0, 8000.0f }, Case{ 16000.0, 7840.0f } })
    {
        SCOPED_TRACE(c.rate);
        BuiltinEffectRig rig(EffectType::phaser, c.rate, 64);
        rig.set("centre", 2000.0f);
        rig.set("depth", 100.0f);
        rig.set("rate", 1.0f);
        auto& phaser = static_cast<ovra::PhaserEffect&>(*rig.effect);
        float top = 0.0f;
        std::vector<float> block(64, 0.1f);
        // Just over one second of blocks, so a 1 Hz sweep passes its highest point: 690 blocks at
        // 44.1 kHz are 44160 samples.
        for (int b = 0; b < int(c.rate / 64) + 1; ++b)
        {
            rig.run(block);
            // The reading is capped at 0.49 of the rate before it counts. Two octaves above 2000
            // Hz is 8000, which the cap lowers to 7840 at 16 kHz.
            top = std::max(top, std::min(phaser.lastFrequency(), float(0.49 * c.rate)));
        }
        // The frequency is read once per block, so the exact peak can fall between readings; the
        // tolerance of 0.2 % covers that.
        EXPECT_NEAR(top, c.expectedTop, c.expectedTop * 0.002f);
    }
    BuiltinEffectRig rig(EffectType::phaser);
    rig.set("centre", 1500.0f);
    rig.set("depth", 0.0f);
    rig.run({ 0.0f });
    EXPECT_FLOAT_EQ(static_cast<ovra::PhaserEffect&>(*rig.effect).lastFrequency(), 1500.0f);
}

TEST(PhaserEffect, DepthZeroIsTheHalfMixOfInputAndAllPassAndFeedbackStaysBounded)
{
    BuiltinEffectRig rig(EffectType::phaser, 48000.0, 256);
    rig.set("depth", 0.0f);
    rig.set("feedback", 0.0f);
    rig.set("stages", 0.0f);
    rig.set("centre", 1000.0f);
    const float t = std::tan(float(juce::MathConstants<double>::pi) * 1000.0f / 48000.0f);
    // The coefficient of a first-order all-pass with its corner at 1 kHz, about -0.877. Its square
    // is 0.769, so the first output sample is (1 + 0.769) / 2, about 0.885.
    const float a = (t - 1.0f) / (t + 1.0f);
    const auto out = rig.run({ 1.0f, 0.0f });
    // Two stages: the impulse response of the all-pass pair starts at a^2.
    EXPECT_NEAR(out[0], (1.0f + a * a) * 0.5f, 1.0e-6f);

    BuiltinEffectRig loud(EffectType::phaser, 48000.0, 256);
    loud.set("feedback", 95.0f);
    loud.set("stages", 3.0f);
    auto x = loud.sine(500.0, 1.0f, 1.0);
    x[10] = std::numeric_limits<float>::quiet_NaN();
    const auto y = loud.run(x);
    // Checked from the sample right after the NaN: with 95 % feedback a NaN kept in the filter
    // state would never leave it.
    for (size_t i = 11; i < y.size(); ++i)
        ASSERT_TRUE(std::isfinite(y[i]) && std::abs(y[i]) < 8.0f) << i;
}

TEST(AutoWahEffect, EnvelopeOfAFullScaleInputLiftsSixHundredHertzTwoAndAHalfOctaves)
{
    BuiltinEffectRig rig(EffectType::autoWah, 44100.0, 512);
    rig.set("mode", 1.0f);
    rig.set("sensitivity", 100.0f);
    rig.set("depth", 100.0f);
    rig.set("centre", 600.0f);
    auto& wah = static_cast<ovra::AutoWahEffect&>(*rig.effect);
    // A tenth of a second at full scale, time for the envelope to rise to its top.
    rig.run(std::vector<float>(4410, 1.0f));
    // 600 * 2^2.5 is about 3394.
    EXPECT_NEAR(wah.lastFrequency(), 3394.0f, 1.0f);

    rig.set("sensitivity", 0.0f);
    rig.run(std::vector<float>(512, 1.0f));
    // With no sensitivity the envelope moves nothing, so the frequency is back at the centre.
    EXPECT_FLOAT_EQ(wah.lastFrequency(), 600.0f);
    // In envelope mode the LFO's rate has no use and is disabled, while the sensitivity is
    // enabled.
    EXPECT_FALSE(rig.effect->isParameterEnabled(ovra::AutoWahEffect::rateParam));
    EXPECT_TRUE(rig.effect->isParameterEnabled(ovra::AutoWahEffect::sensitivityParam));
}

TEST(AutoWahEffect, StaticBandPassHasUnitGainAtTheCentre)
{
    BuiltinEffectRig rig(EffectType::autoWah, 48000.0, 512);
    rig.set("depth", 0.0f);
    rig.set("centre", 1000.0f);
    const auto atCentre = rig.run(rig.sine(1000.0, 0.5f, 0.5));
    EXPECT_NEAR(ovra::test::tailPeak(atCentre, 12000), 0.5f, 0.01f);
    rig.set("depth", 0.0f);
    const auto far = rig.run(rig.sine(8000.0, 0.5f, 0.5));
    // 8 kHz is three octaves above the centre, where less than a fifth of the input's 0.5 may
    // remain.
    EXPECT_LT(ovra::test::tailPeak(far, 12000), 0.1f);
}

// The modulation effects' LFO runs at the rate knob's value, or with a sync choice on and a
// transport at the tempo's note length; the choice is read as its rounded, clamped index.
TEST(ModulationLfo, ABlockRunsAtTheFreeRateOrTheSyncedNoteLength)
{
    namespace fx = ovra::effectmath;
    const ovra::EffectTransportInfo at120{120.0, 0.0, true};
    struct Case
    {
        float rate, rawSync;
        const ovra::EffectTransportInfo* transport;
        double expectedHz;
    };
    // The knob's 3 Hz differs from every synced result, 0.5, 2 and 6 Hz at 120 bpm, so a case that
    // took the wrong source would fail.
    for (const auto& c : {Case{3.0f, 0.0f, &at120, 3.0},           // sync off: the knob
                          Case{3.0f, 1.0f, nullptr, 3.0},          // no transport: the knob
                          Case{3.0f, 1.0f, &at120, 120.0 / 240.0}, // 1/1 at 120 bpm
                          Case{3.0f, 2.6f, &at120, 120.0 / 60.0},  // rounds to the third, 1/4
                          Case{3.0f, 9.0f, &at120, 120.0 / 20.0},  // clamps to the fifth, 1/8t
                          Case{-1.0f, 0.0f, nullptr, 0.001}})      // the free rate's floor
    {
        fx::LfoPhase lfo;
        // A start away from zero, so that a reset at the beginning of the block would show.
        lfo.phase = 0.25f;
        fx::beginSyncedLfoBlock(lfo, c.rate, c.rawSync, c.transport, 48000.0);
        // The increment is in cycles per sample: 2 Hz at 48 kHz is 2 / 48000, about 0.0000417.
        EXPECT_FLOAT_EQ(lfo.increment, static_cast<float>(c.expectedHz / 48000.0))
            << c.rate << "/" << c.rawSync;
        EXPECT_EQ(lfo.phase, 0.25f) << "the phase runs on across blocks";
    }
}
