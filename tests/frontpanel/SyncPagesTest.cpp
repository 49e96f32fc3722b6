/*
 * Compares the text of the clock, mode and mix pages with expected rows, and checks what a step on
 * the first two would change. The page functions work from the values passed in and return rows or
 * a proposed change, so each case stands alone. pageRowsText turns a page into strings that can be
 * compared as a whole.
 */
#include "frontpanel/SyncPages.h"

#include "frontpanel/PageRowsText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SyncPagesClock, TheSyncPageShowsTheSourceAndSendAndAStepFlipsTheHighlightedOne)
{
    using Setting = ovra::frontpanel::ClockChange::Setting;
    struct Case
    {
        // In order: the highlighted row (0 source, 1 send), whether the source can be chosen here,
        // the current source, and whether clock is sent.
        ovra::frontpanel::ClockPageState state;
        std::vector<std::string> rows;
        Setting setting;
        bool send;
        std::string source;
    };
    // Angle brackets mark a value that can be stepped and ">" the highlighted row. Where the
    // source cannot be chosen the page shows "Host" whatever is stored, and a step on that row
    // changes nothing, while the send row still works.
    const Case cases[] = {
        {{0, true, "internal", false},
         {"C:MIDI Sync", "L:>Source: <Internal>", "L: Send Clk: <Off>", "C:Tempo=Exit"},
         Setting::clockSource, false, "external"},
        {{0, true, "external", true},
         {"C:MIDI Sync", "L:>Source: <External>", "L: Send Clk: <On>", "C:Tempo=Exit"},
         Setting::clockSource, false, "internal"},
        {{0, false, "external", false},
         {"C:MIDI Sync", "L:>Source: Host", "L: Send Clk: <Off>", "C:Tempo=Exit"}, Setting::none, false, ""},
        {{1, false, "internal", false},
         {"C:MIDI Sync", "L: Source: Host", "L:>Send Clk: <Off>", "C:Tempo=Exit"}, Setting::clockSend, true, ""},
        {{1, true, "internal", true},
         {"C:MIDI Sync", "L: Source: <Internal>", "L:>Send Clk: <On>", "C:Tempo=Exit"}, Setting::clockSend, false,
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rows[1] + " / " + c.rows[2]);
        EXPECT_EQ(ovra::test::pageRowsText(ovra::frontpanel::clockPageRows(c.state)), c.rows);
        // The step takes no direction, as both settings have just two values. Only the field named
        // by `setting` is filled in; the other keeps its default.
        const auto change = ovra::frontpanel::clockPageStep(c.state);
        EXPECT_EQ(change.setting, c.setting);
        EXPECT_EQ(change.send, c.send);
        EXPECT_EQ(change.source.toStdString(), c.source);
    }
}

TEST(SyncPagesMode, TheModePageNamesTheModeAndStepsGoRoundTheThree)
{
    struct Case
    {
        int mode;
        const char* row;
        // The modes wrap at both ends: up from 2 gives 0, and down from 0 gives 2.
        int up, down;
    };
    const Case cases[] = {
        {0, "L:SP1200 MODE:OFF", 1, 2},
        {1, "L:SP1200 MODE:ORIGINAL", 2, 0},
        {2, "L:SP1200 MODE:REISSUE", 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(ovra::test::pageRowsText(ovra::frontpanel::sp1200ModePageRows(c.mode)),
                  (std::vector<std::string>{"C:SP-1200 Mode", c.row, "", "C:Tempo=Exit"}));
        EXPECT_EQ(ovra::frontpanel::steppedSp1200Mode(c.mode, 1), c.up);
        EXPECT_EQ(ovra::frontpanel::steppedSp1200Mode(c.mode, -1), c.down);
    }
}

TEST(SyncPagesMix, TheMixPageShowsTheHighlightedMixOrThatNoneIsDefined)
{
    EXPECT_EQ(ovra::test::pageRowsText(ovra::frontpanel::mixSelectPageRows("", 0, 0)),
              (std::vector<std::string>{"C:Select Mix", "", "C:No mixes defined", ""}));
    // The index counts from 0 but is shown from 1, so index 1 of 3 reads "2 / 3".
    EXPECT_EQ(ovra::test::pageRowsText(ovra::frontpanel::mixSelectPageRows("Verse", 1, 3)),
              (std::vector<std::string>{"C:Select Mix", "C:Verse", "C:2 / 3", "C:< Apply Enter >"}));
}
