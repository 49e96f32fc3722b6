// The pages that follow the faders: bars of the tune, mix and pan modes, the filter page's keys,
// the effect slot page's parameter rows, and the multi-bank views of the pad pages.
#include "ui/frontpanel/PanelRig.h"

#include "model/BankMultiMode.h"
#include "ui/UiWaits.h"

using namespace ovra::test;

namespace
{
// Gives the character for one cell of a bar, filled from the bottom by 0 to 8 eighths. U+2580 is
// the upper half block and not an empty cell, so 0 needs its own branch; 1 gives U+2581 and 8 the
// full block U+2588.
juce::String blockOf(int eighths)
{
    return eighths == 0 ? juce::String(" ")
                        : juce::String::charToString(static_cast<juce::juce_wchar>(0x2580 + eighths));
}
} // namespace

TEST(MasterControlPadPages, AMovedFaderRedrawsOnlyItsColumn)
{
    PanelRig rig;
    rig.performance.setFaderMode(2);
    EXPECT_EQ(rig.row(0).substring(0, 3), "MIX");
    for (int fader = 0; fader < 8; ++fader)
        EXPECT_EQ(rig.panel.lcd().cellAt(4 + 2 * fader, 3), static_cast<juce::juce_wchar>('1' + fader));

    struct Case
    {
        int value;
        int rows[4];
    };
    // Four rows of eight eighths make 32 steps, so the bar is value * 32 / 127 rounded to the
    // nearest eighth: 33 gives 8.3 and just fills the bottom row, 34 gives 8.6 and puts a ninth
    // eighth into row 2. Going from 127 to 0 last shows that the old blocks are erased.
    for (const auto& c :
         {Case{33, {0, 0, 0, 8}}, Case{34, {0, 0, 1, 8}}, Case{127, {8, 8, 8, 8}}, Case{0, {0, 0, 0, 0}}})
    {
        rig.performance.handleFaderInput(3, c.value);
        // The bar stands one column to the right of its digit: fader index 3 has its label at
        // column 10 and its bar at 11.
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(juce::String::charToString(rig.panel.lcd().cellAt(11, row)), blockOf(c.rows[row]))
                << c.value << " row " << row;
    }
    EXPECT_EQ(rig.row(0).substring(0, 3), "MIX") << "the rest of the page stays";

    rig.performance.setFaderMode(1);
    EXPECT_EQ(rig.row(0).substring(0, 4), "TUNE");
    EXPECT_EQ(rig.panel.lcd().cellAt(0, 1), '<');
    EXPECT_EQ(rig.panel.lcd().cellAt(3, 1), '>');

    // In channel-assign mode a fader draws its bar over the page's text in its column.
    rig.performance.setFaderMode(5);
    // Column 9 holds the first digit of "01" here, so a full block found there afterwards must
    // have replaced a character of the page.
    ASSERT_EQ(rig.row(1), leftRow("Channel: 01"));
    rig.performance.handleFaderInput(2, 127);
    EXPECT_EQ(rig.panel.lcd().cellAt(9, 1), 0x2588);
}

TEST(MasterControlPadPages, FilterKeysStepTheSubPageAndToggleItsBypassAsOneStep)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.performance.setFaderMode(7);
    // On this page key 2 goes to the next sub-page and key 3 switches the filter shown there.
    rig.clickKey(2);
    EXPECT_EQ(rig.row(1), centredRow("< SP Channel >"));
    EXPECT_EQ(rig.row(2), leftRow("SP Channel|Enable"));
    EXPECT_EQ(rig.row(3), leftRow("Ch3       | OFF"));
    rig.clickKey(3);
    EXPECT_EQ(rig.row(3), leftRow("Ch3       | ON"));
    EXPECT_EQ(rig.project.history.getUndoManager().getUndoDescription(), "Chebyshev Bypass");
    rig.clickKey(2);
    EXPECT_EQ(rig.row(1), centredRow("< Multi >"));
    EXPECT_EQ(rig.row(3), leftRow("1000 |0.7|LP | OFF"));
    rig.clickKey(2);
    EXPECT_EQ(rig.row(1), centredRow("< Multi >")) << "the last sub-page";
    rig.performance.handleFaderInput(0, 0);
    EXPECT_NE(rig.row(3), leftRow("1000 |0.7|LP | OFF")) << "a moved fader redraws the page";
}

TEST(MasterControlPadPages, TheEffectSlotShowsItsParameterAndWetDry)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.performance.setFaderMode(8);
    rig.clickKey(3);
    rig.clickKey(3); // adds "Gain" to slot 1
    EXPECT_EQ(rig.row(1), leftRow("Gain"));
    EXPECT_TRUE(rig.row(2).startsWith("Gain: ")) << "one parameter: the parameter itself";
    EXPECT_TRUE(rig.row(2).trimEnd().endsWith(" dB"));
    EXPECT_EQ(rig.row(3), leftRow("Wet/Dry: 100%"));
    rig.performance.handleFaderInput(1, 64);
    // Fader index 1 drives wet/dry and index 0 the parameter. 64 / 127 is 50.4 %, shown as a whole
    // percent.
    EXPECT_EQ(rig.row(3), leftRow("Wet/Dry: 50%"));
    rig.performance.handleFaderInput(0, 127);
    EXPECT_EQ(rig.row(2), leftRow("Gain: +24.0 dB"));
    EXPECT_EQ(rig.row(0), leftRow("Master FX  Slot 1/8"));
}

TEST(MasterControlPadPages, PadPagesOfAMultiBankShowTheInstanceOrTheSource)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.giveSound(0, "kick", 1000);
    ASSERT_EQ(rig.performance.enableMultiChop().status, 0);
    rig.project.pads.setSelectedPad(2);
    ovra::test::deliverQueuedMessages(); // the selection is told as a message
    rig.performance.setFaderMode(4);
    // Pad index 2 is A3; the star marks a pad of a bank in a multi mode.
    EXPECT_EQ(rig.row(0), rightRow("Pad A3*"));
    const auto* instance = rig.project.pads.bankMultiMode(0)->instance(2);
    ASSERT_NE(instance, nullptr);
    // The point is a fraction of the source's length, shown in thousandths. A point at 1.0 would
    // read 1000, so the expected number is limited to 999 to stay within three digits.
    const int start = static_cast<int>(
        std::lround(instance->mirror().getFloat(ovra::PadMirrorField::startPoint) * 1000.0f));
    EXPECT_EQ(rig.row(1), leftRow("START: " + juce::String(juce::jlimit(0, 999, start))))
        << "the instance's points against the source's length";

    // A3 is still the selected pad, yet the effect and envelope pages name A1, the pad that holds
    // the sound the bank was made from.
    rig.performance.setFaderMode(9);
    EXPECT_EQ(rig.row(0), leftRow("Pad A1 FX*  Slot 1/8")) << "the source pad's chain";
    rig.performance.setFaderMode(6);
    EXPECT_EQ(rig.row(0), leftRow("Envelope for Pad A1"));
}

TEST(MasterControlPadPages, TheMultiPageClosesWhenAPadOfAnotherBankIsChosen)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.giveSound(0, "kick", 1000);
    // 10 is also the number of Multi-Chop in the set-up menu, where it is the first item.
    rig.panel.openMultiModePage(10);
    EXPECT_EQ(rig.row(0), centredRow("Multi-Chop"));
    EXPECT_EQ(rig.row(3), centredRow("< Confirm? (y/n) >"));
    rig.project.pads.setSelectedPad(1);
    ovra::test::deliverQueuedMessages(); // the selection is told as a message
    EXPECT_TRUE(rig.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::multiMode))
        << "a pad of the same bank redraws the page";
    EXPECT_EQ(rig.row(1), centredRow("A2"));
    // Index 9 lies outside bank A. The page closes without an answer, so there must be no undo
    // step and the bank must still be in mode 0.
    rig.project.pads.setSelectedPad(9);
    ovra::test::deliverQueuedMessages();
    EXPECT_FALSE(rig.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::multiMode));
    EXPECT_EQ(rig.undoNames().size(), 0);
    EXPECT_EQ(rig.project.pads.bankMultiMode(0)->getActiveMode(), 0);
}
