/*
 * Builds the pad menu from a real pad manager and compares whole menus as lists of text rows. A
 * helper flattens each menu, submenus included, so that a row shows a pad's label, id and tick
 * together. The tests cover which pads are listed, how banks group them and which name a pad goes
 * by.
 */
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "ui/kit/PadSelectorMenu.h"

#include <gtest/gtest.h>

namespace
{
struct Selector : ::testing::Test
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};

    // "text#id*" per item (a * when ticked), with "[header]" and "<submenu>" rows, in order.
    static juce::StringArray describe(const juce::PopupMenu& menu)
    {
        juce::StringArray rows;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSectionHeader)
                rows.add("[" + item.text + "]");
            else if (item.subMenu != nullptr)
            {
                // The submenu's own row comes first, then its items from the recursive call, each
                // indented by two spaces.
                rows.add("<" + item.text + ">");
                for (const auto& sub : describe(*item.subMenu))
                    rows.add("  " + sub);
            }
            else
                rows.add(item.text + "#" + juce::String(item.itemID) + (item.isTicked ? "*" : ""));
        }
        return rows;
    }
};
} // namespace

TEST_F(Selector, OnlyPadsWithASampleAreListedByBank)
{
    EXPECT_TRUE(describe(ovra::ui::PadSelectorMenu::build(pads, false, nullptr, 0)).isEmpty());
    pads.padParameters(20).resetSampleInfo("file:///kick.wav");
    pads.padParameters(20).setPadName("Kick");
    pads.padParameters(3).resetSampleInfo("mystery");
    pads.padParameters(3).getTree().setProperty(ovra::ids::sampleSource, "", nullptr);

    // An item's id is the pad number plus one, so pad 20 is "#21". With eight pads to a bank, pad
    // 20 is the fifth of Bank C, hence "C5".
    EXPECT_EQ(describe(ovra::ui::PadSelectorMenu::build(pads, false, nullptr, 20)),
              juce::StringArray("<Bank A>", "  A4 - mystery#4", "<Bank C>", "  C5 - Kick#21*"));
    // The flat form puts section headers in place of submenus, and -1 as the current pad ticks
    // nothing.
    EXPECT_EQ(describe(ovra::ui::PadSelectorMenu::build(pads, true, nullptr, -1)),
              juce::StringArray("[Bank A]", "A4 - mystery#4", "[Bank C]", "C5 - Kick#21"));
    EXPECT_EQ(ovra::ui::PadSelectorMenu::itemName(pads, 20), "Kick");
    EXPECT_EQ(ovra::ui::PadSelectorMenu::itemName(pads, 21), "");
    EXPECT_EQ(ovra::ui::PadSelectorMenu::itemName(pads, 32), "");
    EXPECT_EQ(ovra::ui::PadSelectorMenu::itemName(pads, -1), "");
}

TEST_F(Selector, AMultiModeBankListsEveryPadAfterItsSource)
{
    auto& multi = *pads.bankMultiMode(1);
    multi.ensureMultiModeTree();
    ovra::MultiModeSnapshot snapshot;
    snapshot.mode = 1;
    multi.applySnapshot(snapshot);
    // The source pad is counted within its bank, and bank 1 begins at pad 8.
    const int source = 8 + multi.getSourcePad();
    pads.padParameters(source).resetSampleInfo("file:///snare.wav");
    pads.padParameters(source).setPadName("Snare");
    const auto rows = describe(ovra::ui::PadSelectorMenu::build(pads, false, nullptr, 12));
    // One row for the bank and eight for its pads, though only the source was given a sample.
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[1], "  B1 - Snare#9");
    EXPECT_EQ(rows[5], "  B5 - Snare#13*");
    EXPECT_EQ(ovra::ui::PadSelectorMenu::displayName(pads, 15), "Snare");
}
