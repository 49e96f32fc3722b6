// One walk through the panel's pages with real mouse events on its keys and the fader modes set
// as the face sets them: after every step the four LCD rows, the cursor, the blinking and the
// undo steps the step added.
#include "ui/frontpanel/PanelRig.h"

#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <functional>
#include <vector>

using namespace ovra::test;

namespace
{
// Built from code points, so the source itself stays plain ASCII; these are the solid triangles
// the effect pages draw beside a type name.
const juce::String leftArrow = juce::String::charToString(0x25C0);
const juce::String rightArrow = juce::String::charToString(0x25B6);

// One entry of the walk. All entries run on the same rig, so each starts from the state the one
// before left behind; moving, adding or dropping an entry changes what the later rows and undo
// counts have to be.
struct Step
{
    // The arguments after the rows default to a dark cursor and an unchanged undo history. They
    // are positional, so an entry that expects undo names but no cursor has to write out -1 and 0
    // first.
    Step(const char* whatDone, std::function<void(PanelRig&)> action,
         std::array<juce::String, 4> expectedRows, int column = -1, int rowOfCursor = 0,
         std::vector<juce::String> stepsAdded = {}, int stepsUndone = 0)
        : what(whatDone)
        , act(std::move(action))
        , rows(std::move(expectedRows))
        , cursorColumn(column)
        , cursorRow(rowOfCursor)
        , newSteps(std::move(stepsAdded))
        , undone(stepsUndone)
    {
    }

    const char* what;
    std::function<void(PanelRig&)> act;
    // Empty rows are not checked.
    std::array<juce::String, 4> rows;
    // Cursor cell while blinking; blinking off when column is -1.
    int cursorColumn;
    // Read only when cursorColumn is 0 or more.
    int cursorRow;
    // Names of the undo steps the entry adds, oldest first. The loop compares how many there are
    // and the text of the last one.
    std::vector<juce::String> newSteps;
    // Steps taken back (an undo).
    int undone;
};

// Asking for the mode that is already on switches to 0, so an entry naming the current mode would
// close its page. Each mode entry below names a mode other than the one in force.
void faceSetsMode(PanelRig& rig, int mode)
{
    // The programming buttons and menu verbs set the fader mode on the manager; the panel follows.
    rig.performance.setFaderMode(rig.performance.getMode() == mode ? 0 : mode);
}

// Top row of the home page. Both parts must come padded to six characters, as in "Seg 01" and "
// 90.00": with a one-cell glyph, 6 + 4 + 1 + 3 puts the first tempo cell in column 14, where the
// tempo entries expect the cursor, and the row fills 20 cells.
juce::String home(const juce::String& number, const juce::String& tempo)
{
    return number + "    " + noteGlyphText() + " = " + tempo;
}
} // namespace

TEST(MasterControlWalk, EveryStepShowsItsRowsCursorAndUndoSteps)
{
    // Constructed before the rig and therefore destroyed after it.
    LoadedFaceAssets assets;
    PanelRig rig;
    rig.showOnDesktop();
    // The 1000 given here and the loop point of 0.5 come back on the truncate page as END 999, the
    // last index, and LOOP 500, which is 0.5 x 1000.
    rig.giveSound(0, "kick", 1000);
    auto& pad = rig.project.pads.padParameters(0);
    pad.setLoopPoint(0.5f);
    // Later entries start from these values: quantize 5 reads "1/16" and one step right "1/16t",
    // and the length goes from 02 to 04 bars.
    rig.project.sequencer.segment(7); // created with 2 bars, quantize 5, swing 50

    // The message entries at the end pin the wrapping at 20 cells: 20 characters fill row 1, 21
    // leave a centred "u" on row 2, 41 need three rows and so start at row 0, and 80 fill the
    // display. A prompt subject may have 18 characters; one of 19 keeps its first 17 and ends in
    // "~".
    const std::vector<Step> steps = {
        {"start", [](PanelRig&) {}, {home("Seg 01", " 90.00"), blankRow(), blankRow(), blankRow()}},
        {"0 held back until its release",
         [](PanelRig& r)
         {
             // Press and release are sent apart so that the state between them can be read: the 0
             // is held but not yet counted. After the release the cursor waits in column 5, the
             // second digit of "Seg 01", and the segment has not changed.
             r.press(r.panel.numpadButton(0));
             EXPECT_EQ(r.panel.pages().home.heldDigit(), 0);
             EXPECT_EQ(r.panel.pages().home.digitCount(), 0) << "nothing entered on the press";
             r.release(r.panel.numpadButton(0));
         },
         {home("Seg 01", " 90.00"), blankRow(), blankRow(), blankRow()},
         5,
         0},
        {"7 selects segment 07",
         [](PanelRig& r)
         {
             // Completes the 0 of the entry before to 07. The change counter covers the walk so
             // far, so a value of 1 also shows that the lone 0 selected nothing.
             r.clickDigit(7);
             EXPECT_EQ(r.project.sequencer.getActiveSegment(), 7);
             EXPECT_EQ(r.sequenceChanges, 1);
         },
         {home("Seg 07", " 90.00"), blankRow(), blankRow(), blankRow()}},
        {"Tempo opens the tempo entry",
         [](PanelRig& r) { r.clickKey(0); },
         {home("Seg 07", " 90.00"), blankRow(), blankRow(), blankRow()},
         14,
         0},
        {"right x3 steps the tempo",
         [](PanelRig& r)
         {
             // Each click adds 1.0, so 90 becomes 93. Tempo changes leave the undo history alone,
             // here and in the tap entries.
             for (int i = 0; i < 3; ++i)
                 r.clickKey(2);
             EXPECT_DOUBLE_EQ(r.projectTempo, 93.0);
         },
         {home("Seg 07", " 93.00"), blankRow(), blankRow(), blankRow()},
         14,
         0},
        {"taps 500 ms apart",
         [](PanelRig& r)
         {
             // The test moves the rig's clock by hand, so the gap between taps is exact however
             // slowly the test runs: 60000 / 500 = 120.
             r.clockMs = 20000.0;
             r.panel.tapTempo();
             r.clockMs += 500.0;
             r.panel.tapTempo();
         },
         {home("Seg 07", "120.00"), blankRow(), blankRow(), blankRow()},
         14,
         0},
        {"taps 200 ms apart after a pause",
         [](PanelRig& r)
         {
             // The long pause starts a new series. Four taps then give three gaps of 200 ms, and
             // 60000 / 200 = 300; had the earlier taps still counted, the result would be lower.
             r.clockMs += 3000.0;
             r.panel.tapTempo();
             for (int i = 0; i < 3; ++i)
             {
                 r.clockMs += 200.0;
                 r.panel.tapTempo();
             }
         },
         {home("Seg 07", "300.00"), blankRow(), blankRow(), blankRow()},
         14,
         0},
        {"in SP-1200 mode the taps stop at 240",
         [](PanelRig& r)
         {
             // One more tap at the same 200 ms pace would give 300 again, but the mode caps it at
             // 240. The mode is switched off within the entry so that later pages run without it,
             // while the 240.00 stays on the home row for the rest of the walk.
             r.sp1200 = 1;
             r.clockMs += 200.0;
             r.panel.tapTempo();
             r.sp1200 = 0;
         },
         {home("Seg 07", "240.00"), blankRow(), blankRow(), blankRow()},
         14,
         0},
        {"Tempo ends the entry",
         [](PanelRig& r)
         {
             r.clickKey(0);
             EXPECT_FALSE(r.panel.pages().tempo.isActive());
         },
         {home("Seg 07", "240.00"), blankRow(), blankRow(), blankRow()}},
        {"mix knob dragged to 64",
         [](PanelRig& r)
         {
             // The knob stays pressed through the next three entries, which only move its value;
             // the release comes in an entry of its own. The synchronous notification runs the
             // listeners inside setValue, so the gain text is there when the rows are read.
             r.press(r.panel.mixVolumeKnob());
             r.panel.mixVolumeKnob().setValue(64.0, juce::sendNotificationSync);
         },
         {blankRow(), centredRow("Output Gain: +00dB"), blankRow(), blankRow()}},
        {"to 127",
         [](PanelRig& r) { r.panel.mixVolumeKnob().setValue(127.0, juce::sendNotificationSync); },
         {blankRow(), centredRow("Output Gain: +12dB"), blankRow(), blankRow()}},
        {"to 1",
         [](PanelRig& r) { r.panel.mixVolumeKnob().setValue(1.0, juce::sendNotificationSync); },
         {blankRow(), centredRow("Output Gain: -36dB"), blankRow(), blankRow()}},
        {"to 0",
         [](PanelRig& r) { r.panel.mixVolumeKnob().setValue(0.0, juce::sendNotificationSync); },
         {blankRow(), centredRow("Output Gain: OFF"), blankRow(), blankRow()}},
        {"knob let go: the home page again",
         [](PanelRig& r)
         {
             // The end of the drag, not a timeout, brings the home page back.
             r.release(r.panel.mixVolumeKnob());
             EXPECT_FALSE(r.panel.mMixKnobDragging);
         },
         {home("Seg 07", "240.00"), blankRow(), blankRow(), blankRow()}},
        {"quantize page",
         [](PanelRig& r) { faceSetsMode(r, 11); },
         {centredRow("Auto-Correct"), blankRow(), blankRow(), centredRow("<  1/16  >")}},
        {"right: one step",
         [](PanelRig& r) { r.clickKey(2); },
         {centredRow("Auto-Correct"), blankRow(), blankRow(), centredRow("<  1/16t  >")},
         -1,
         0,
         {"Set Quantize"}},
        {"at 9 right makes no step",
         [](PanelRig& r)
         {
             // The null undo manager keeps this preparation out of the undo history, so the
             // entry's count of zero new steps speaks for the key alone. 9 is the top of the
             // range: right leaves "HiRes" standing.
             auto tree = r.project.sequencer.segment(7).getSegmentTree();
             tree.setProperty(ovra::ids::quantize, 9, nullptr);
             r.panel.refreshLcd();
             r.clickKey(2);
         },
         {centredRow("Auto-Correct"), blankRow(), blankRow(), centredRow("<  HiRes  >")}},
        {"segment length page",
         [](PanelRig& r) { faceSetsMode(r, 12); },
         {centredRow("Segment 07 Length"), blankRow(), blankRow(), centredRow("< 02 bars >")}},
        {"right x2",
         [](PanelRig& r)
         {
             // Two clicks take 2 bars to 4 in two separate undo steps. That is why the undo in the
             // next entry lands on 3 bars and not on 2.
             r.clickKey(2);
             r.clickKey(2);
         },
         {centredRow("Segment 07 Length"), blankRow(), blankRow(), centredRow("< 04 bars >")},
         -1,
         0,
         {"Set Segment Length", "Set Segment Length"}},
        {"undo",
         [](PanelRig& r) { r.project.history.undo(); },
         {centredRow("Segment 07 Length"), blankRow(), blankRow(), centredRow("< 03 bars >")},
         -1,
         0,
         {},
         1},
        {"time signature 12/8: right makes no step",
         [](PanelRig& r)
         {
             // Written without an undo step and before the page opens, so the page starts on 12/8,
             // from where right leads no further.
             auto tree = r.project.sequencer.segment(7).getSegmentTree();
             tree.setProperty(ovra::ids::timeSignature, "12/8", nullptr);
             faceSetsMode(r, 13);
             r.clickKey(2);
         },
         {centredRow("Time-Signature"), blankRow(), centredRow("< 12/8 >"), blankRow()}},
        {"swing digit 6",
         [](PanelRig& r)
         {
             // A single digit is only pending, so no undo step yet. "Swing: 6 %" has 10 characters
             // and starts in column 5 when centred, which puts the 6 in column 12 and the cursor
             // in 13. The second digit completes 63 and makes the one step.
             faceSetsMode(r, 14);
             r.clickDigit(6);
         },
         {centredRow("Swing: 6 %"), blankRow(), blankRow(), centredRow("<     >")},
         13,
         0},
        {"swing digit 3",
         [](PanelRig& r) { r.clickDigit(3); },
         {centredRow("Swing: 63%"), blankRow(), blankRow(), centredRow("<     >")},
         -1,
         0,
         {"Set Swing"}},
        {"count-in 1.5: right gives 2 bars without a step",
         [](PanelRig& r)
         {
             // A value between whole bars moves up to the next whole one. Neither this write nor
             // the key's change enters the undo history.
             auto recorder = r.project.sequencer.getRecorderTree();
             recorder.setProperty(ovra::ids::countInBars, 1.5, nullptr);
             faceSetsMode(r, 15);
             r.clickKey(2);
         },
         {centredRow("Count-In"), blankRow(), blankRow(), centredRow("< 2 bars >")}},
        {"envelope page",
         [](PanelRig& r) { faceSetsMode(r, 6); },
         {leftRow("Envelope for Pad A1"), blankRow(), leftRow("ATK: 00  |  SUS: 00"),
          leftRow("DK:  31  |  REL: 00")}},
        {"filter page",
         [](PanelRig& r) { faceSetsMode(r, 7); },
         {leftRow("Filter for Pad A1"), centredRow("< SSM2044 >"), leftRow("Freq |Res|Atk|Enable"),
          leftRow("500  |3  |100| OFF")}},
        {"channel assign: 0 then 5",
         [](PanelRig& r)
         {
             // The cursor is checked between the digits because the second one ends the blinking.
             // "Channel: " takes columns 0 to 8, so the first digit stands in column 9 and the
             // second is awaited in 10. The entry expects no undo step, although the channel is
             // already typed.
             faceSetsMode(r, 5);
             r.clickDigit(0);
             EXPECT_EQ(r.panel.lcd().cursorColumn(), 10);
             EXPECT_TRUE(r.panel.lcd().isBlinking());
             r.clickDigit(5);
         },
         {leftRow("Assign A1"), leftRow("Channel: 05"), blankRow(), centredRow("<    >")}},
        {"Tempo leaves the mode with one step",
         [](PanelRig& r)
         {
             // The undo step for the channel typed before comes only now, as the mode is left.
             r.clickKey(0);
             EXPECT_EQ(r.performance.getMode(), 0);
             r.clickKey(0); // and closes the tempo entry the first press opened
         },
         {home("Seg 07", "240.00"), blankRow(), blankRow(), blankRow()},
         -1,
         0,
         {"Channel Assign"}},
        {"truncate page",
         [](PanelRig& r) { faceSetsMode(r, 4); },
         {rightRow("Pad A1"), leftRow("START: 0"), leftRow("END  : 999"), leftRow("LOOP : 500")}},
        {"master FX page, an empty slot",
         [](PanelRig& r) { faceSetsMode(r, 8); },
         {leftRow("Master FX  Slot 1/8"), leftRow("-- empty --"), leftRow("Enter = add fx"),
          leftRow("or use FX rack")}},
        {"Enter opens the browser",
         [](PanelRig& r) { r.clickKey(3); },
         {leftRow("Master FX  Slot 1/8"), leftRow("Add effect:"),
          centredRow(leftArrow + " Gain " + rightArrow), leftRow("Enter=add  7=No")}},
        {"left wraps to the last type",
         [](PanelRig& r) { r.clickKey(1); },
         {leftRow("Master FX  Slot 1/8"), leftRow("Add effect:"),
          centredRow(leftArrow + " Zavoz " + rightArrow), leftRow("Enter=add  7=No")}},
        {"Enter adds it",
         [](PanelRig& r) { r.clickKey(3); },
         {leftRow("Master FX  Slot 1/8"), leftRow("Zavoz"), {}, {}},
         -1,
         0,
         {"Add zavoz"}},
        {"Enter then 9 removes it",
         [](PanelRig& r)
         {
             // The prompt is checked inside the action because the answer in the same entry
             // replaces it before the loop reads the rows. The fader lock has to end with the
             // answer, or the faders would stay dead afterwards.
             r.clickKey(3);
             EXPECT_TRUE(r.performance.isFaderInputLocked()) << "the faders wait while the prompt shows";
             EXPECT_EQ(r.row(1), leftRow("Remove effect?"));
             EXPECT_EQ(r.row(2), centredRow(rightArrow + " Zavoz"));
             r.clickDigit(9);
             EXPECT_FALSE(r.performance.isFaderInputLocked());
         },
         {leftRow("Master FX  Slot 1/8"), leftRow("-- empty --"), leftRow("Enter = add fx"),
          leftRow("or use FX rack")},
         -1,
         0,
         {"Remove effect"}},
        {"Multi-Pitch page",
         [](PanelRig& r)
         {
             // Mode 0 is set directly, which leaves the effects page whatever mode is on. The 11
             // in the next call picks the Multi-Pitch page and is unrelated to fader mode 11,
             // which opens Auto-Correct.
             r.performance.setFaderMode(0);
             r.panel.openMultiModePage(11);
         },
         {centredRow("Multi-Pitch"), centredRow("A1"), centredRow("< SP1200 Default >"),
          centredRow("Confirm? (y/n)")}},
        {"9 turns the bank into a multi bank",
         [](PanelRig& r) { r.clickDigit(9); },
         {home("Seg 07", "240.00"), blankRow(), blankRow(), blankRow()},
         -1,
         0,
         {"Multi-Pitch"}},
        {"again: the refusal",
         [](PanelRig& r) { r.panel.openMultiModePage(11); },
         {centredRow("Bank A Has"), centredRow("Multi-Mode Enabled"), blankRow(),
          centredRow("Exit Multi First!")}},
        {"transient of 20 characters",
         [](PanelRig& r) { r.panel.showLcdMessageTransient("abcdefghijklmnopqrst", 1500); },
         {blankRow(), "abcdefghijklmnopqrst", blankRow(), blankRow()}},
        {"21 characters",
         [](PanelRig& r) { r.panel.showLcdMessageTransient("abcdefghijklmnopqrstu", 1500); },
         {blankRow(), "abcdefghijklmnopqrst", centredRow("u"), blankRow()}},
        {"41 characters",
         [](PanelRig& r)
         { r.panel.showLcdMessageTransient(juce::String::repeatedString("0123456789", 4) + "x", 1500); },
         {"01234567890123456789", "01234567890123456789", centredRow("x"), blankRow()}},
        {"80 characters",
         [](PanelRig& r)
         { r.panel.showLcdMessageTransient(juce::String::repeatedString("0123456789", 8), 1500); },
         {"01234567890123456789", "01234567890123456789", "01234567890123456789", "01234567890123456789"}},
        {"a prompt subject of 18 characters",
         [](PanelRig& r) { r.panel.showConfirmPrompt("Question", "abcdefghijklmnopqr", nullptr, nullptr); },
         {centredRow("Question"), centredRow("abcdefghijklmnopqr"), centredRow("(yes/no)"),
          centredRow("9=Yes  7=No")}},
        {"and of 19",
         [](PanelRig& r) { r.panel.showConfirmPrompt("Question", "abcdefghijklmnopqrs", nullptr, nullptr); },
         {centredRow("Question"), centredRow("abcdefghijklmnopq~"), centredRow("(yes/no)"),
          centredRow("9=Yes  7=No")}},
    };

    for (const auto& step : steps)
    {
        // Set before the action runs, so a failed check inside the action also carries the entry's
        // name. The EXPECT checks do not stop the walk; one failure can therefore bring on others
        // in later entries.
        SCOPED_TRACE(step.what);
        // Taken before the action, since the entries state how the history changes and not how
        // long it is.
        const int before = rig.undoNames().size();
        step.act(rig);
        ovra::test::deliverQueuedMessages(); // bank notices arrive as messages
        for (int row = 0; row < 4; ++row)
        {
            if (step.rows[static_cast<size_t>(row)].isNotEmpty())
            {
                EXPECT_EQ(rig.row(row), step.rows[static_cast<size_t>(row)]) << "row " << row;
            }
        }
        // Checked for every entry: leaving out the column demands a dark cursor, it does not skip
        // the check.
        EXPECT_EQ(rig.panel.lcd().isBlinking(), step.cursorColumn >= 0);
        if (step.cursorColumn >= 0)
        {
            EXPECT_EQ(rig.panel.lcd().cursorColumn(), step.cursorColumn);
            EXPECT_EQ(rig.panel.lcd().cursorRow(), step.cursorRow);
        }
        const auto names = rig.undoNames();
        // Signed, because an undo shortens the list: the "undo" entry adds no name and takes one
        // back, so both sides are 0 - 1 = -1.
        const int added = names.size() - before;
        EXPECT_EQ(added, static_cast<int>(step.newSteps.size()) - step.undone) << names.joinIntoString(", ");
        // The second condition also guards back(), which must not be called on an empty vector.
        if (added == static_cast<int>(step.newSteps.size()) && added > 0)
        {
            EXPECT_EQ(rig.project.history.getUndoManager().getUndoDescription(), step.newSteps.back());
        }
    }
    // Draws the panel as the last entry leaves it, with the shortened prompt subject on the LCD.
    ComponentSnapshot::renderAndWrite(rig.panel, "master-control-walk-end");
}
