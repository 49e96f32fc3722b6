// A controller's sweep of the input gain, with the clock given by the test: it waits until the
// knob has rested, belongs to the pad and sound it began on, and ends when the knob moves while
// another pad is shown or the shown pad cannot take a gain.
#include "ui/waveform/InputGainSweep.h"

#include <gtest/gtest.h>

namespace ovra::test
{
using ui::waveform::InputGainSweep;

TEST(InputGainSweep, ComesDueOnceTheKnobHasRested)
{
    InputGainSweep sweep;
    EXPECT_FALSE(sweep.takeIfRested(1000.0));
    sweep.moved(3, "a", true, 1000.0);
    sweep.moved(3, "a", true, 1200.0);
    EXPECT_TRUE(sweep.isPending());
    EXPECT_FALSE(sweep.takeIfRested(1200.0 + InputGainSweep::restMs - 1.0)) << "measured from the last move";
    const auto target = sweep.takeIfRested(1200.0 + InputGainSweep::restMs);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->pad, 3);
    EXPECT_EQ(target->sampleId, "a");
    EXPECT_FALSE(sweep.isPending());
    EXPECT_FALSE(sweep.takeIfRested(5000.0)) << "taken once";
}

TEST(InputGainSweep, WithoutATimeItIsTakenAtOnceAndACancelDropsIt)
{
    InputGainSweep sweep;
    sweep.moved(1, "x", true, 0.0);
    const auto target = sweep.takeIfRested(std::nullopt);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->pad, 1);
    sweep.moved(1, "x", true, 0.0);
    sweep.cancel();
    EXPECT_FALSE(sweep.takeIfRested(std::nullopt));
}

TEST(InputGainSweep, KeepsThePadAndSoundItBeganOnOrEnds)
{
    const struct
    {
        const char* name;
        int secondPad;
        const char* secondSound;
        bool secondEditable;
        bool pending;
    } cases[] = {
        {"the same pad", 2, "first", true, true},
        {"the same pad, its sound replaced meanwhile", 2, "second", true, true},
        {"another pad shown", 5, "other", true, false},
        {"the shown pad cannot take it", 2, "first", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        InputGainSweep sweep;
        sweep.moved(2, "first", true, 0.0);
        sweep.moved(c.secondPad, c.secondSound, c.secondEditable, 10.0);
        EXPECT_EQ(sweep.isPending(), c.pending);
        const auto target = sweep.takeIfRested(std::nullopt);
        ASSERT_EQ(target.has_value(), c.pending);
        if (target)
        {
            EXPECT_EQ(target->pad, 2);
            EXPECT_EQ(target->sampleId, "first") << "the sound it began on";
        }
    }
}
} // namespace ovra::test
