/*
 * Covers the settings and the voicing filters without an engine around them. Applying a setting
 * changes a plain settings struct and returns flags that tell the caller which follow-up work is
 * due, so the tests check both the stored value and the flags. The filter tests check designs by
 * their computed response, then run audio through them to cover state clearing, recovery from bad
 * samples and block-size independence.
 */
#include "engine/EngineSettings.h"
#include "engine/VoicingFilters.h"

#include "model/Identifiers.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Works out the gain from the coefficients alone, so no audio is rendered and the filter's state
// plays no part.
double gainDb(const ovra::Biquad& f, double frequency, double rate)
{
    return ovra::test::biquadGainDb(f.c.b0, f.c.b1, f.c.b2, f.c.a1, f.c.a2, frequency, rate);
}
} // namespace

TEST(EngineSettings, NumericSettingsAreClamped)
{
    const struct
    {
        juce::Identifier key;
        juce::var value;
        double expected;
    } cases[] = {
        {ovra::ids::engineBitDepth, 5, 6},
        {ovra::ids::engineBitDepth, -1, 6},
        {ovra::ids::engineBitDepth, 25, 24},
        {ovra::ids::engineBitDepth, 16, 16},
        {ovra::ids::sp1200SampleRate, 7000, 8000},
        {ovra::ids::sp1200SampleRate, 50000, 48000},
        {ovra::ids::sp1200SampleRate, 26040, 26040},
        {ovra::ids::loopRepeats, 0, 1},
        {ovra::ids::loopRepeats, 20, 16},
        {ovra::ids::loopRepeats, -4, 1},
        {ovra::ids::sp1200Mode, -3, 0},
        {ovra::ids::sp1200Mode, 5, 2},
        {ovra::ids::previewGain, 1.5, 1.0},
        {ovra::ids::previewGain, -0.5, 0.0},
        {ovra::ids::previewGain, 0.25, 0.25},
    };
    for (const auto& c : cases)
    {
        // Each row starts from default settings, so no result depends on the row before it.
        ovra::EngineSettings s;
        const auto fx = ovra::applyEngineSetting(s, c.key, c.value);
        EXPECT_TRUE(fx.known);
        double stored = 0;
        // Picks the field that belongs to the key. The last branch takes every remaining key as
        // the preview gain, so a row for another setting needs its own branch or it is compared
        // with the wrong field.
        if (c.key == ovra::ids::engineBitDepth)
            stored = s.bitDepth;
        else if (c.key == ovra::ids::sp1200SampleRate)
            stored = s.machineRate;
        else if (c.key == ovra::ids::loopRepeats)
            stored = s.loopRepeats;
        else if (c.key == ovra::ids::sp1200Mode)
            stored = s.machineMode;
        else
            stored = s.previewGain;
        EXPECT_DOUBLE_EQ(stored, c.expected) << c.key.toString() << " " << c.value.toString();
    }
}

TEST(EngineSettings, TwelveBitPathFollowsStageAndDepth)
{
    ovra::EngineSettings s;
    // Both flags are on by default, so the defaults already describe a 12-bit depth with the
    // output stage and the zipper enabled.
    EXPECT_TRUE(s.twelveBitPath.dacInl);
    EXPECT_TRUE(s.twelveBitPath.vcaZipper);

    auto fx = ovra::applyEngineSetting(s, ovra::ids::engineBitDepth, 16);
    EXPECT_TRUE(fx.twelveBitPathChanged);
    EXPECT_FALSE(s.twelveBitPath.dacInl);
    EXPECT_FALSE(s.twelveBitPath.vcaZipper);

    ovra::applyEngineSetting(s, ovra::ids::engineBitDepth, 12);
    ovra::applyEngineSetting(s, ovra::ids::outputVcaZipperEnabled, false);
    EXPECT_TRUE(s.twelveBitPath.dacInl);
    EXPECT_FALSE(s.twelveBitPath.vcaZipper);

    ovra::applyEngineSetting(s, ovra::ids::outputStageEnabled, false);
    EXPECT_FALSE(s.twelveBitPath.dacInl);
    EXPECT_FALSE(s.twelveBitPath.vcaZipper);
    // Turning the stage back on restores the DAC flag but not the zipper, whose own switch has
    // been off since the earlier step. The flags are derived from the switches and do not
    // overwrite them.
    ovra::applyEngineSetting(s, ovra::ids::outputStageEnabled, true);
    EXPECT_TRUE(s.twelveBitPath.dacInl);
    EXPECT_FALSE(s.twelveBitPath.vcaZipper);
}

TEST(EngineSettings, InputStageSwitchesAndFollowUps)
{
    ovra::EngineSettings s;
    EXPECT_FALSE(s.inputStage.values[5]); // phase inversion starts off
    auto fx = ovra::applyEngineSetting(s, ovra::ids::clockBleedEnabled, false);
    EXPECT_TRUE(fx.converterStageChanged);
    // The switches are kept in an array and found by position, so a change in their order has to
    // be matched here and at index 5 above.
    EXPECT_FALSE(s.inputStage.values[13]);

    fx = ovra::applyEngineSetting(s, ovra::ids::sp1200Mode, 1);
    EXPECT_TRUE(fx.machineModeTurnedOn);
    fx = ovra::applyEngineSetting(s, ovra::ids::sp1200Mode, 2);
    // The flag marks only the step from no machine mode into one. Going from mode 1 to mode 2
    // stays within machine modes and does not raise it.
    EXPECT_FALSE(fx.machineModeTurnedOn);

    fx = ovra::applyEngineSetting(s, ovra::ids::dcRemovalEnabled, false);
    EXPECT_TRUE(fx.conditioningChanged);
    EXPECT_FALSE(s.dcRemoval);

    fx = ovra::applyEngineSetting(s, ovra::ids::outputPresenceDipEnabled, false);
    EXPECT_TRUE(fx.presenceDipSwitch);
    // The stored value must stay as it was, because the voicing switch compares old and new to
    // spot a change from off to on. Were it stored here already, that change would be missed and
    // the filters would keep old state.
    EXPECT_TRUE(s.output.presenceDip); // stored by the voicing switch, after clearing

    EXPECT_FALSE(ovra::applyEngineSetting(s, juce::Identifier("somethingElse"), 1).known);
}

TEST(VoicingFilters, DesignsSitAtTheirFrequencies)
{
    ovra::FilterPair shelf, dip;
    ovra::designLowMidShelf(shelf, 26040.0);
    ovra::designPresenceDip(dip, 26040.0);
    EXPECT_NEAR(gainDb(shelf.left, 10.0, 26040.0), 0.65, 0.01);   // full shelf gain below
    EXPECT_NEAR(gainDb(shelf.left, 12000.0, 26040.0), 0.0, 0.05); // none far above
    EXPECT_NEAR(gainDb(dip.left, 10000.0, 26040.0), -2.2, 0.01);  // the dip's centre
    EXPECT_NEAR(gainDb(dip.right, 1000.0, 26040.0), 0.0, 0.05);

    // At 8000 Hz the dip's centre is limited to 3920 Hz; the shelf stays at 1346 Hz.
    ovra::designPresenceDip(dip, 8000.0);
    // 3920 is 0.49 * 8000, just below the 4000 Hz that this rate can carry. At 26040 Hz the same
    // limit would be about 12760, so the 10000 Hz centre is untouched there.
    EXPECT_NEAR(gainDb(dip.left, 3920.0, 8000.0), -2.2, 0.01);
    ovra::FilterPair shelf8k;
    ovra::designLowMidShelf(shelf8k, 8000.0);
    EXPECT_NEAR(gainDb(shelf8k.left, 1346.0, 8000.0), gainDb(shelf.left, 1346.0, 26040.0), 0.05);

    // Rate 0 designs for 26040 Hz.
    ovra::FilterPair zero;
    ovra::designPresenceDip(zero, 0.0);
    ovra::FilterPair at26040;
    ovra::designPresenceDip(at26040, 26040.0);
    // Exact equality is fair here, since both designs run the same arithmetic on the same rate.
    EXPECT_EQ(zero.left.c.b0, at26040.left.c.b0);
    EXPECT_EQ(zero.left.c.a2, at26040.left.c.a2);
}

TEST(VoicingFilters, SwitchingOnClearsStatesOnce)
{
    ovra::VoicingFilterBank bank;
    bank.design(26040.0);
    // The on/off flag belongs to the caller and is passed by reference; the bank reads it as the
    // old state and then updates it.
    bool presenceOn = true;
    auto dirty = [&]
    {
        for (auto& pair : bank.presenceDip)
            pair.left.s1 = pair.right.s2 = 0.5f;
    };
    auto isClear = [&]
    {
        for (auto& pair : bank.presenceDip)
            if (pair.left.s1 != 0.0f || pair.right.s2 != 0.0f)
                return false;
        return true;
    };

    dirty();
    bank.setPresenceDipEnabled(presenceOn, true); // already on: untouched
    EXPECT_FALSE(isClear());
    bank.setPresenceDipEnabled(presenceOn, false);
    EXPECT_FALSE(presenceOn);
    EXPECT_FALSE(isClear());
    bank.setPresenceDipEnabled(presenceOn, true);
    EXPECT_TRUE(presenceOn);
    EXPECT_TRUE(isClear());
    dirty();
    bank.setPresenceDipEnabled(presenceOn, true); // second "on": no second clear
    EXPECT_FALSE(isClear());
}

TEST(VoicingFilters, BadSamplesResetTheChannelAndBecomeSilence)
{
    ovra::FilterPair pair;
    ovra::designLowMidShelf(pair, 26040.0);
    juce::AudioBuffer<float> b(2, 8);
    b.clear();
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(b.getWritePointer(ch), 0.5f, 8);
    // The bad samples sit at different places in the two channels, so each channel has to recover
    // by itself. In a recursive filter a single NaN left in the state would spoil all later
    // output.
    b.setSample(0, 3, std::numeric_limits<float>::quiet_NaN());
    b.setSample(1, 5, std::numeric_limits<float>::infinity());
    ovra::processFilterPair(pair, b, 8);
    EXPECT_EQ(b.getSample(0, 3), 0.0f);
    EXPECT_EQ(b.getSample(1, 5), 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(std::isfinite(b.getSample(ch, i)));
    // After the reset the filter restarts as if fresh.
    ovra::FilterPair fresh;
    ovra::designLowMidShelf(fresh, 26040.0);
    // Sample 4 is the first one after the NaN at 3. With cleared states it must equal a new
    // filter's first output for the same 0.5 input, bit for bit.
    EXPECT_EQ(b.getSample(0, 4), fresh.left.processSample(0.5f));
}

TEST(VoicingFilters, ChunkedRunsMatchAndAllocateNothing)
{
    ovra::VoicingFilterBank whole, chunked;
    whole.design(26040.0);
    chunked.design(26040.0);
    juce::AudioBuffer<float> input(64, 4096);
    ovra::test::fillNoise(input, 21, 0.9f);
    juce::AudioBuffer<float> a, b;
    a.makeCopyOf(input);
    b.makeCopyOf(input);

    // All 32 output pairs of a 64-channel buffer, run on plain channel pointers.
    for (int pair = 0; pair < 32; ++pair)
    {
        // Each pair runs the low-mid filter before the presence dip. The chunked run below must
        // keep that order, because the results are compared exactly and rounding depends on it.
        ovra::processFilterPair(whole.lowMid[size_t(pair)], a.getWritePointer(2 * pair),
                                a.getWritePointer(2 * pair + 1), 4096);
        ovra::processFilterPair(whole.presenceDip[size_t(pair)], a.getWritePointer(2 * pair),
                                a.getWritePointer(2 * pair + 1), 4096);
    }
    // Made before the counter starts, so the storage for the list of lengths is not counted.
    const auto splits = ovra::test::randomSplits(4096, 333, 5);
    int64_t count = 0;
    {
        ovra::test::AllocationCounter allocations;
        int start = 0;
        for (int n : splits)
        {
            for (int pair = 0; pair < 32; ++pair)
            {
                // The pointers move on by the samples already done, while the filter states stay
                // in the bank. That carry-over is what makes the chunks join without a difference.
                float* l = b.getWritePointer(2 * pair) + start;
                float* r = b.getWritePointer(2 * pair + 1) + start;
                ovra::processFilterPair(chunked.lowMid[size_t(pair)], l, r, n);
                ovra::processFilterPair(chunked.presenceDip[size_t(pair)], l, r, n);
            }
            start += n;
        }
        // Read while the counter is still in scope, and before the checks below, which may
        // allocate themselves.
        count = allocations.count();
    }
    EXPECT_EQ(count, 0);
    // One flag replaces 64 * 4096 = 262144 separate checks, and both loops stop at the first
    // difference.
    bool same = true;
    for (int ch = 0; ch < 64 && same; ++ch)
        for (int i = 0; i < 4096 && same; ++i)
            same = a.getSample(ch, i) == b.getSample(ch, i);
    EXPECT_TRUE(same);
}
