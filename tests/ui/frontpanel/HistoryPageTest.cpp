// The undo history page in the window, with the document's side played by the test: the list,
// a checkpoint whose audio is missing, a restore through its prompt and the clear.
#include "ui/frontpanel/MenusRig.h"

#include "ui/UiWaits.h"

using namespace ovra::test;

namespace
{
struct ScriptedHistory
{
    explicit ScriptedHistory(ovra::ui::MasterControlComponent& panel)
        : lcd(panel)
    {
        panel.services.history.attach(&services);
        services.script.getHistoryRows = [this] { return rows; };
        services.script.restoreCheckpoint = [this](int id)
        {
            restored.push_back(id);
            shownWhileRestoring = lcd.lcdLines();
            return ovra::LoadResult::success();
        };
        services.script.clearHistory = [this]
        {
            rows.clear();
            ++clears;
        };
    }

    // What the panel calls, as this script answers it.
    ovra::test::HistoryScript services;
    ovra::ui::MasterControlComponent& lcd;
    std::vector<ovra::ui::MasterControlComponent::HistoryRow> rows{
        {21, 1, "First Beat", false}, {22, 2, "Second Beat", true}, {23, 3, "Third Beat", false}};
    std::vector<int> restored;
    juce::StringArray shownWhileRestoring;
    int clears = 0;
};

} // namespace

TEST(HistoryPage, NineRestoresTheSelectedCheckpointAfterItsPromptAndSevenClearsTheList)
{
    MenusRig r;
    r.show();
    ScriptedHistory history(r.rig.panel);
    using Page = ovra::ui::MasterControlComponent::Page;

    r.clickRow(1, 14); // "15. Undo History"
    ASSERT_TRUE(r.rig.panel.isPageOpen(Page::history));
    EXPECT_EQ(r.row(0).trimEnd(), "Undo History     1/3");
    EXPECT_EQ(r.row(1).trimEnd(), ">1 First Beat");
    EXPECT_EQ(r.row(2).trimEnd(), " 2 Second Beat!");
    EXPECT_EQ(r.row(3).trimEnd(), " 3 Third Beat");

    // A checkpoint whose audio is missing cannot be restored.
    r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber);
    EXPECT_EQ(r.row(2).trimEnd(), ">2 Second Beat!");
    EXPECT_EQ(r.rig.panel.pages().historyList.selected(), 1);
    r.clickDigit(9);
    EXPECT_TRUE(r.showsRow("Checkpoint audio"));
    EXPECT_TRUE(r.showsRow("missing"));
    EXPECT_FALSE(r.rig.panel.isConfirmPromptOpen());
    ASSERT_TRUE(r.waitForThePage());
    EXPECT_EQ(r.row(0).trimEnd(), "Undo History     2/3");

    // The prompt names the checkpoint; yes restores it and the page closes.
    r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber);
    r.clickDigit(9);
    ASSERT_TRUE(r.rig.panel.isConfirmPromptOpen());
    EXPECT_TRUE(r.showsRow("Restore?"));
    EXPECT_TRUE(r.showsRow("3 Third Beat"));
    EXPECT_TRUE(history.restored.empty());
    r.clickDigit(9);
    ASSERT_TRUE(
        ovra::test::waitUntil([&] { return history.restored.size() == 1; }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(history.restored[0], 23);
    EXPECT_EQ(history.shownWhileRestoring[1].trim(), "Restoring");
    EXPECT_EQ(history.shownWhileRestoring[2].trim(), "Third Beat");
    ASSERT_TRUE(ovra::test::waitUntil([&] { return r.showsRow("Restored"); }, ovra::test::uiWaitLimitMs));
    EXPECT_FALSE(r.rig.panel.isPageOpen(Page::history));
    ASSERT_TRUE(r.waitForThePage());

    // 7 asks to clear the whole list; yes clears it and the page says there is none.
    r.clickRow(1, 14);
    ASSERT_TRUE(r.rig.panel.isPageOpen(Page::history));
    EXPECT_EQ(r.row(1).trimEnd(), ">1 First Beat") << "the page opens on the first checkpoint";
    r.clickDigit(7);
    ASSERT_TRUE(r.rig.panel.isConfirmPromptOpen());
    EXPECT_TRUE(r.showsRow("Clear history?"));
    EXPECT_TRUE(r.showsRow("3 checkpoints"));
    r.clickDigit(9);
    EXPECT_EQ(history.clears, 1);
    EXPECT_TRUE(r.showsRow("History cleared"));
    ASSERT_TRUE(r.waitForThePage());
    EXPECT_EQ(r.row(0).trimEnd(), "Undo History");
    EXPECT_EQ(r.row(1).trimEnd(), "No history");
    EXPECT_EQ(r.row(3).trimEnd(), "0=Exit");
    r.clickDigit(7);
    EXPECT_FALSE(r.rig.panel.isConfirmPromptOpen()) << "nothing to clear";
    r.clickDigit(0);
    EXPECT_FALSE(r.rig.panel.isPageOpen(Page::history));
}
