/*
 * Checks the table behind the channel strip fields, which gives each field its tree property,
 * range and default, and the StripValues record indexed by the same fields. sanitiseStripValue
 * uses that table to bring a number into range. Values outside the enumeration are treated as
 * gain, so a lookup has a valid row to use.
 */
#include "model/StripField.h"
#include "model/Identifiers.h"
#include "model/StripValues.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::StripField;

TEST(StripField, EachFieldHasItsPropertyRangeAndDefault)
{
    const struct
    {
        StripField field;
        juce::Identifier property;
        float minimum, maximum, fallback;
    } cases[] = {
        {StripField::gain, ovra::ids::stripGain, -24.0f, 24.0f, 0.0f},
        {StripField::eqHigh, ovra::ids::stripEqHi, -12.0f, 12.0f, 0.0f},
        {StripField::eqHighMid, ovra::ids::stripEqHiMid, -12.0f, 12.0f, 0.0f},
        {StripField::eqLowMid, ovra::ids::stripEqLoMid, -12.0f, 12.0f, 0.0f},
        {StripField::eqLow, ovra::ids::stripEqLow, -12.0f, 12.0f, 0.0f},
        {StripField::compressor, ovra::ids::stripComp, 0.0f, 1.0f, 0.0f},
        {StripField::fader, ovra::ids::stripFader, 0.0f, 3.9810717f, 1.0f},
    };
    for (const auto& c : cases)
    {
        // Adds the property name to failure messages, since the loop would otherwise not show
        // which row failed.
        SCOPED_TRACE(c.property.toString());
        EXPECT_EQ(ovra::stripFieldProperty(c.field), c.property);
        EXPECT_EQ(ovra::stripFieldMinimum(c.field), c.minimum);
        EXPECT_EQ(ovra::stripFieldMaximum(c.field), c.maximum);
        EXPECT_EQ(ovra::stripFieldDefault(c.field), c.fallback);
        // NaN fails every ordered comparison, so limiting alone could let it through. It is
        // replaced by the default, which for the fader is 1 and not the minimum 0.
        EXPECT_EQ(ovra::sanitiseStripValue(c.field, std::numeric_limits<float>::quiet_NaN()), c.fallback);
        EXPECT_EQ(ovra::sanitiseStripValue(c.field, 1.0e9f), c.maximum);
        EXPECT_EQ(ovra::sanitiseStripValue(c.field, -1.0e9f), c.minimum);
    }
}

TEST(StripField, UnknownFieldActsAsGain)
{
    // Covers values on both sides of the valid range. Each maps to index 0, so 30 is limited to
    // gain's maximum of 24.
    for (int raw : {-1, 7, 42})
    {
        const auto field = static_cast<StripField>(raw);
        EXPECT_EQ(ovra::stripFieldIndex(field), 0);
        EXPECT_EQ(ovra::stripFieldProperty(field), ovra::ids::stripGain);
        EXPECT_EQ(ovra::sanitiseStripValue(field, 30.0f), 24.0f);
    }
}

TEST(StripValues, DefaultRecordIsUnityFaderAndZeros)
{
    ovra::StripValues strip;
    // Stops before the last field, the fader, because its default is 1 while the others start at
    // 0.
    for (int i = 0; i < ovra::stripFieldCount - 1; ++i)
        EXPECT_EQ(strip[static_cast<StripField>(i)], 0.0f);
    EXPECT_EQ(strip[StripField::fader], 1.0f);

    strip[StripField::eqLow] = -3.0f;
    // Fixes the position of a field in the array: eqLow is slot 4, so reordering the enumeration
    // would break code that uses values directly.
    EXPECT_EQ(strip.values[4], -3.0f);
}
