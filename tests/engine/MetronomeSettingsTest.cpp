/*
 * Checks how metronome settings are read from a recorder node and how a rate index becomes a click
 * interval in quarters.
 */
#include "engine/MetronomeSettings.h"

#include "model/Identifiers.h"

#include <gtest/gtest.h>

TEST(MetronomeSettings, RecorderNodeValuesAreCheckedAndClamped)
{
    // A mode or rate out of range falls back to 1 instead of the nearest valid value, so rate 4
    // gives 1, not 3. Gain is clamped: 1.7 gives 1.
    const struct
    {
        juce::var mode, rate, gain;
        int expectedMode, expectedRate;
        float expectedGain;
    } cases[] = {
        {3, 4, 1.7, 1, 1, 1.0f}, {-1, -1, -0.2, 1, 1, 0.0f}, {0, 0, 0.3, 0, 0, 0.3f},
        {2, 3, 0.5, 2, 3, 0.5f}, {{}, {}, {}, 1, 1, 0.5f},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree recorder("recorder");
        // Void values stand for a node without the properties, which must yield the defaults.
        if (!c.mode.isVoid())
        {
            recorder.setProperty(ovra::ids::metronomeMode, c.mode, nullptr);
            recorder.setProperty(ovra::ids::metronomeRate, c.rate, nullptr);
            recorder.setProperty(ovra::ids::metronomeGain, c.gain, nullptr);
        }
        const auto s = ovra::MetronomeSettings::fromRecorderNode(recorder);
        EXPECT_EQ(s.mode, c.expectedMode) << c.mode.toString();
        EXPECT_EQ(s.rateIndex, c.expectedRate);
        EXPECT_FLOAT_EQ(s.gain, c.expectedGain);
    }
}

TEST(MetronomeSettings, RateIndexToInterval)
{
    // Indexes outside 0 to 3 count as a quarter.
    const std::pair<int, double> cases[] = {{0, 2.0}, {1, 1.0}, {2, 0.5}, {3, 0.25}, {7, 1.0}, {-1, 1.0}};
    for (auto [index, interval] : cases)
        EXPECT_DOUBLE_EQ(ovra::MetronomeSettings::intervalQuarters(index), interval) << index;
}
