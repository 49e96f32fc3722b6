/*
 * Runs the three-band deck equaliser from knob position to audio: the knob-to-decibel curve, the
 * level measured on rendered noise and sines, the length of a knob ramp and the absence of
 * allocation while knobs move. Each test that renders calls reset with a sample rate first,
 * because ramp lengths depend on it.
 */
#include "engine/DeckChannelEq.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

TEST(DeckChannelEq, KnobToGain)
{
    // The points fit two straight lines that meet at 0 dB: 48 dB per unit of knob below the centre
    // (0.25 gives -24 + 12 = -12) and 12 dB per unit above it (0.75 gives 3).
    const std::pair<float, float> cases[] = {
        {0.0f, -24.0f}, {0.25f, -12.0f}, {0.5f, 0.0f}, {0.75f, 3.0f}, {1.0f, 6.0f}};
    for (auto [knob, db] : cases)
        EXPECT_FLOAT_EQ(ovra::DeckChannelEq::knobToGainDb(knob), db) << knob;
}

TEST(DeckChannelEq, FlatKnobsStillFilterButChangeNothingAudible)
{
    ovra::DeckChannelEq eq;
    eq.reset(44100.0);
    juce::AudioBuffer<float> input(2, 4096), out;
    ovra::test::fillNoise(input, 2, 0.7f);
    out.makeCopyOf(input);
    eq.process(out, 4096);
    float maxDiff = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            maxDiff = std::max(maxDiff, std::fabs(out.getSample(ch, i) - input.getSample(ch, i)));
    EXPECT_LT(maxDiff, 1e-5f);
}

TEST(DeckChannelEq, KnobsMoveTheirBands)
{
    const double rate = 44100.0;
    const struct
    {
        int band;
        float knob;
        double frequency;
        double expectedDb;
    } cases[] = {
        {ovra::DeckChannelEq::low, 0.0f, 20.0, -24.0},
        {ovra::DeckChannelEq::high, 1.0f, 18000.0, 6.0},
        {ovra::DeckChannelEq::mid, 0.0f, 1000.0, -24.0},
    };
    for (const auto& c : cases)
    {
        ovra::DeckChannelEq eq;
        eq.reset(rate);
        eq.snapKnob(c.band, c.knob);
        juce::AudioBuffer<float> b(1, 44100);
        ovra::test::fillSine(b, c.frequency, rate, 0.1f);
        eq.process(b, 44100);
        // The first half second is skipped so the filters can settle. A sine of amplitude 0.1 has
        // an RMS of 0.1 / sqrt(2), so the ratio is the band's gain.
        const double db =
            ovra::test::dbOf(ovra::test::rmsOf(b.getReadPointer(0) + 22050, 22050) / (0.1 / std::sqrt(2.0)));
        EXPECT_NEAR(db, c.expectedDb, 1.0) << c.band;
        EXPECT_FLOAT_EQ(eq.designedGainDb(c.band), ovra::DeckChannelEq::knobToGainDb(c.knob));
    }
}

TEST(DeckChannelEq, KnobRampsOverTwentyFiveMilliseconds)
{
    ovra::DeckChannelEq eq;
    eq.reset(10000.0); // 250-sample ramps
    EXPECT_EQ(eq.knobRamp(0).length, 250);
    eq.setKnob(0, 1.0f);
    juce::AudioBuffer<float> b(2, 100);
    b.clear();
    eq.process(b, 100);
    // The knob starts at 0.5, so after 100 of 250 samples it stands at 0.5 + 0.5 * 100 / 250 =
    // 0.7.
    EXPECT_FLOAT_EQ(eq.knobRamp(0).current, 0.7f);
    eq.process(b, 100);
    eq.process(b, 100);
    EXPECT_FLOAT_EQ(eq.knobRamp(0).current, 1.0f);
}

TEST(DeckChannelEq, LongRunsWithMovingKnobsAllocateNothing)
{
    ovra::DeckChannelEq eq;
    eq.reset(48000.0);
    juce::AudioBuffer<float> b(2, 256);
    ovra::test::fillNoise(b, 8, 0.3f);
    int64_t count = 0;
    {
        ovra::test::AllocationCounter allocations;
        for (int block = 0; block < 20000; ++block)
        {
            eq.setKnob(block % 3, float(block % 101) / 100.0f);
            eq.process(b, 256);
        }
        count = allocations.count();
    }
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(std::isfinite(b.getSample(0, 255)));
}
