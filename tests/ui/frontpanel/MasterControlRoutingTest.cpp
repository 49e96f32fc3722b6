// Where keys go when several pages could claim them, what each refreshLcd rule draws, the
// transient and prompt timing, the menus' echo, and the mended faults (truncation in a multi
// bank, values from files).
#include "ui/frontpanel/PanelRig.h"

#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "ui/UiWaits.h"

#include <limits>

using namespace ovra::test;

namespace
{

// Builds the top row of the home page in segment mode. The default tempo has a leading space
// because the number takes six characters, as in "120.00"; without it the rows would not match.
juce::String segmentHome(int segment, const juce::String& tempo = " 90.00")
{
    return "Seg " + juce::String(segment).paddedLeft('0', 2) + "    " + noteGlyphText() + " = " + tempo;
}
} // namespace

TEST(MasterControlRouting, EveryRefreshRuleIsReachedFromTheHomePage)
{
    // One way into a page: reach brings a new rig there from the home page, and row0 is the top
    // row expected after a refresh. An empty row0 means the song step editor, whose title is taken
    // from its own render() instead of a fixed text.
    struct Case
    {
        const char* what;
        std::function<void(PanelRig&)> reach;
        juce::String row0;
    };
    const std::vector<Case> cases = {
        {"home", [](PanelRig&) {}, segmentHome(1)},
        {"output gain", [](PanelRig& r) { r.panel.mixVolumeKnob().onDragStart(); }, blankRow()},
        {"erase hint",
         [](PanelRig& r)
         {
             r.panel.showLiveEraseHint();
             r.panel.refreshLcd();
         },
         centredRow("[Live Erase]")},
        {"song step editor",
         [](PanelRig& r)
         {
             // The screen is switched out of its starting mode before the editor is opened; the
             // returned true confirms that the editor did open, so a refusal is reported here and
             // not as a wrong row later.
             r.screen.toggleMode();
             EXPECT_TRUE(r.panel.toggleSongEditor());
         },
         {}},
        {"erase prompt", [](PanelRig& r) { r.panel.beginErasePrompt(); }, centredRow("Erase")},
        {"copy prompt", [](PanelRig& r) { r.panel.beginCopySegmentPrompt(); }, centredRow("Copy Seg")},
        {"truncate", [](PanelRig& r) { r.performance.setFaderMode(4); }, rightRow("Pad A1")},
        {"channel assign", [](PanelRig& r) { r.performance.setFaderMode(5); }, leftRow("Assign A1")},
        {"envelope", [](PanelRig& r) { r.performance.setFaderMode(6); }, leftRow("Envelope for Pad A1")},
        {"filter", [](PanelRig& r) { r.performance.setFaderMode(7); }, leftRow("Filter for Pad A1")},
        {"master FX", [](PanelRig& r) { r.performance.setFaderMode(8); }, leftRow("Master FX  Slot 1/8")},
        {"pad FX", [](PanelRig& r) { r.performance.setFaderMode(9); }, leftRow("Pad A1 FX  Slot 1/8")},
        {"sampling", [](PanelRig& r) { r.performance.setFaderMode(10); }, centredRow("Select Pad")},
        {"confirm", [](PanelRig& r) { r.panel.showConfirmPrompt("Sure?", "it", nullptr, nullptr); },
         centredRow("Sure?")},
        {"quantize", [](PanelRig& r) { r.performance.setFaderMode(11); }, centredRow("Auto-Correct")},
        {"segment length", [](PanelRig& r) { r.performance.setFaderMode(12); },
         centredRow("Segment 01 Length")},
        {"time signature", [](PanelRig& r) { r.performance.setFaderMode(13); }, centredRow("Time-Signature")},
        {"swing", [](PanelRig& r) { r.performance.setFaderMode(14); }, centredRow("Swing: 50%")},
        {"count-in", [](PanelRig& r) { r.performance.setFaderMode(15); }, centredRow("Count-In")},
        {"menu page",
         [](PanelRig& r) { r.menus.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu); },
         centredRow("Disk Function?")},
        {"menu item page",
         [](PanelRig& r)
         {
             r.menus.openMenu(ovra::frontpanel::MenuNavigationManager::setupMenu);
             // One step from the first item, number 10, to item 11, which has a page of its own in
             // place of the menu's prompt.
             r.clickKey(2);
         },
         centredRow("Multi-Pitch")},
        {"fader bars", [](PanelRig& r) { r.performance.setFaderMode(2); }, leftRow("MIX")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets its own rig, so an open prompt, a fader mode or a held knob from one case
        // cannot decide which page the next one shows.
        PanelRig fresh;
        fresh.showOnDesktop();
        fresh.giveSound(0, "kick", 1000);
        c.reach(fresh);
        // Opening a page may already have drawn it. The extra refresh makes the row come from the
        // rule that picks the current page, so a page that draws itself once but has no rule would
        // fail here.
        fresh.panel.refreshLcd();
        const auto expected = c.row0.isNotEmpty() ? c.row0 : centredRow(fresh.songEditor.render().lines[0]);
        EXPECT_EQ(fresh.row(0), expected);
    }
}

TEST(MasterControlRouting, TheKnobReadoutWinsOverAMenuAndGivesItBack)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.menus.openMenu(ovra::frontpanel::MenuNavigationManager::setupMenu);
    // The press starts a drag without moving the knob, which is enough to bring up the readout.
    // The release must redraw the menu in full, so both its prompt and its number range are
    // checked.
    rig.press(rig.panel.mixVolumeKnob());
    EXPECT_EQ(rig.row(1), centredRow("Output Gain: +00dB"));
    rig.release(rig.panel.mixVolumeKnob());
    EXPECT_EQ(rig.row(0), centredRow("Set-up Function?"));
    EXPECT_EQ(rig.row(1), centredRow("[10-21]"));
}

TEST(MasterControlRouting, TheConfirmationTakesOnlyItsAnswerKeys)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.menus.openMenu(ovra::frontpanel::MenuNavigationManager::setupMenu);
    int yes = 0;
    int no = 0;
    // Opens the prompt with counters as its answers, the first callback for yes and the second for
    // no, so a test can tell how often and which way it was answered.
    const auto ask = [&]
    {
        rig.panel.showConfirmPrompt(
            "Clear it?", "Segment 07", [&] { ++yes; }, [&] { ++no; });
    };
    ask();
    EXPECT_TRUE(rig.panel.wantsNumpad());
    // The digits left out are 0, 7 and 9, which are answers. Keys 1 and 2 follow below, as they
    // would step through the menu if they got past the prompt.
    for (int digit : {1, 2, 3, 4, 5, 6, 8})
        rig.clickDigit(digit);
    rig.clickKey(1);
    rig.clickKey(2);
    EXPECT_TRUE(rig.panel.pages().confirm.isOpen()) << "other keys are ignored, the menu underneath gets none";
    EXPECT_EQ(rig.menus.getHighlightIndex(), 0);
    EXPECT_EQ(rig.row(3), centredRow("9=Yes  7=No"));

    struct Answer
    {
        std::function<void()> press;
        bool isYes;
    };
    // No can be given by 0, 7 or key 0, and yes by 9 or key 3. Every way must close the prompt and
    // run one callback.
    const std::vector<Answer> answers = {{[&] { rig.clickDigit(0); }, false},
                                         {[&] { rig.clickDigit(7); }, false},
                                         {[&] { rig.clickKey(0); }, false},
                                         {[&] { rig.clickDigit(9); }, true},
                                         {[&] { rig.clickKey(3); }, true}};
    for (const auto& answer : answers)
    {
        // The counts are taken before ask(), which in the first round replaces the prompt left
        // open above. If replacing it also ran one of the old callbacks, the difference would be 2
        // or fall on the wrong side.
        const int yesBefore = yes;
        const int noBefore = no;
        ask();
        answer.press();
        EXPECT_FALSE(rig.panel.pages().confirm.isOpen());
        EXPECT_EQ(yes - yesBefore, answer.isYes ? 1 : 0);
        EXPECT_EQ(no - noBefore, answer.isYes ? 0 : 1);
        EXPECT_EQ(rig.row(0), centredRow("Set-up Function?")) << "the page underneath comes back";
    }
}

TEST(MasterControlRouting, TransientsRestoreTheCurrentPageOnce)
{
    PanelRig rig;
    rig.showOnDesktop();
    // The first one's restore, had it stayed, would have run before a timer of its length
    // started after the second one (which lasts far longer).
    rig.panel.showLcdMessageTransient("first", 100);
    rig.panel.showLcdMessageTransient("second", 2000);
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(100));
    EXPECT_EQ(rig.row(1), centredRow("second")) << "the first one's restore never ran";
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !rig.panel.isTransientShowing(); }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(rig.row(0), segmentHome(1));

    rig.panel.showLcdMessageTransient("note", 200);
    // The prompt opens while the note still has most of its 200 ms to go. The wait afterwards is
    // as long as the note, so a restore left pending would have had its chance to draw over the
    // question.
    rig.panel.showConfirmPrompt("Sure?", "x", nullptr, nullptr);
    EXPECT_FALSE(rig.panel.isTransientShowing());
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(200));
    EXPECT_EQ(rig.row(0), centredRow("Sure?")) << "a prompt ends the transient without its restore";
    EXPECT_FALSE(rig.panel.canFollowSong());
}

TEST(MasterControlRouting, MenusEchoTheirDigitsAndKeepTheModePageOfTheirItem)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.menus.openMenu(ovra::frontpanel::MenuNavigationManager::setupMenu);
    // The items have two digits, 10 to 21, so a single 1 selects nothing yet: it is echoed and the
    // cursor blinks in the next column, waiting for the second digit.
    rig.clickDigit(1);
    EXPECT_EQ(rig.panel.lcd().cellAt(9, 1), '1');
    EXPECT_EQ(rig.panel.lcd().cursorColumn(), 10);
    EXPECT_TRUE(rig.panel.lcd().isBlinking());
    // Closing drops the half-typed number, and the menu opens again at item 10. The four steps
    // below rely on that to end at item 14.
    rig.menus.closeMenu();

    rig.menus.openMenu(ovra::frontpanel::MenuNavigationManager::setupMenu);
    rig.performance.setFaderMode(8);
    for (int i = 0; i < 4; ++i) // Multi-Chop .. Filters (item 14)
        rig.menus.highlightNext();
    EXPECT_EQ(rig.performance.getMode(), 0) << "passing other items left the mode";
    // The mode was left while stepping, so it is set again. The next step lands on item 15, whose
    // page is this very mode, and must not leave it.
    rig.performance.setFaderMode(8);
    rig.menus.highlightNext(); // Master FX (item 15)
    EXPECT_EQ(rig.performance.getMode(), 8) << "its own item keeps the master FX page";
    EXPECT_EQ(rig.row(0), leftRow("Master FX  Slot 1/8"));
    // Item 16 belongs to another page than mode 8, so the mode is left and the menu's own question
    // shows again.
    rig.menus.highlightNext();
    EXPECT_EQ(rig.performance.getMode(), 0);
    EXPECT_EQ(rig.row(0), centredRow("Access Per-Pad FX?"));
    EXPECT_EQ(rig.row(3), centredRow("<  16  >"));
}

TEST(MasterControlRouting, DiskMenuQuestionsAndPlainItems)
{
    PanelRig rig;
    rig.showOnDesktop();
    // Bank index 2 is C, the letter the question must carry.
    rig.project.pads.setActiveBank(2);
    rig.menus.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
    // Five steps from item 1 reach item 6, which replaces the prompt with a question. Two steps
    // back reach item 4, a plain item, and the menu's prompt must then return with nothing of the
    // question left in row 2.
    for (int i = 0; i < 5; ++i)
        rig.clickKey(2);
    EXPECT_EQ(rig.row(0), centredRow("Clear Bank C?"));
    EXPECT_EQ(rig.row(1), centredRow("(yes/no)"));
    rig.clickKey(1);
    rig.clickKey(1);
    EXPECT_EQ(rig.row(0), centredRow("Disk Function?")) << "a plain item keeps the menu page's prompt";
    EXPECT_EQ(rig.row(2), blankRow());
    EXPECT_EQ(rig.row(1), centredRow("[1-15]"));
    EXPECT_EQ(rig.row(3), centredRow("< 4: Record Beat >"));
}

TEST(MasterControlRouting, HomePageNumbersAndTheHeldDigits)
{
    PanelRig rig;
    rig.showOnDesktop();
    auto songs = rig.project.songs.getSongsTree();
    // The active song is written straight to the tree, with no undo manager, and the screen's own
    // mode and number are set to match. No notification is relied on, hence the explicit refresh.
    songs.setProperty(ovra::ids::activeSong, 12, nullptr);
    rig.screen.mode = ovra::frontpanel::ScreenModeManager::songMode;
    rig.screen.song = 12;
    rig.panel.refreshLcd();
    EXPECT_EQ(rig.row(0).substring(0, 7), "Song 12");
    // "Song " takes five characters, so column 5 is the first digit of the number. It shows the 4
    // while the song is still to be chosen; the second digit completes 42 and counts as one
    // sequence change, not two.
    rig.clickDigit(4);
    EXPECT_EQ(rig.panel.lcd().cellAt(5, 0), '4');
    rig.clickDigit(2);
    EXPECT_EQ(rig.project.songs.getActiveSong(), 42);
    EXPECT_EQ(rig.sequenceChanges, 1);
    EXPECT_EQ(rig.row(0).substring(0, 7), "Song 42");

    rig.screen.mode = ovra::frontpanel::ScreenModeManager::segmentMode;
    rig.panel.refreshLcd();
    struct Case
    {
        int first;
        int second;
        int segment;
    };
    // 99 and 00 are the two ends of what two digits can enter, and 00 is a real segment. 15 starts
    // with a digit that waits for its release.
    for (const auto& c : {Case{9, 9, 99}, Case{0, 0, 0}, Case{1, 5, 15}})
    {
        rig.clickDigit(c.first); // 0 and 1 are entered on release, which the click makes
        rig.clickDigit(c.second);
        EXPECT_EQ(rig.project.sequencer.getActiveSegment(), c.segment);
    }
    // A held 1 is entered as soon as the next digit is pressed, before that digit.
    rig.press(rig.panel.numpadButton(1));
    // The digit is sent directly, because a full click would need a second button while 1 is still
    // held down.
    rig.panel.onNumpadDigit(7);
    EXPECT_EQ(rig.project.sequencer.getActiveSegment(), 17);
    rig.release(rig.panel.numpadButton(1));
    // A count of 1 here would mean that the release had entered the 1 again, as the start of a new
    // number.
    EXPECT_EQ(rig.panel.pages().home.digitCount(), 0) << "the release enters nothing more";

    // 0 held with a pad (the face's mute gesture) drops the number: the release enters nothing.
    rig.press(rig.panel.numpadButton(0));
    rig.panel.dropHomeNumberEntry();
    rig.release(rig.panel.numpadButton(0));
    EXPECT_EQ(rig.panel.pages().home.digitCount(), 0);
    EXPECT_EQ(rig.project.sequencer.getActiveSegment(), 17);
}

TEST(MasterControlRouting, ArrowsStepSegmentsAndTheTempoWithinTheirRanges)
{
    PanelRig rig;
    rig.showOnDesktop();
    // The rig starts at segment 1, so one step right gives 2 and two steps left give 0. The third
    // step left must stay at 0 and not wrap to the highest segment.
    rig.clickKey(2);
    EXPECT_EQ(rig.project.sequencer.getActiveSegment(), 2);
    rig.clickKey(1);
    rig.clickKey(1);
    EXPECT_EQ(rig.project.sequencer.getActiveSegment(), 0);
    rig.clickKey(1);
    EXPECT_EQ(rig.project.sequencer.getActiveSegment(), 0) << "0 is the lowest";

    // 400 is the upper end of the normal range, so the step up has to leave it unchanged.
    rig.screen.setTempo(400.0);
    rig.clickKey(0);
    rig.clickKey(2);
    EXPECT_DOUBLE_EQ(rig.screen.tempo, 400.0);
    rig.clickKey(0);
    rig.screen.setTempo(250.0);
    rig.sp1200 = 1;
    rig.clickKey(0);
    // The step starts from 250, already above the SP-1200 limit, and lands on 240. The limit
    // therefore applies to the result of the step, and the limited value also reaches the project,
    // not just the screen.
    rig.clickKey(2);
    EXPECT_DOUBLE_EQ(rig.screen.tempo, 240.0) << "SP-1200 mode limits the step to 40..240";
    EXPECT_DOUBLE_EQ(rig.projectTempo, 240.0);
    rig.clickKey(3);
    EXPECT_FALSE(rig.panel.pages().tempo.isActive()) << "Enter with no digit ends the entry";

    // With a selectable clock source that is set to external, the tempo key shows a notice and
    // opens no entry, as the tempo is not set by hand then.
    rig.panel.mClockSourceSelectable = true;
    rig.midi.script.getClockSource = [] { return juce::String("external"); };
    rig.clickKey(0);
    EXPECT_FALSE(rig.panel.pages().tempo.isActive());
    EXPECT_EQ(rig.row(0), centredRow("External Sync"));
    EXPECT_EQ(rig.row(3), centredRow("changed manually"));
}

TEST(MasterControlRouting, TempoLeavesTheSongEditorAndThenOpensTheTempoEntry)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.screen.toggleMode();
    ASSERT_TRUE(rig.panel.toggleSongEditor());
    EXPECT_FALSE(rig.panel.isAtRestScreen());
    // A single click does both: it closes the editor and opens the tempo entry, with no second
    // press in between.
    rig.clickKey(0);
    EXPECT_FALSE(rig.songEditor.active);
    EXPECT_TRUE(rig.panel.pages().tempo.isActive());
}

TEST(MasterControlRouting, RestScreenAndNumpadWishFollowTheModes)
{
    PanelRig rig;
    EXPECT_TRUE(rig.panel.isAtRestScreen());
    // These modes put up a page that counts as leaving the rest screen. Mode 1, checked further
    // down, has a page too but still counts as at rest.
    for (int mode : {5, 8, 9, 10, 11, 12, 13, 14, 15})
    {
        rig.performance.setFaderMode(mode);
        EXPECT_FALSE(rig.panel.isAtRestScreen()) << mode;
    }
    rig.performance.setFaderMode(14);
    EXPECT_TRUE(rig.panel.wantsNumpad());
    // The answer depends on the SP-1200 switch at the time of the call, so the same open page
    // stops asking for digits as soon as the switch is on.
    rig.sp1200 = 1;
    EXPECT_FALSE(rig.panel.wantsNumpad()) << "swing digits are dropped in SP-1200 mode";
    rig.performance.setFaderMode(1);
    EXPECT_TRUE(rig.panel.isAtRestScreen());
    // A component without the rig has no managers attached, so the question must be answered
    // without using them.
    ovra::ui::MasterControlComponent bare;
    EXPECT_FALSE(bare.isAtRestScreen()) << "no screen-mode manager";
}

TEST(MasterControlRouting, TruncationInAMultiBankIsRefusedAndElsewhereIsOneStep)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.giveSound(0, "kick", 1000);
    auto& pad = rig.project.pads.padParameters(0);
    // With a sound 1000 long, the points 0.1 and 0.6 become 100 and 600, the numbers expected in
    // the new sample id.
    pad.setStartPoint(0.1f);
    pad.setEndPoint(0.6f);
    rig.performance.setFaderMode(4);
    rig.clickKey(3);
    EXPECT_TRUE(rig.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::truncatePrompt));
    EXPECT_EQ(rig.row(0), centredRow("Make Truncation"));
    EXPECT_EQ(rig.row(3), centredRow("Cannot be undone"));
    // The faders are locked while the question is open, so the points cannot move between asking
    // and cutting. The answer has to release them again, or they would stay dead on the later
    // pages.
    EXPECT_TRUE(rig.performance.isFaderInputLocked());
    rig.clickDigit(9);
    EXPECT_FALSE(rig.performance.isFaderInputLocked());
    EXPECT_EQ(rig.undoNames().size(), 1);
    EXPECT_EQ(rig.project.history.getUndoManager().getUndoDescription(), "Truncate A1");
    EXPECT_TRUE(pad.getSampleId().contains("#trunc:100-600"));
    rig.project.history.undo();
    EXPECT_EQ(pad.getSampleId(), "kick") << "the truncation is one undo step";

    // In a multi bank the page shows an instance's points: no prompt, no cut of the pad.
    rig.project.activateMultiMode(0, 2);
    ovra::test::deliverQueuedMessages(); // the bank's change is told as a message
    // Mode 4 is left and entered again, so that the page is opened anew with the bank already in
    // its multi mode.
    rig.performance.setFaderMode(0);
    rig.performance.setFaderMode(4);
    // Counted after the bank's change, so that a step made by entering the multi mode is not taken
    // for a truncation.
    const int stepsBefore = rig.undoNames().size();
    rig.clickKey(3);
    EXPECT_FALSE(rig.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::truncatePrompt));
    EXPECT_FALSE(rig.performance.isFaderInputLocked());
    EXPECT_EQ(rig.row(1), centredRow("Exit Multi mode"));
    EXPECT_EQ(rig.row(2), centredRow("first"));
    // Without a prompt there is nothing for 9 to confirm. It is sent anyway to show that no hidden
    // question is waiting for a yes.
    rig.clickDigit(9);
    EXPECT_EQ(rig.undoNames().size(), stepsBefore);
    EXPECT_EQ(pad.getSampleId(), "kick");
}

TEST(MasterControlRouting, ASoundlessPadKeepsTheTruncatePageOfThePreviousOne)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.giveSound(0, "kick", 1000);
    rig.menus.openMenu(ovra::frontpanel::MenuNavigationManager::setupMenu);
    // Menu item 19 leads to the truncate page, which is fader mode 4.
    rig.panel.submenuSelected(ovra::frontpanel::MenuNavigationManager::setupMenu, 19);
    EXPECT_EQ(rig.performance.getMode(), 4);
    // Pad index 1 has been given no sound, so there is nothing to truncate on it and the choice
    // must not stand.
    rig.project.pads.setSelectedPad(1);
    ovra::test::deliverQueuedMessages(); // the selection is told as a message
    EXPECT_EQ(rig.project.pads.getSelectedPad(), 0) << "the selection snaps back";
    EXPECT_EQ(rig.panel.pages().truncate.pad(), 0);
    EXPECT_EQ(rig.row(0), rightRow("Pad A1")) << "the page of the previous pad";
    // An end point at the full length would be 1000 thousandths; the field has three digits and
    // stops at 999.
    EXPECT_EQ(rig.row(2), leftRow("END  : 999"));
}

TEST(MasterControlRouting, ValuesFromFilesAreShownSafely)
{
    PanelRig rig;
    rig.showOnDesktop();
    auto sequencer = rig.project.sequencer.getSequencerTree();
    // Writing to the tree directly goes around the setters and their limits, as loading a file
    // can. NaN fails every comparison, so a plain range limit may let it through; the knob has to
    // take its middle value, 64, instead.
    sequencer.setProperty(ovra::ids::metronomeGain, std::numeric_limits<double>::quiet_NaN(), nullptr);
    rig.panel.syncMetronomeKnobFromState();
    EXPECT_EQ(rig.panel.metronomeVolumeKnob().getValue(), 64.0);
    // A finite value that is too large is treated differently from NaN: it goes to the end of the
    // knob, 127, and not to the default.
    sequencer.setProperty(ovra::ids::metronomeGain, 1.5, nullptr);
    rig.panel.syncMetronomeKnobFromState();
    EXPECT_EQ(rig.panel.metronomeVolumeKnob().getValue(), 127.0);

    auto segment = rig.project.sequencer.segment(1).getSegmentTree();
    // Infinity is not limited to the highest swing but replaced by the default of 50 %. The step
    // that follows must count from that 50 and reach 54, not from the stored value.
    segment.setProperty(ovra::ids::swing, std::numeric_limits<double>::infinity(), nullptr);
    rig.performance.setFaderMode(14);
    EXPECT_EQ(rig.row(0), centredRow("Swing: 50%"));
    rig.clickKey(2);
    EXPECT_EQ(rig.row(0), centredRow("Swing: 54%")) << "stepping starts from the default";

    auto recorder = rig.project.sequencer.getRecorderTree();
    // A double this large does not fit an int, and converting it would be undefined behaviour in
    // C++, so it has to be limited while it is still a double. The page shows the limit, 1000.
    recorder.setProperty(ovra::ids::countInBars, 1.0e300, nullptr);
    rig.performance.setFaderMode(15);
    EXPECT_EQ(rig.row(3), centredRow("< 1000 bars >"));
    // One step down goes to 3 and not to 999, so a single key press brings an odd stored count
    // back among the usual choices.
    rig.clickKey(1);
    EXPECT_EQ(rig.row(3), centredRow("< 3 bars >"));

    // Channels start at 1, so a stored 0 is shown as the lowest one.
    rig.project.pads.padParameters(0).getTree().setProperty(ovra::ids::channelAssignment, 0, nullptr);
    rig.performance.setFaderMode(5);
    EXPECT_EQ(rig.row(1), leftRow("Channel: 01"));

    rig.panel.setMixVolumeKnobFromGain(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(rig.panel.mixVolumeKnob().getValue(), 64.0);
    // A gain of 2.0 is within the knob's travel, so it gets its own position, 85, and is not
    // pushed to the end at 127.
    rig.panel.setMixVolumeKnobFromGain(2.0f);
    EXPECT_EQ(rig.panel.mixVolumeKnob().getValue(), 85.0);
}

TEST(MasterControlRouting, TheProjectTempoIsFollowedWithinRange)
{
    PanelRig rig;
    juce::ValueTree metadata(ovra::ids::metadata);
    // The clock reads its tempo from the same tree that the panel is attached to, so each write
    // below changes both what the panel is told and what it reads back.
    rig.clock.script.getProjectTempo = [&metadata]
    { return static_cast<double>(metadata.getProperty(ovra::ids::bpm)); };
    // This is set before attaching, so the 30 expected next shows that attaching reads the tempo
    // at once, without waiting for a change. The later writes test the changes themselves.
    metadata.setProperty(ovra::ids::bpm, 25.0, nullptr);
    rig.panel.attachStateTree(metadata);
    EXPECT_DOUBLE_EQ(rig.screen.tempo, 30.0);
    metadata.setProperty(ovra::ids::bpm, 500.0, nullptr);
    EXPECT_DOUBLE_EQ(rig.screen.tempo, 400.0);
    // NaN leaves the last good tempo in place. The 120 written afterwards shows that the panel
    // still follows the project after a bad value.
    metadata.setProperty(ovra::ids::bpm, std::numeric_limits<double>::quiet_NaN(), nullptr);
    EXPECT_DOUBLE_EQ(rig.screen.tempo, 400.0);
    metadata.setProperty(ovra::ids::bpm, 120.0, nullptr);
    EXPECT_EQ(rig.row(0), segmentHome(1, "120.00"));
}

TEST(MasterControlRouting, ChannelsWrapAndTypedChannelsAreLimited)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.performance.setFaderMode(5);
    // Two digits make one channel number. 32 is the highest, so the steps that follow cross the
    // upper end to 01 and come back over the lower end to 32.
    rig.clickDigit(3);
    rig.clickDigit(2);
    EXPECT_EQ(rig.row(1), leftRow("Channel: 32"));
    rig.clickKey(2);
    EXPECT_EQ(rig.row(1), leftRow("Channel: 01"));
    rig.clickKey(1);
    EXPECT_EQ(rig.row(1), leftRow("Channel: 32"));
    // A typed 40 does not wrap as a step does: the channel stays within the range, at 32.
    rig.clickDigit(4);
    rig.clickDigit(0);
    EXPECT_EQ(rig.row(1), leftRow("Channel: 32"));
    rig.sp1200 = 1;
    // Typing 01 first puts the channel at the lower end, so that one step left has to wrap. It
    // lands on 08 where the normal range gave 32.
    rig.clickDigit(0);
    rig.clickDigit(1);
    rig.clickKey(1);
    EXPECT_EQ(rig.row(1), leftRow("Channel: 08")) << "SP-1200 mode wraps within 1..8";
}

TEST(MasterControlRouting, ExitMultiFromTheMenuNeedsOneYes)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.giveSound(0, "kick", 1000);
    rig.menus.openMenu(ovra::frontpanel::MenuNavigationManager::setupMenu);
    for (int i = 0; i < 3; ++i)
        rig.clickKey(2); // to "13. Exit Multi"
    EXPECT_EQ(rig.row(0), centredRow("Exit Multi"));
    EXPECT_EQ(rig.row(1), centredRow("Confirm? (y/n)"));
    // Key 3 is a yes here as well. No bank is in a multi mode yet, so the answer has nothing to
    // leave and just closes the menu.
    rig.clickKey(3);
    EXPECT_EQ(rig.menus.getCurrentMenu(), ovra::frontpanel::MenuNavigationManager::noMenu)
        << "no bank in a multi mode: closed";

    ASSERT_EQ(rig.performance.enableMultiLevel().status, 0);
    // Counted after the multi mode is entered, so the one extra step expected below is the exit
    // alone.
    const int steps = rig.undoNames().size();
    rig.menus.openMenu(ovra::frontpanel::MenuNavigationManager::setupMenu);
    for (int i = 0; i < 3; ++i)
        rig.clickKey(2);
    rig.clickDigit(9);
    EXPECT_FALSE(rig.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::multiMode))
        << "the page never waits for a second answer";
    EXPECT_EQ(rig.project.pads.bankMultiMode(0)->getActiveMode(), 0);
    EXPECT_EQ(rig.undoNames().size(), steps + 1);
    EXPECT_EQ(rig.menus.getCurrentMenu(), ovra::frontpanel::MenuNavigationManager::noMenu);
}

TEST(MasterControlRouting, EffectSlotsShowBypassAndACancelledRemovalChangesNothing)
{
    PanelRig rig;
    rig.showOnDesktop();
    rig.performance.setFaderMode(8);
    // On this page a digit picks the slot by its number. Slot 3 is index 2 in the calls to
    // findSlotAt below.
    rig.clickDigit(3);
    EXPECT_EQ(rig.row(0), leftRow("Master FX  Slot 3/8"));
    EXPECT_EQ(rig.row(1), leftRow("-- empty --"));
    rig.clickKey(3);
    rig.clickKey(3); // adds "Gain"
    auto slot = rig.project.effects.findSlotAt(ovra::EffectChainTarget::Master, 0, 2);
    ASSERT_TRUE(slot.isValid());
    // The flag is set without an undo manager, so it adds no step to the history.
    slot.setProperty(ovra::ids::bypass, true, nullptr);
    rig.panel.refreshLcd();
    EXPECT_EQ(rig.row(1), leftRow("Gain  (BYP)"));
    const int steps = rig.undoNames().size();
    // On a filled slot key 3 asks about removal instead of adding an effect, and 7 is the no.
    // Cancelling must also unlock the faders.
    rig.clickKey(3);
    rig.clickDigit(7);
    EXPECT_FALSE(rig.panel.isPageOpen(ovra::ui::MasterControlComponent::Page::effectRemovePrompt));
    EXPECT_FALSE(rig.performance.isFaderInputLocked());
    EXPECT_EQ(rig.undoNames().size(), steps);
    EXPECT_TRUE(rig.project.effects.findSlotAt(ovra::EffectChainTarget::Master, 0, 2).isValid());
}

TEST(MasterControlRouting, TheProgressStripAndTheSongClock)
{
    PanelRig rig;
    bool playing = true;
    double position = -3.5;
    bool recording = true;
    // The clock's answers refer to the local variables above, so changing a variable is enough to
    // move the transport before the next redraw.
    rig.clock.script.isTransportPlaying = [&] { return playing; };
    rig.clock.script.getTransportPosition = [&] { return position; };
    rig.clock.script.getSongTickPosition = [] { return -1LL; };
    rig.clock.script.getSongStepLengths = [] { return std::vector<long long>{}; };
    rig.clock.script.isSequencerRecording = [&] { return recording; };
    rig.panel.refreshLcd();
    // A position before 0 is the count-in. The 3.5 beats left are rounded up and show as 4, and
    // the strip starts at column 1 to leave room for that digit.
    EXPECT_EQ(rig.panel.lcd().cellAt(0, 3), '4') << "count-in beats left";
    EXPECT_EQ(rig.panel.lcd().inputFieldStartColumn(), 1);
    for (auto code : rig.panel.lcd().inputFieldPattern())
        EXPECT_NE(code, 2);

    recording = false;
    position = 1.0;
    // Following the position has to redraw the strip without a full refresh. With the count-in
    // over, its digit is gone and the strip begins at column 0.
    rig.panel.followSongPosition();
    EXPECT_EQ(rig.panel.lcd().inputFieldStartColumn(), 0);
    EXPECT_EQ(rig.panel.lcd().inputFieldPattern().size(), 160u);

    rig.screen.mode = ovra::frontpanel::ScreenModeManager::songMode;
    rig.clock.script.getSongTimes = [&](long long, double& elapsed, double& total)
    {
        elapsed = 10.0;
        // 75.9 seconds must read 01:15: the fraction is cut off, since rounding would give 01:16.
        total = 75.9;
        return true;
    };
    playing = false;
    rig.panel.refreshLcd();
    EXPECT_EQ(rig.row(2), rightRow("01:15"));
    EXPECT_EQ(rig.panel.lcd().inputFieldRow(), -1) << "stopped: row 3 blank";
    playing = true;
    // While stopped the row showed the total alone; while playing it shows the elapsed time before
    // it. Drawing the time by itself is enough for the change, without a refresh of the page.
    rig.panel.drawSongTime();
    EXPECT_EQ(rig.row(2), rightRow("00:10/01:15"));
}
