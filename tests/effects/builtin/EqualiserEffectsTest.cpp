/*
 * Measures two equalisers in two ways: by the level of a sine before and after processing, and by
 * computing the response of a filter section from its coefficients. The graphic equaliser is
 * checked band by band and near Nyquist. The other one also saturates, oversamples and blocks DC,
 * so its level tests choose an amplitude either small enough to stay on the straight part of the
 * curve or large enough to flatten against its limit.
 */
#include "effects/builtin/GraphicEqEffect.h"
#include "effects/builtin/Qor560EqEffect.h"

#include "support/BuiltinEffectRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using ovra::EffectType;
using ovra::test::BuiltinEffectRig;

namespace
{
// Compares RMS levels over the second half of a half-second sine, by which time the filters have
// settled. The rig keeps its state between calls. Pass a lower amplitude for an effect that
// saturates, or the curve lowers the measured gain.
double gainDbAt(BuiltinEffectRig& rig, double frequency, float amplitude = 0.1f)
{
    const auto in = rig.sine(frequency, amplitude, 0.5);
    const auto out = rig.run(in);
    const size_t from = in.size() / 2;
    return ovra::test::dbOf(ovra::test::tailRms(out, from) / ovra::test::tailRms(in, from));
}

// Computes the gain from the coefficients alone, with a0 taken as 1, so no audio or settling time
// is involved.
double sectionGainDb(const ovra::EqFilterBank::Section& s, double frequency, double rate)
{
    return ovra::test::biquadGainDb(s.b0, s.b1, s.b2, s.a1, s.a2, frequency, rate);
}
} // namespace

TEST(GraphicEqEffect, AllBandsFlatPassTheSignal)
{
    BuiltinEffectRig rig(EffectType::graphicEq);
    const auto in = rig.sine(440.0, 0.5f, 0.1);
    const auto out = rig.run(in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i], 1.0e-5f) << i;
}

TEST(GraphicEqEffect, APeakingBandAloneGivesItsGainAtItsCentre)
{
    for (const float gain : {12.0f, -12.0f})
    {
        BuiltinEffectRig rig(EffectType::graphicEq);
        // Band names count from 1, so band5 is index 4, centred on 1 kHz.
        rig.set("band5", gain);
        EXPECT_NEAR(gainDbAt(rig, 1000.0), gain, 0.15) << gain;
    }
}

TEST(GraphicEqEffect, TheHighShelfIsPulledToBelowNyquist)
{
    // The limit is 0.49 of the rate: 0.49 * 16000 = 7840 is below the band's 8000 Hz, while at 48
    // kHz the limit of 23520 leaves it alone.
    EXPECT_EQ(ovra::EqFilterBank::bandFrequency(7, 16000.0f), 7840.0f);
    EXPECT_EQ(ovra::EqFilterBank::bandFrequency(7, 48000.0f), 8000.0f);

    BuiltinEffectRig rig(EffectType::graphicEq, 16000.0, 256);
    rig.set("band8", 12.0f);
    // One silent block goes through first, so the sections are read as processing has left them.
    rig.run(std::vector<float>(256, 0.0f));
    auto& eq = dynamic_cast<ovra::GraphicEqEffect&>(*rig.effect);
    // A shelf is at half its gain at its own frequency.
    EXPECT_NEAR(sectionGainDb(eq.bank(0).section(7), 7840.0, 16000.0), 6.0, 0.05);
    EXPECT_NEAR(sectionGainDb(eq.bank(1).section(7), 7840.0, 16000.0), 6.0, 0.05);
}

TEST(GraphicEqEffect, AGainAtMinus100DbIsADeepCutNotSilence)
{
    // The amplitude is the square root of the linear gain: 12 dB gives 10^(12 / 40), about 1.995,
    // whose square 3.98 is 12 dB. At -100 dB the gain is taken as 1e-15, so the amplitude is about
    // 3.16e-8: tiny, but not zero.
    EXPECT_NEAR(ovra::eqBandAmplitude(-100.0f), std::sqrt(1.0e-15f), 1.0e-12f);
    EXPECT_NEAR(ovra::eqBandAmplitude(12.0f), std::pow(10.0f, 12.0f / 40.0f), 1.0e-5f);
}

TEST(Qor560EqEffect, BandwidthNarrowsWithGainTheSameForCutAndBoost)
{
    EXPECT_FLOAT_EQ(ovra::Qor560EqEffect::bandQ(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(ovra::Qor560EqEffect::bandQ(12.0f), 3.0f);
    EXPECT_FLOAT_EQ(ovra::Qor560EqEffect::bandQ(-12.0f), 3.0f);
    // Beyond 12 dB the Q stays at 3, and below, the saturation curve is flat beyond an input of 8
    // either way.
    EXPECT_FLOAT_EQ(ovra::Qor560EqEffect::bandQ(24.0f), 3.0f);
    EXPECT_FLOAT_EQ(ovra::Qor560EqEffect::saturate(100.0f), ovra::Qor560EqEffect::saturate(8.0f));
    EXPECT_FLOAT_EQ(ovra::Qor560EqEffect::saturate(-100.0f), ovra::Qor560EqEffect::saturate(-8.0f));
}

TEST(Qor560EqEffect, SmallSignalsPassAndLoudOnesSaturateTowardsTheLimit)
{
    BuiltinEffectRig rig(EffectType::qor560Eq);
    EXPECT_GT(rig.effect->getLatencySamples(), 0);
    EXPECT_NEAR(gainDbAt(rig, 1000.0, 0.02f), 0.0, 0.05) << "slope close to 1 near zero";

    // A sine driven far into the curve becomes close to a square wave of +-0.7692308 (the
    // oversampler's filters ring a little around its edges).
    const auto loud = rig.run(rig.sine(100.0, 20.0f, 0.25));
    const auto louder = rig.run(rig.sine(100.0, 200.0f, 0.25));
    const double rms = ovra::test::tailRms(loud, loud.size() / 2);
    // A square wave's RMS equals its level, so this approaches the limit of the curve as the
    // stronger drive steepens the crossings.
    const double louderRms = ovra::test::tailRms(louder, louder.size() / 2);
    EXPECT_GT(louderRms, rms);
    EXPECT_NEAR(louderRms, 0.7692308, 0.005);
    EXPECT_LT(ovra::test::tailPeak(louder, 0), 1.0f);
    EXPECT_NEAR(std::abs(ovra::Qor560EqEffect::saturate(8.0f)), 0.7692308f, 1.0e-4f);
}

TEST(Qor560EqEffect, ABoostedBandRaisesItsCentre)
{
    BuiltinEffectRig rig(EffectType::qor560Eq);
    rig.set("band4", 12.0f);
    // 0.01 boosted by 12 dB is about 0.04, still on the straight part of the curve, so the full
    // boost can be measured.
    EXPECT_NEAR(gainDbAt(rig, 500.0, 0.01f), 12.0, 0.2);
}

TEST(Qor560EqEffect, ConstantInputDecaysThroughTheDcBlocker)
{
    BuiltinEffectRig rig(EffectType::qor560Eq);
    const auto out = rig.run(std::vector<float>(48000, 0.1f));
    // After one second the constant must have dropped by at least 40 dB, from 0.1 to under 0.001.
    EXPECT_LT(std::abs(out.back()), 0.001f);
}

TEST(Qor560EqEffect, BeforePrepareItOnlyEqualisesWithoutLatency)
{
    auto effect = ovra::createEffect(EffectType::qor560Eq);
    EXPECT_EQ(effect->getLatencySamples(), 0);
    juce::AudioBuffer<float> buffer(2, 256);
    // An amplitude of 2 is far above the saturation limit of about 0.77, so a saturated output
    // could not match the input.
    ovra::test::fillSine(buffer, 300.0, 44100.0, 2.0f);
    juce::AudioBuffer<float> input;
    input.makeCopyOf(buffer);
    effect->process(buffer, 256, nullptr, nullptr);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(buffer.getSample(0, i), input.getSample(0, i), 1.0e-5f) << "flat bands, no saturation";
}

TEST(Qor560EqEffect, ABlockLongerThanPreparedLeavesTheRestUntouched)
{
    for (const int prepared : {64, 0})
    {
        auto effect = ovra::createEffect(EffectType::qor560Eq);
        effect->prepare(48000.0, prepared);
        juce::AudioBuffer<float> buffer(2, 128);
        buffer.clear();
        for (int i = 0; i < 128; ++i)
            buffer.setSample(0, i, 0.25f);
        effect->process(buffer, 128, nullptr, nullptr);
        // Preparing for 0 samples still leaves room for one, so the untouched part starts at index
        // 1 in that case and at 64 in the other.
        const int processed = std::max(prepared, 1);
        for (int i = processed; i < 128; ++i)
            ASSERT_EQ(buffer.getSample(0, i), 0.25f) << prepared << " " << i;
    }
}
