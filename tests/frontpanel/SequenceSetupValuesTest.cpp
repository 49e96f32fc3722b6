/*
 * Checks the free functions that step, round and label the sequence setup values: swing, count-in,
 * time signature, quantize and segment length. A step function returns an empty optional when
 * there is nowhere to go, which the tests turn into -1 with value_or. Stored values may be off the
 * list, out of range or not a number, and each must still give a defined result.
 */
#include "frontpanel/SequenceSetupValues.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ovra::frontpanel;

TEST(SequenceSetupValues, SwingStepsBetweenTheSixValues)
{
    struct Case
    {
        double stored;
        int delta;
        int expected; // -1: no step
    };
    // 49.6 counts as 50: a step down finds nothing lower and a step up goes to 54, not to 50. The
    // ends do not wrap, so 50 has no step down.
    for (const auto& c :
         {Case{52, 1, 54}, Case{52, -1, 50}, Case{54, 1, 58}, Case{71, 1, -1}, Case{75, -1, 71},
          Case{50, -1, -1}, Case{49.6, -1, -1}, Case{49.6, 1, 54}, Case{70.5, 1, 71}})
    {
        const auto next = steppedSwing(c.stored, c.delta);
        EXPECT_EQ(next.value_or(-1), c.expected) << c.stored << " " << c.delta;
    }
    EXPECT_EQ(roundedSwing(std::numeric_limits<double>::quiet_NaN()), 50)
        << "not a number counts as the default";
    EXPECT_EQ(roundedSwing(1.0e300), 1000) << "huge values are clamped before the conversion";
    // Typing has a floor of 50 but may go past the 75 that the steps reach.
    EXPECT_EQ(typedSwing(30), 50);
    EXPECT_EQ(typedSwing(99), 99);
}

TEST(SequenceSetupValues, CountInGoesToTheNearestStepThenMoves)
{
    EXPECT_EQ(nearestCountInStep(1.5), 2) << "tie between 1 and 2 goes to the lower step (index 2 = 1 bar)";
    // The value moves from the nearest step, not from 1.5 itself: 1.5 counts as 1, so up gives 2
    // and down gives 0.5.
    EXPECT_EQ(steppedCountIn(1.5, 1).value_or(-1), 2.0);
    EXPECT_EQ(steppedCountIn(1.5, -1).value_or(-1), 0.5);
    EXPECT_FALSE(steppedCountIn(4.0, 1).has_value());
    EXPECT_EQ(steppedCountIn(std::numeric_limits<double>::quiet_NaN(), 1).value_or(-1), 2.0)
        << "not a number counts as one bar";
    // -3 is nearest to Off, so one step up lands on half a bar.
    EXPECT_EQ(steppedCountIn(-3.0, 1).value_or(-1), 0.5);
    EXPECT_EQ(countInRow(0.0), "< Off >");
    EXPECT_EQ(countInRow(0.5), "< 1/2 bar >");
    EXPECT_EQ(countInRow(1.0), "< 1 bar >");
    EXPECT_EQ(countInRow(2.0), "< 2 bars >");
    EXPECT_EQ(countInRow(1.0e300), "< 1000 bars >");
}

TEST(SequenceSetupValues, TimeSignaturesStepThroughTheListAndUnlistedOnesReset)
{
    EXPECT_FALSE(steppedTimeSignature("12/8", 1).has_value());
    EXPECT_FALSE(steppedTimeSignature("4/4", -1).has_value());
    EXPECT_EQ(steppedTimeSignature("3/4", -1).value_or(""), "4/4");
    EXPECT_EQ(steppedTimeSignature("7/8", 1).value_or(""), "12/8");
    // 9/8 is not in the list, so a step in either direction has no neighbour to go to and falls
    // back to 4/4.
    EXPECT_EQ(steppedTimeSignature("9/8", -1).value_or(""), "4/4");
    EXPECT_EQ(timeSignatureParts("12/8"), std::make_pair(12, 8));
    // Neither part may come out as zero, even from text that is no number.
    EXPECT_EQ(timeSignatureParts("0/x"), std::make_pair(1, 1));
}

TEST(SequenceSetupValues, PageRows)
{
    EXPECT_EQ(quantizeRow(5), "<  1/16  >");
    EXPECT_EQ(quantizeRow(0), "<  off  >");
    EXPECT_EQ(quantizeLabel(42), "HiRes");
    EXPECT_EQ(segmentLengthTitle(7), "Segment 07 Length");
    EXPECT_EQ(segmentLengthRow(1), "< 01 bar >");
    EXPECT_EQ(segmentLengthRow(2), "< 02 bars >");
    EXPECT_EQ(timeSignatureRow("12/8"), "< 12/8 >");
    EXPECT_EQ(swingTitle(50.0), "Swing: 50%");
    EXPECT_EQ(swingTypingTitle(6), "Swing: 6 %");
}
