/*
 * Builds each header menu directly and reads its items back without showing it. The checks cover
 * the tick, the text and the item ids, which are the numbers a chosen item returns.
 */
#include "ui/drumgrid/DrumGridHeaderMenus.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra::test
{
using ui::drumgrid::HeaderMenus;

namespace
{
struct MenuItemSeen
{
    int id;
    juce::String text;
    bool ticked;
};

// Flattens a menu in its order, submenus included. Entries with id 0, such as separators, are left
// out, so the indices and sizes in the tests count only items that can be chosen.
std::vector<MenuItemSeen> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<MenuItemSeen> items;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (const auto& item = it.getItem(); item.itemID != 0)
            items.push_back({item.itemID, item.text, item.isTicked});
    return items;
}
} // namespace

TEST(DrumGridHeaderMenus, EachMenuTicksWhereTheViewIsAndNumbersItsItemsAsTheEditorReadsThem)
{
    juce::LookAndFeel_V4 look;
    const HeaderMenus menus(look);

    const auto banks = itemsOf(menus.bank(false, 2));
    // The size is asserted before indexing, since reading past the end of the vector would be
    // undefined.
    ASSERT_EQ(banks.size(), 5u);
    EXPECT_EQ(banks[2].text, "Bank C");
    EXPECT_TRUE(banks[2].ticked);
    EXPECT_EQ(banks[4].id, HeaderMenus::allPadsItem);
    EXPECT_FALSE(banks[4].ticked);
    EXPECT_TRUE(itemsOf(menus.bank(true, 2))[4].ticked) << "all pads shown";
    EXPECT_FALSE(itemsOf(menus.bank(true, 2))[2].ticked);

    const auto pads = itemsOf(menus.pad(9, [](int pad) { return pad == 9 ? juce::String("Snare") : juce::String(); }));
    ASSERT_EQ(pads.size(), 32u);
    // Item ids are the pad index plus one, because a popup menu returns 0 when nothing was chosen:
    // pad 9 has id 10.
    EXPECT_EQ(pads[9].id, 10);
    EXPECT_TRUE(pads[9].ticked);
    EXPECT_TRUE(pads[9].text.endsWith(" - Snare"));
    EXPECT_FALSE(pads[8].text.contains(" - ")) << "a pad without a name shows its label only";

    const auto swing = itemsOf(menus.swing(58, true));
    // Six fixed percentages plus the manual item; without the flag the manual item is missing and
    // six remain.
    ASSERT_EQ(swing.size(), 7u);
    EXPECT_EQ(swing[2].text, "58%");
    EXPECT_TRUE(swing[2].ticked);
    EXPECT_EQ(swing[6].id, HeaderMenus::manualSwingItem);
    EXPECT_EQ(itemsOf(menus.swing(58, false)).size(), 6u) << "only the machine's values";

    const auto divisions = itemsOf(menus.division(1));
    ASSERT_GT(divisions.size(), 2u);
    EXPECT_TRUE(divisions[1].ticked);
    EXPECT_FALSE(divisions[0].ticked);
}
} // namespace ovra::test
