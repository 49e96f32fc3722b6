/*
 * Checks the texts and bar heights of the pad pages by comparing formatting functions with exact
 * strings and numbers. Fader positions, envelope values, filter settings and effect parameters go
 * in, and cells for the LCD rows come out. The cases sit at the ends of the ranges, at rounding
 * points and on values outside the range, so a change of width, rounding or clamping shows here.
 */
#include "frontpanel/PadPageTexts.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ovra::frontpanel;

TEST(PadPageTexts, FaderBarsFillFromTheBottomInEighths)
{
    struct Case
    {
        int position;
        int level;
        int rows[4]; // top .. bottom
    };
    // Position 33 is 33 * 32 / 127 = 8.3 eighths and 34 is 8.6, so the pair holds the rounding
    // point between 8 and 9. Position 1 is only 0.25 of an eighth but must still light one.
    for (const auto& c : {Case{0, 0, {0, 0, 0, 0}}, Case{1, 1, {0, 0, 0, 1}}, Case{33, 8, {0, 0, 0, 8}},
                          Case{34, 9, {0, 0, 1, 8}}, Case{126, 32, {8, 8, 8, 8}}, Case{127, 32, {8, 8, 8, 8}},
                          Case{-4, 0, {0, 0, 0, 0}}})
    {
        const int level = faderBarLevel(c.position);
        EXPECT_EQ(level, c.level) << c.position;
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(faderBarEighths(level, row), c.rows[row]) << c.position << " row " << row;
    }
    // Neighbouring bars stand two columns apart: 5 + 2 * 7 = 19.
    EXPECT_EQ(faderColumn(0), 5);
    EXPECT_EQ(faderColumn(7), 19);
}

TEST(PadPageTexts, EnvelopeAndChannelRows)
{
    EXPECT_EQ(envelopeAttackRow(0, 0), "ATK: 00  |  SUS: 00");
    EXPECT_EQ(envelopeDecayRow(31, 0), "DK:  31  |  REL: 00");
    EXPECT_EQ(envelopeAttackRow(5, 31).length(), 19);
    EXPECT_EQ(channelRow(5), "Channel: 05");
    EXPECT_EQ(channelRow(0), "Channel: 01");
    EXPECT_EQ(channelRow(40), "Channel: 32");
}

TEST(PadPageTexts, FilterDefaultsShowAsTheirCells)
{
    EXPECT_EQ(filterHeaderRow(0), "Freq |Res|Atk|Enable");
    EXPECT_EQ(ssmFilterRow({}), "500  |3  |100| OFF");
    // The preset is shown two higher than its index, so 1 reads Ch3, while index 7 gives dashes. A
    // bypass of true reads OFF.
    EXPECT_EQ(channelFilterRow(1, true), "Ch3       | OFF");
    EXPECT_EQ(channelFilterRow(7, false), "--        | ON");
    EXPECT_EQ(multiFilterRow({}), "1000 |0.7|LP | OFF");
    EXPECT_EQ(multiFilterRow({1000.0f, 10.0f, 9, false}), "1000 |10 |NT | ON");
    EXPECT_EQ(ssmFilterRow({std::numeric_limits<float>::quiet_NaN(), 2.5f, 1.0e30f, false}),
              "0    |2  |1000000000| ON")
        << "values from files that are not numbers or huge are shown safely";
    EXPECT_EQ(filterSubPageTitle(5), "< SSM2044 >");
}

TEST(PadPageTexts, EffectParametersShowChoicesUnitsOrTwoDecimals)
{
    const EffectParameterText mode{"Mode", 0.0f, 2.0f, {}, {"Low", "Mid", "High"}};
    EXPECT_EQ(formatEffectParameter(mode, 0), "Mode: Low");
    // 64 of 127 over the range 0 to 2 is 1.008, which picks choice 1.
    EXPECT_EQ(formatEffectParameter(mode, 64), "Mode: Mid");
    EXPECT_EQ(formatEffectParameter(mode, 127), "Mode: High");
    const EffectParameterText gain{"Gain", -24.0f, 24.0f, "dB", {}};
    EXPECT_EQ(formatEffectParameter(gain, 127), "Gain: +24.0 dB");
    EXPECT_EQ(formatEffectParameter(gain, 0), "Gain: -24.0 dB");
    const EffectParameterText amount{"Amount", 0.0f, 1.0f, {}, {}};
    EXPECT_EQ(formatEffectParameter(amount, 127), "Amount: 1.00");
    EXPECT_EQ(effectSummaryEntry(gain, 127), "Gai:+24.0");
    EXPECT_EQ(wetDryRow(64.0 / 127.0), "Wet/Dry: 50%");
    EXPECT_EQ(wetDryRow(std::numeric_limits<double>::quiet_NaN()), "Wet/Dry: 100%");
}
