// One walk through the menu verbs with real mouse events: the main menus panel's buttons and rows
// and the programming panel's keys, as a person programs the machine from the panel alone. After
// every step the texts on the LCD and the project's undo steps.
#include "ui/frontpanel/MenusRig.h"

#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <functional>
#include <vector>

using namespace ovra::test;

namespace
{
// One entry of a verb walk. Unlike a count of changes, undo is the complete list after the step,
// so every entry repeats the names that earlier ones left. An empty shown list checks nothing on
// the LCD, while an empty undo list demands an empty history.
struct VerbStep
{
    const char* what;
    std::function<void(MenusRig&)> act;
    // Texts that must stand, trimmed, on some row of the LCD.
    std::vector<juce::String> shown;
    // The undo steps afterwards, the latest first.
    std::vector<juce::String> undo;
};

// A row that reads the text, or a message that runs over several rows.
bool lcdShows(const MenusRig& r, const juce::String& text)
{
    // A message over more than one row breaks between words.
    juce::StringArray rows;
    // A single row has to equal the text once trimmed; containing it is not enough. Rows that do
    // not match are collected for the comparison across rows.
    for (int row = 0; row < 4; ++row)
    {
        if (r.row(row).trim() == text)
            return true;
        if (r.row(row).trim().isNotEmpty())
            rows.add(r.row(row).trim());
    }
    // Only a text too long for one 20-cell row may match across rows. "Segment too long (max 99
    // bars)" has 30 characters and is found this way; a short one such as "Bank C" must not pass
    // because it occurs inside "Clear Bank C?".
    return text.length() > 20 && rows.joinIntoString(" ").contains(text);
}

// For failure messages. The rows stay untrimmed between the bars, so blanks and wrong alignment
// remain visible.
juce::String lcdDump(const MenusRig& r)
{
    return "[" + r.row(0) + "|" + r.row(1) + "|" + r.row(2) + "|" + r.row(3) + "]";
}

// Runs the entries in order on the caller's rig and does not reset it, so a test can call this
// several times with its own checks between and carry on from the same state.
void runVerbSteps(MenusRig& r, const std::vector<VerbStep>& steps)
{
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act(r);
        for (const auto& text : step.shown)
            EXPECT_TRUE(lcdShows(r, text)) << "expected \"" << text << "\" on " << lcdDump(r);
        const auto names = r.undoNames();
        // Copied into a vector so that one comparison covers the number, the order and the text of
        // all undo names.
        std::vector<juce::String> actual(names.begin(), names.end());
        EXPECT_EQ(actual, step.undo);
    }
}

// Closes the menu before the redraw, so that the panel draws with no menu open.
void toHome(MenusRig& r)
{
    r.rig.menus.closeMenu();
    r.rig.panel.refreshLcd();
}
} // namespace

// The clear verb chosen by its number has to ask first. The test goes through no, yes, undo, a
// number typed over a highlighted item, and a refused clear, with the pad's sound as the witness
// throughout.
TEST(MenuVerbWalk, ClearVerbsAskOnTheLcdAndMakeOneUndoStep)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    // Pads count from 0 with eight to a bank, so pad 16 = 2 x 8 + 0 is the first of bank C, which
    // is also the bank with index 2 made active below.
    r.rig.giveSound(16, "snare", 1000);
    r.rig.project.pads.setActiveBank(2);
    // Asks the panel anew at each call, so the same check serves before and after a clear or an
    // undo.
    const auto snare = [&r] { return r.rig.panel.padSampleIdText(&r.rig.project.pads, 16); };
    // Without the sound in place the later checks that it survived would mean nothing, so the test
    // stops here.
    ASSERT_EQ(snare(), "snare");

    runVerbSteps(r,
                 {
                     {"disk 6 asks for bank C",
                      [](MenusRig& m)
                      {
                          m.clickMenuButton(1);
                          m.clickDigit(6);
                      },
                      {"Clear Bank C?"},
                      {}},
                     {"7 answers no", [](MenusRig& m) { m.clickDigit(7); }, {}, {}},
                     {"disk 6 and 9 clear bank C",
                      [](MenusRig& m)
                      {
                          // The same 6 leads to the question again after the earlier no; only the
                          // 9 that follows clears the bank.
                          m.clickMenuButton(1);
                          m.clickDigit(6);
                          m.clickDigit(9);
                      },
                      {"Bank C cleared"},
                      {"Clear Bank C"}},
                     {"undo restores the bank", [](MenusRig& m) { m.rig.project.history.undo(); }, {}, {}},
                 });
    // The sound is back through the undo, while the clear counter stays at 1: neither the answer
    // no nor the undo counts as a clear.
    EXPECT_EQ(snare(), "snare");
    EXPECT_EQ(r.clears, 1);

    // The highlight on "2. Load Project" (a pending choice there) and a typed 7: the number is a
    // choice of its own and still gets the panel's question.
    runVerbSteps(r, {{"right then 7 asks for all banks",
                      [](MenusRig& m)
                      {
                          // Opening the menu highlights item 1, so one step right is on item 2.
                          // The 7 typed then is the number of a menu item, not the answer no.
                          m.clickMenuButton(1);
                          m.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber);
                          m.clickDigit(7);
                      },
                      {"Clear All Banks?"},
                      {}}});
    EXPECT_EQ(r.clears, 1) << "no clear before the answer";
    EXPECT_EQ(snare(), "snare");
    // With the question now open the same key means no, so all banks keep their sounds for the
    // next part.
    r.clickDigit(7);

    // A clear the owner refuses (an export runs) shows the owner's message, never a success.
    r.exportRunning = true;
    runVerbSteps(r, {{"during an export 9 changes nothing",
                      [](MenusRig& m)
                      {
                          m.clickMenuButton(1);
                          m.clickDigit(6);
                          m.clickDigit(9);
                      },
                      {"Export running"},
                      {}}});
    // The refusal text alone would not rule out that the success message stands on another row.
    EXPECT_FALSE(lcdShows(r, "Bank C cleared"));
    EXPECT_EQ(snare(), "snare");
}

// The counterpart to choosing by number: with the item highlighted, 9 answers the menu's own
// question, and a second question from the panel would ask the same thing twice.
TEST(MenuVerbWalk, TheMenuOwnYesOnTheClearItemClearsAtOnce)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    r.rig.project.pads.setActiveBank(1);
    r.clickMenuButton(1);
    // From item 1, five steps right reach item 6.
    for (int i = 0; i < 5; ++i)
        r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber); // highlight on "6. Clear Bank"
    r.clickDigit(9);
    EXPECT_EQ(r.clears, 1);
    // The panel's confirm page is not open after the 9, so the clear that was counted needed no
    // further answer.
    EXPECT_FALSE(r.rig.panel.pages().confirm.isOpen());
    EXPECT_TRUE(lcdShows(r, "Bank B cleared")) << lcdDump(r);
}

// Walks erase and copy through their typed segment numbers. Whether a copy duplicates or appends
// depends on the destination: 07 is empty at first and gets a duplicate, while 03 onto itself, and
// later 03 onto the filled 07, append.
TEST(MenuVerbWalk, SegmentPagesEraseCopyAndAppend)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    auto& sequencer = r.rig.project.sequencer;
    // Two hits in segment 5 are there to be erased and restored. Segment 3 gets one hit and 2
    // bars, so that appending it to itself gives numbers that are easy to tell apart.
    addSegmentHit(sequencer, 5, 0, 0);
    addSegmentHit(sequencer, 5, 1, 480);
    addSegmentHit(sequencer, 3, 2, 0);
    setSegmentBars(sequencer, 3, 2);

    runVerbSteps(r,
                 {
                     {"erase opens",
                      [](MenusRig& m) { m.rig.panel.beginErasePrompt(); },
                      {"Erase", "(Select Pad or", "Enter Segment #)"},
                      {}},
                     {"0 5 names segment 05",
                      [](MenusRig& m) { m.clickDigits("05"); },
                      {"Erase Segment 05", "Confirm? (yes/no)"},
                      {}},
                     {"0 does not answer", [](MenusRig& m) { m.clickDigit(0); }, {"Erase Segment 05"}, {}},
                     {"9 clears it", [](MenusRig& m) { m.clickDigit(9); }, {}, {"Clear Segment"}},
                     {"copy opens",
                      [](MenusRig& m) { m.rig.panel.beginCopySegmentPrompt(); },
                      {"Copy Seg", "Enter Seg # to Copy"},
                      {"Clear Segment"}},
                     {"source 03",
                      [](MenusRig& m) { m.clickDigits("03"); },
                      {"Copy Segment 03", "To Segment", "Enter Seg# to Paste"},
                      {"Clear Segment"}},
                     {"destination 07",
                      [](MenusRig& m) { m.clickDigits("07"); },
                      {"Copy Segment 03", "To Segment 07", "Confirm? (yes/no)"},
                      {"Clear Segment"}},
                     {"9 duplicates",
                      [](MenusRig& m) { m.clickDigit(9); },
                      {},
                      {"Duplicate Segment", "Clear Segment"}},
                     {"onto itself appends",
                      [](MenusRig& m)
                      {
                          // All four digits go in at once: the first two name the source, the last
                          // two the destination.
                          m.rig.panel.beginCopySegmentPrompt();
                          m.clickDigits("0303");
                      },
                      {"Append Segment 03", "To Segment 03"},
                      {"Duplicate Segment", "Clear Segment"}},
                     {"9 appends",
                      [](MenusRig& m) { m.clickDigit(9); },
                      {},
                      {"Append Segment", "Duplicate Segment", "Clear Segment"}},
                 });
    // Erased, duplicated and appended, in that order: segment 5 is empty, 7 has notes, and 3 has
    // doubled from 2 to 4 bars and from one hit to two.
    EXPECT_FALSE(sequencer.segmentHasEvents(5));
    EXPECT_TRUE(sequencer.segmentHasEvents(7));
    EXPECT_EQ(segmentBars(sequencer, 3), 4);
    EXPECT_EQ(sequencer.segment(3).getNumEvents(), 2);

    // 60 + 40 = 100 bars is just one over the limit of 99. The yes then has to close the page with
    // a message and leave both segment 7 and the undo history as they were; these two length
    // changes add no undo step either.
    setSegmentBars(sequencer, 3, 60);
    setSegmentBars(sequencer, 7, 40);
    r.rig.panel.beginCopySegmentPrompt();
    r.clickDigits("0307");
    EXPECT_TRUE(lcdShows(r, "Append Segment 03"));
    r.clickDigit(9);
    EXPECT_TRUE(lcdShows(r, "Segment too long (max 99 bars)")) << lcdDump(r);
    EXPECT_FALSE(r.rig.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::copy));
    EXPECT_EQ(r.undoNames().size(), 3);
    EXPECT_EQ(segmentBars(sequencer, 7), 40);

    // Undo brings back the cleared segment.
    r.rig.project.history.undo();
    r.rig.project.history.undo();
    r.rig.project.history.undo();
    // The three undos take back the append, the duplicate and the clear, in that order, so only
    // the last one returns the two hits of segment 5.
    EXPECT_EQ(sequencer.segment(5).getNumEvents(), 2);
}

// Naming an empty source puts up a notice for a while. Digits typed meanwhile must not slip
// through as the destination or as a new source.
TEST(MenuVerbWalk, EmptySourceNoticeSwallowsDigitsUntilItEnds)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    r.rig.panel.beginCopySegmentPrompt();
    r.clickDigits("04");
    EXPECT_TRUE(lcdShows(r, "Segment 04 is empty")) << lcdDump(r);
    // If these digits were taken, the source would no longer be 4 or the page would have moved on.
    r.clickDigits("12");
    EXPECT_EQ(r.rig.panel.pages().copy.source(), 4) << "digits during the notice are ignored";
    // Waits for the state itself with an upper limit, so the test does not depend on how long the
    // notice lasts.
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !r.rig.panel.pages().copy.showsEmptyNotice(); },
                                      ovra::test::uiWaitLimitMs))
        << "the notice ends by itself";
    // After the notice the page is back at its first question, ready for another source.
    EXPECT_TRUE(lcdShows(r, "Copy Seg")) << lcdDump(r);
    EXPECT_FALSE(r.rig.panel.pages().copy.showsEmptyNotice());
}

// Erase by pad instead of by number: a pad struck while the page is open narrows the erase to that
// pad's notes in the active segment.
TEST(MenuVerbWalk, ErasingOnePadRowOfTheActiveSegment)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    auto& sequencer = r.rig.project.sequencer;
    // One hit on pad 0 and one on pad 9, so that the erase has something to remove and something
    // to spare.
    addSegmentHit(sequencer, 1, 0, 0);
    addSegmentHit(sequencer, 1, 9, 240);
    r.rig.panel.beginErasePrompt();
    r.clickDigit(4); // one digit typed, then a pad: the active segment counts
    // Pad 9 = 1 x 8 + 1 is the second pad of bank B, hence B2. The single 4 typed before is
    // dropped, as the page names Seg 01 and not a segment 4.
    r.rig.panel.onPadPressedDuringPrompt(9);
    EXPECT_TRUE(lcdShows(r, "Erase B2"));
    EXPECT_TRUE(lcdShows(r, "Erase B2 from Seg 01"));
    // Enter answers yes here just as 9 does.
    r.clickKey(ovra::ui::MasterControlComponent::enterKeyNumber);
    EXPECT_EQ(r.undoNames(), juce::StringArray("Clear Pad Row"));
    // The hit on pad 0 remains.
    EXPECT_EQ(sequencer.segment(1).getNumEvents(), 1);

    // A pad without notes there: no step.
    r.rig.panel.beginErasePrompt();
    // The segment holds no hits for pad 20, so the yes closes the page without adding an empty
    // undo step.
    r.rig.panel.onPadPressedDuringPrompt(20);
    r.clickDigit(9);
    EXPECT_EQ(r.undoNames().size(), 1);
    EXPECT_FALSE(r.rig.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::erase));
}

// Clock and machine mode settings change no project data that can be undone, so the undo list
// stays empty until the first mix is defined.
TEST(MenuVerbWalk, ClockMachineModeTempoAndMixes)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    bool sending = false;
    r.rig.panel.mClockSourceSelectable = true;
    r.rig.midi.script.getClockSource = [] { return juce::String("internal"); };
    // Getter and setter share one flag, so the page reads back what it has just written; that is
    // how "right" turns <Off> into <On> on the LCD.
    r.rig.midi.script.getClockSendEnabled = [&sending] { return sending; };
    r.rig.midi.script.setClockSendEnabled = [&sending](bool on) { sending = on; };
    // The mode the page sets ends up in the rig's own field, which the test reads and resets.
    r.rig.clock.script.setSp1200Mode = [&r](int mode) { r.rig.sp1200 = mode; };

    runVerbSteps(r,
                 {
                     {"MIDI 5",
                      [](MenusRig& m)
                      {
                          // The ">" marks the line the keys act on. It starts on Source, and Enter
                          // moves it down before right can switch the sending.
                          m.clickMenuButton(2);
                          m.clickDigit(5);
                      },
                      {"MIDI Sync", ">Source: <Internal>", "Send Clk: <Off>", "Tempo=Exit"},
                      {}},
                     {"Enter moves to Send Clk",
                      [](MenusRig& m) { m.clickKey(ovra::ui::MasterControlComponent::enterKeyNumber); },
                      {"Source: <Internal>", ">Send Clk: <Off>"},
                      {}},
                     {"right switches it on",
                      [](MenusRig& m) { m.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber); },
                      {">Send Clk: <On>"},
                      {}},
                     {"Tempo leaves",
                      [](MenusRig& m) { m.clickKey(ovra::ui::MasterControlComponent::tempoKeyNumber); },
                      {},
                      {}},
                     {"set-up 21",
                      [](MenusRig& m)
                      {
                          m.clickMenuButton(0);
                          m.clickDigits("21");
                      },
                      {"SP-1200 Mode", "SP1200 MODE:OFF"},
                      {}},
                     {"right",
                      [](MenusRig& m) { m.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber); },
                      {"SP1200 MODE:ORIGINAL"},
                      {}},
                     {"left twice",
                      [](MenusRig& m)
                      {
                          // From ORIGINAL the first left goes back to OFF and the second wraps
                          // round to REISSUE, the last choice.
                          m.clickKey(ovra::ui::MasterControlComponent::leftKeyNumber);
                          m.clickKey(ovra::ui::MasterControlComponent::leftKeyNumber);
                      },
                      {"SP1200 MODE:REISSUE"},
                      {}},
                     {"Tempo leaves",
                      [](MenusRig& m)
                      {
                          m.clickKey(ovra::ui::MasterControlComponent::tempoKeyNumber);
                          // Back to 0, so that the mix steps that follow do not run in REISSUE
                          // mode.
                          m.rig.sp1200 = 0;
                      },
                      {},
                      {}},
                     {"disk 9 defines mix 1",
                      [](MenusRig& m)
                      {
                          // The first mix gets number 1, and the "1 / 1" in the next entry shows
                          // that it is the only one.
                          m.clickMenuButton(1);
                          m.clickDigit(9);
                      },
                      {"Defined Mix 1"},
                      {"Define Mix"}},
                     {"Select Mix by its row",
                      [](MenusRig& m) { m.clickRow(1, 9); },
                      {"Select Mix", "Mix 1", "1 / 1", "< Apply Enter >"},
                      {"Define Mix"}},
                     {"Enter applies",
                      [](MenusRig& m) { m.clickKey(ovra::ui::MasterControlComponent::enterKeyNumber); },
                      {"Select Mix"},
                      {"Apply Mix", "Define Mix"}},
                 });
    EXPECT_EQ(r.rig.sp1200, 0);
    toHome(r);
}

// Typed digits fill the tempo from the left, and the last one commits without Enter. The first
// digit decides the form: 5 or more means two places before the point, less means three.
TEST(MenuVerbWalk, TypedTempoCommitsOnTheLastDigit)
{
    LoadedFaceAssets assets;
    struct Case
    {
        const char* digits;
        // Presses Enter after the digits, for an entry that stops before the last place.
        bool enter;
        int sp1200;
        double tempo;
    };
    // 12050 reads as 120.50 and 9525 as 95.25; 12 with Enter fills up with zeros to 120.00. The
    // other cases meet the limits: 01000 is 10.00 and rises to 30, or to 40 in SP-1200 mode, 30000
    // drops to 240 in that mode, and 45000 drops to 400 outside it.
    const Case cases[] = {
        {"12050", false, 0, 120.50}, {"9525", false, 0, 95.25}, {"12", true, 0, 120.00},
        {"01000", false, 0, 30.0},   {"01000", false, 1, 40.0}, {"30000", false, 1, 240.00},
        {"45000", false, 0, 400.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.digits);
        // A new rig for each case, so no tempo or mode is carried over from the one before.
        MenusRig r;
        r.show();
        r.rig.sp1200 = c.sp1200;
        r.clickKey(ovra::ui::MasterControlComponent::tempoKeyNumber);
        ASSERT_TRUE(r.rig.panel.pages().tempo.isActive());
        const juce::String digits(c.digits);
        for (int i = 0; i < digits.length(); ++i)
        {
            r.clickDigit(digits[i] - '0');
            // With a first digit of 5 or more the hundreds cell in column 14 shows a 0, as the
            // typed digits belong one place further right.
            if (i == 1 && digits[0] >= '5')
            {
                EXPECT_EQ(r.rig.panel.lcd().cellAt(14, 0), '0') << "the four-digit form";
            }
        }
        if (c.enter)
            r.clickKey(ovra::ui::MasterControlComponent::enterKeyNumber);
        // Where no Enter was pressed, the last digit alone must have closed the entry.
        EXPECT_FALSE(r.rig.panel.pages().tempo.isActive());
        // The screen and the project hold the tempo separately, so both must have received the
        // limited value.
        EXPECT_NEAR(r.rig.screen.tempo, c.tempo, 1e-9);
        EXPECT_NEAR(r.rig.projectTempo, c.tempo, 1e-9);
        EXPECT_TRUE(r.row(0).contains(juce::String(c.tempo, 2))) << r.row(0);
    }
}

// Looks at the half-typed entry cell by cell: columns 14 to 16 are the places before the point, 17
// is the point and 18 the first decimal.
TEST(MenuVerbWalk, TypedTempoShowsTheDigitsWhereTheyGo)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    r.clickKey(ovra::ui::MasterControlComponent::tempoKeyNumber);
    r.clickDigits("12");
    EXPECT_EQ(r.rig.panel.lcd().cellAt(14, 0), '1');
    EXPECT_EQ(r.rig.panel.lcd().cellAt(15, 0), '2');
    // Two of the three places are filled, so the cursor waits on the third.
    EXPECT_EQ(r.rig.panel.lcd().cursorColumn(), 16);
    EXPECT_TRUE(r.rig.panel.lcd().isBlinking());
    r.clickDigit(0);
    EXPECT_EQ(r.rig.panel.lcd().cursorColumn(), 18) << "the decimal point is skipped";

    // The tempo already shown: the screen's listeners hear nothing, the project tempo is set.
    MenusRig same;
    same.show();
    // The screen already shows what will be typed, so a commit that relied on the screen reporting
    // a change would not reach the project.
    same.rig.screen.setTempo(90.0);
    const int sets = same.rig.tempoSets;
    same.clickKey(ovra::ui::MasterControlComponent::tempoKeyNumber);
    same.clickDigits("9000");
    // 9000 is the four-digit form of 90.00 and commits without Enter. The project tempo must be
    // set exactly once more, although the value is the same.
    EXPECT_EQ(same.rig.tempoSets, sets + 1);
}

// The menu item asks its own question, so the yes there must leave the multi mode directly and not
// open the panel's page, which would ask again.
TEST(MenuVerbWalk, OneYesLeavesTheMultiMode)
{
    LoadedFaceAssets assets;
    MenusRig r;
    r.show();
    r.rig.giveSound(0, "kick", 1000);
    auto& multi = r.rig.project.activateMultiMode(0, 1);
    // Stops the test if the bank is not in a multi mode to begin with, as leaving it would then
    // prove nothing.
    ASSERT_NE(multi.getActiveMode(), 0);
    r.clickMenuButton(0);
    for (int i = 0; i < 3; ++i)
        r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber); // "13. Exit Multi", its question
    r.clickDigit(9);
    EXPECT_EQ(multi.getActiveMode(), 0);
    EXPECT_FALSE(r.rig.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::multiMode))
        << "no second question";
    // The same yes also closes the menu.
    EXPECT_EQ(r.rig.menus.getCurrentMenu(), ovra::frontpanel::MenuNavigationManager::noMenu);

    // Without a multi bank the yes only closes the menu.
    r.clickMenuButton(0);
    for (int i = 0; i < 3; ++i)
        r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber);
    // Enter stands in for 9 as the yes. The multi mode ended above, so there is nothing left to
    // leave: the menu closes and no page opens.
    r.clickKey(ovra::ui::MasterControlComponent::enterKeyNumber);
    EXPECT_EQ(r.rig.menus.getCurrentMenu(), ovra::frontpanel::MenuNavigationManager::noMenu);
    EXPECT_FALSE(r.rig.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::multiMode));
}
