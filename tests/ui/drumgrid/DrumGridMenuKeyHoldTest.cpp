/*
 * Drives a MenuKeyHold through begin, hold and then release or drop, checking that keys are taken
 * only between a begin with a filled menu and the call that ends the hold.
 */
#include "ui/drumgrid/DrumGridMenuKeyHold.h"

#include <gtest/gtest.h>

namespace ovra::test
{
using ui::drumgrid::MenuKeyHold;

TEST(DrumGridMenuKeyHold, KeysWaitForTheChoiceOfAShownMenuInTheOrderTheyCame)
{
    juce::PopupMenu menu;
    menu.addItem(1, "One");
    const juce::KeyPress one('1'), two('2');

    MenuKeyHold hold;
    EXPECT_FALSE(hold.hold(one)) << "no menu shows";
    hold.begin(menu);
    EXPECT_TRUE(hold.hold(one));
    EXPECT_TRUE(hold.hold(two));
    const auto keys = hold.release();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], one);
    EXPECT_EQ(keys[1], two);
    EXPECT_FALSE(hold.hold(one)) << "the choice was applied";

    hold.begin(juce::PopupMenu());
    EXPECT_FALSE(hold.hold(one)) << "a menu without items never shows";

    // One key is left waiting here, so the empty release below shows that drop discards the keys
    // as well as the hold.
    hold.begin(menu);
    EXPECT_TRUE(hold.hold(one));
    hold.drop();
    EXPECT_FALSE(hold.hold(two));
    EXPECT_TRUE(hold.release().empty()) << "a dropped hold passes nothing on";
}
} // namespace ovra::test
