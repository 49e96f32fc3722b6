/*
 * Checks what the undo history page and the mapping list page show and how they answer digits. A
 * page holds its entries, filled by setRows, openDevices or openLoadFrom and dropped by close,
 * while the caller passes the selected index and the top index into pageRows and digit. A digit
 * changes nothing that these tests look at: it returns an answer naming an action and what it
 * applies to, and the tests compare that answer. Most checks run over tables of cases, with rows
 * turned into strings by pageRowsText.
 */
#include "frontpanel/HistoryPages.h"

#include "frontpanel/PageRowsText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ovra::frontpanel::HistoryRow;
using ovra::frontpanel::UndoHistoryPage;

namespace
{
// The ids (11 to 14) differ from the displayed numbers (1 to 4), so an answer that mixed up the
// two would fail. The second checkpoint is the one with missing audio, and the third has a name
// too long for a row.
std::vector<HistoryRow> fourCheckpoints()
{
    return {{11, 1, "First Beat", false},
            {12, 2, "Second Beat", true},
            {13, 3, "A checkpoint with a long name", false},
            {14, 4, "Last", false}};
}
} // namespace

TEST(HistoryPagesRows, ThePageListsTheCheckpointsUnderItsCounter)
{
    struct Case
    {
        int selected, top;
        std::vector<std::string> rows;
    };
    // Both indexes count from zero and three entries fit under the title. With selected 2 and top
    // 1 the counter reads 3/4 and the entries are 2, 3 and 4; with top 2 just two entries remain,
    // so the last row is empty.
    const Case cases[] = {
        {0, 0, {"L:Undo History     1/4", "L:>1 First Beat", "L: 2 Second Beat!", "L: 3 A checkpoint wi~"}},
        {2, 1, {"L:Undo History     3/4", "L: 2 Second Beat!", "L:>3 A checkpoint wi~", "L: 4 Last"}},
        {3, 2, {"L:Undo History     4/4", "L: 3 A checkpoint wi~", "L:>4 Last", ""}},
    };
    UndoHistoryPage page;
    page.setRows(fourCheckpoints());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selected);
        EXPECT_EQ(ovra::test::pageRowsText(page.pageRows(c.selected, c.top)), c.rows);
    }
    // Closing drops the rows, so the same page then shows the empty form, with no counter and a
    // hint for leaving.
    page.close();
    EXPECT_EQ(ovra::test::pageRowsText(page.pageRows(0, 0)),
              (std::vector<std::string>{"L:Undo History", "L:No history", "", "L:0=Exit"}));
    // The restoring rows come from the checkpoint passed in, not from a page, and leave out its
    // number. The name alone is cut to 18 characters, the last being the tilde.
    EXPECT_EQ(ovra::test::pageRowsText(
                  UndoHistoryPage::restoringRows({1, 2, "A checkpoint with a long name", false})),
              (std::vector<std::string>{"", "C:Restoring", "C:A checkpoint with~", ""}));
}

TEST(HistoryPagesRows, ACheckpointsTextIsCutToEighteenWithItsMissingAudioMarked)
{
    struct Case
    {
        HistoryRow row;
        const char* text;
    };
    // The limit of 18 covers number, space, name and mark together. "12 Fifteen letter." is
    // exactly 18 and stays whole; one more letter cuts it to 17 plus a tilde. With missing audio
    // the "!" takes a place too, so 16 characters, the tilde and the mark make 18.
    const Case cases[] = {
        {{1, 7, "Beat", false}, "7 Beat"},
        {{1, 7, "Beat", true}, "7 Beat!"},
        {{1, 12, "Fifteen letter.", false}, "12 Fifteen letter."},
        {{1, 12, "Fifteen letter.", true}, "12 Fifteen lette~!"},
        {{1, 12, "Fifteen letters.", false}, "12 Fifteen letter~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::frontpanel::historyRowText(c.row), juce::String(c.text)) << c.text;
    // Index 9 is shown as 10, and the gap shrinks so the whole title is 20 wide: 12 characters, 3
    // spaces, 5 for the counter.
    EXPECT_EQ(ovra::frontpanel::listTitleRow("Load Project", 9, 12), "Load Project   10/12");
    // A title that already fills 20 characters is not cut; the counter follows it without a space,
    // 23 characters in all.
    EXPECT_EQ(ovra::frontpanel::listTitleRow("A title of twenty ch", 0, 3), "A title of twenty ch1/3");
}

TEST(HistoryPagesDigits, SevenClearsNineRestoresTheSelectedAndZeroLeaves)
{
    using Action = UndoHistoryPage::Digit::Action;
    struct Case
    {
        int checkpoints;
        int digit;
        int selected;
        bool restoring;
        Action action;
        const char* subject;
        int rowId;
    };
    // A selection equal to the count, 4 of 4, selects nothing, so 9 does nothing. A row with
    // missing audio still returns its id, 12, but with an empty subject, while a restorable row
    // gives its uncut name as the subject.
    const Case cases[] = {
        {4, 7, 0, false, Action::askClear, "4 checkpoints", 0},
        {1, 7, 0, false, Action::askClear, "1 checkpoint", 0},
        {0, 7, 0, false, Action::none, "", 0},
        {4, 9, 0, false, Action::askRestore, "1 First Beat", 11},
        {4, 9, 2, false, Action::askRestore, "3 A checkpoint with a long name", 13},
        {4, 9, 1, false, Action::audioMissing, "", 12},
        {4, 9, 4, false, Action::none, "", 0},
        {0, 9, 0, false, Action::none, "", 0},
        {4, 0, 0, false, Action::close, "", 0},
        {0, 0, 0, false, Action::close, "", 0},
        {4, 5, 0, false, Action::none, "", 0},
        // While a restore runs the page takes no digit.
        {4, 7, 0, true, Action::none, "", 0},
        {4, 9, 0, true, Action::none, "", 0},
        {4, 0, 0, true, Action::none, "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.checkpoints) + " checkpoints, digit " + std::to_string(c.digit));
        UndoHistoryPage page;
        auto rows = fourCheckpoints();
        // The count must stay at four or below: a larger one would append default rows instead of
        // shortening the list.
        rows.resize(static_cast<size_t>(c.checkpoints));
        page.setRows(rows);
        page.setRestoring(c.restoring);
        const auto answer = page.digit(c.digit, c.selected, true);
        EXPECT_EQ(answer.action, c.action);
        EXPECT_EQ(answer.subject, juce::String(c.subject));
        EXPECT_EQ(answer.row.id, c.rowId);
    }
    UndoHistoryPage closed;
    EXPECT_EQ(closed.digit(0, 0, false).action, Action::none) << "0 closes only an open page";
    // Closing has to end the restoring state as well, or the page would go on refusing digits when
    // next opened.
    closed.setRestoring(true);
    closed.close();
    EXPECT_FALSE(closed.isRestoring());
}

TEST(MappingPagesModel, EachVerbListsTheDevicesAndNineRunsItOrAsksForTheLoadsSource)
{
    using ovra::frontpanel::MappingListPage;
    using Action = MappingListPage::Digit::Action;
    const juce::StringArray devices{"Pad Ctrl", "A controller with a long name", "Keys 49", "Drums"};
    struct Case
    {
        int verb;
        int selected, top;
        std::vector<std::string> rows;
        Action nine;
        const char* device;
    };
    // The key 9 runs save and clear at once, but load first asks for its source. The device in the
    // answer is the full name, although the row shows it cut to 18 characters.
    const Case cases[] = {
        {MappingListPage::saveVerb,
         0,
         0,
         {"L:Save Mapping     1/4", "L:>Pad Ctrl", "L: A controller with~", "L: Keys 49"},
         Action::runVerb,
         "Pad Ctrl"},
        {MappingListPage::loadVerb,
         1,
         0,
         {"L:Load Mapping     2/4", "L: Pad Ctrl", "L:>A controller with~", "L: Keys 49"},
         Action::chooseLoadSource,
         "A controller with a long name"},
        {MappingListPage::clearVerb,
         3,
         1,
         {"L:Clear Mapping    4/4", "L: A controller with~", "L: Keys 49", "L:>Drums"},
         Action::runVerb,
         "Drums"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.verb);
        MappingListPage page;
        page.openDevices(c.verb, devices);
        EXPECT_EQ(page.count(), 4);
        EXPECT_EQ(ovra::test::pageRowsText(page.pageRows(c.selected, c.top)), c.rows);
        const auto nine = page.digit(9, c.selected, true);
        EXPECT_EQ(nine.action, c.nine);
        EXPECT_EQ(nine.verb, c.verb);
        EXPECT_EQ(nine.device, juce::String(c.device));
        // Four devices have indexes 0 to 3, so index 4 is the first one outside the list.
        EXPECT_EQ(page.digit(9, 4, true).action, Action::none) << "no entry selected";
        EXPECT_EQ(page.digit(5, c.selected, true).action, Action::none);
        EXPECT_EQ(page.digit(0, c.selected, true).action, Action::close);
        EXPECT_EQ(page.digit(0, c.selected, false).action, Action::none);
    }

    // The load's source: the saved mapping or a file, for the device chosen before.
    MappingListPage page;
    // The device chosen in the previous step is kept by the page, so both sources below can hand
    // it back together with the action.
    page.openLoadFrom("Keys 49");
    EXPECT_EQ(
        ovra::test::pageRowsText(page.pageRows(0, 0)),
        (std::vector<std::string>{"L:Load From        1/2", "L:>Saved mapping", "L: From file...", ""}));
    struct Source
    {
        int selected;
        Action action;
    };
    for (const auto& s : {Source{0, Action::loadSaved}, Source{1, Action::importFromFile}})
    {
        const auto nine = page.digit(9, s.selected, true);
        EXPECT_EQ(nine.action, s.action) << s.selected;
        EXPECT_EQ(nine.device, "Keys 49");
    }
    page.close();
    EXPECT_EQ(page.count(), 0);
    // The page is passed as open here, so it is the emptied list that leaves 9 without an action.
    EXPECT_EQ(page.digit(9, 0, true).action, Action::none);
}
