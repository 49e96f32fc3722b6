/*
 * Feeds hand-made pointers to a PointerModel and reads back the notes, the selections, the undo
 * names and the calls made on its host. PointerRig is that host and also owns what the model
 * shares: gesture, selections, row heights, audition and edit writer. A test adds notes, then
 * sends press, drag and release in that order; the rig's helpers build a view from its current
 * fields for each call. A gesture that edits notes writes them to the segment while it runs; the
 * release makes one named undo step of it, or rollBack takes it away.
 */
#include "ui/drumgrid/DrumGridPointerModel.h"

#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "support/SequencerProject.h"
#include "ui/drumgrid/DrumGridAudition.h"
#include "ui/drumgrid/DrumGridEditWriter.h"
#include "ui/drumgrid/DrumGridEditorServices.h"
#include "ui/drumgrid/DrumGridGeometry.h"
#include "ui/drumgrid/DrumGridGestureModel.h"
#include "ui/drumgrid/DrumGridNoteSelection.h"
#include "ui/drumgrid/DrumGridPointerHost.h"
#include "ui/drumgrid/DrumGridRowHeights.h"
#include "ui/drumgrid/DrumGridTreeReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

// The drum grid's pointer without a window: presses, drags and releases over a plain grid of
// eight pad rows 25 px high (the first at y 40) beside row headers 100 px wide, the notes in a
// real segment written through the real edits and edit history, and what only the view does
// written down.
namespace
{
using ovra::EventRecord;
using ovra::ui::drumgrid::Audition;
using ovra::ui::drumgrid::EditWriter;
using ovra::ui::drumgrid::EventGesture;
using ovra::ui::drumgrid::GestureModel;
using ovra::ui::drumgrid::HeaderPart;
using ovra::ui::drumgrid::NoteSelection;
using ovra::ui::drumgrid::PointerCursor;
using ovra::ui::drumgrid::PointerModel;
using ovra::ui::drumgrid::PressArea;
using ovra::ui::drumgrid::RowHeights;
using ovra::ui::drumgrid::RowLayout;
using ovra::ui::drumgrid::RowSelection;
using ovra::ui::drumgrid::TimeAxis;
using ovra::ui::drumgrid::TreeReader;
using GridPointer = PointerModel::Pointer;

// Sixteen steps of 48 ticks share the 400 px of the grid, so a step is roughly 25 px wide; the
// drags below are counted in such steps.
constexpr int64_t pointerRigLength = 768;
constexpr int pointerRigStep = 48;
// The headers end at x 100 where the grid begins, so the tests press x 50 for a header and larger
// x for notes.
const juce::Rectangle<int> pointerRigGrid{100, 40, 400, 200};
const juce::Rectangle<int> pointerRigHeader{0, 40, 100, 200};

// The model calls back into this object while it handles the pointer. repaintGrid, trimSound and
// newEventAt leave no entry in calls, so a test can compare that list exactly without counting
// repaints or new notes.
struct PointerRig final : ovra::ui::drumgrid::PointerHost
{
    ovra::test::SequencerProject project;
    GestureModel gesture;
    NoteSelection notes;
    RowSelection rows;
    RowHeights heights;
    Audition audition;
    bool pianoRoll = false;
    // Makes view hand out a null sequencer state, with which a press on the notes starts nothing.
    bool noState = false;
    // Indexed by pad. A pad not set here is a one-shot, whose notes cannot be stretched at their
    // end.
    std::array<bool, 32> gated{};

    // What the model asked the view for, in order; the notices told and the republishes.
    std::vector<juce::String> calls;
    std::vector<juce::String> toasts;
    // Counted by onSequenceEdited for the rig's whole life; a test that asks about one action sets
    // it to 0 just before.
    int republished = 0;

    // The edits write the real segment through the project's edit history.
    ovra::ui::drumgrid::DrumGridEditorServices services = editServices();
    // The order of these members matters: they are initialised from top to bottom, so services
    // must stand before tree and edits, and model comes last because it is given tree.segments()
    // and the members above it.
    TreeReader tree{services};
    EditWriter edits{services, [] {}};
    PointerModel model{gesture, notes, rows, heights, audition, edits, tree.segments(), *this};

    PointerRig() { project.setSegment(0, 2); }

    ovra::SegmentEvents& segment() { return project.sequencer.segment(0); }

    // Built anew for each call so that a changed row height, gated pad or mode counts from the
    // next pointer event on; a view kept by the caller would miss a later change of pianoRoll.
    PointerModel::View view()
    {
        RowLayout::View layout;
        layout.pianoRoll = pianoRoll;
        layout.allPads = false;
        layout.gridArea = pointerRigGrid;
        PointerModel::View v{RowLayout(layout, heights)};
        v.state = noState ? nullptr : &project.sequencer;
        v.notes.axis = TimeAxis::make(pointerRigGrid.getX(), pointerRigGrid.getWidth(), 1.0, 0, pointerRigLength);
        // A note without a gate length is drawn 8 px wide, so the tests aim 1 px past its start
        // for the body and 7 px past it for the end.
        v.notes.width = 8.0;
        v.noteRows.pianoRoll = pianoRoll;
        v.noteRows.allPads = false;
        // In the piano roll the rig shows pad 2, so the tests put the notes to be edited on pad 2
        // and a note that must stay untouched on another pad.
        v.noteRows.pianoPad = 2;
        v.pianoPad = 2;
        v.step = pointerRigStep;
        v.grid = pointerRigGrid;
        v.header = pointerRigHeader;
        // The strip begins 10 px under the grid's end at y 240. In the grid view it is an empty
        // rectangle, which contains no point and so takes no press.
        v.strip = pianoRoll ? juce::Rectangle<int>{100, 250, 400, 40} : juce::Rectangle<int>{};
        v.gated = gated;
        return v;
    }

    // The middle of a pad row, and x of a tick.
    static int rowY(int row) { return pointerRigGrid.getY() + 25 * row + 12; }
    // Asks the view's own axis instead of dividing by hand, so that a test aims at the place where
    // the model looks for the tick.
    float xOf(int64_t tick) { return static_cast<float>(view().xOf(tick)); }

    GridPointer at(float x, float y, bool erase = false, bool shift = false)
    {
        // The header part and the delete button flag keep their defaults here: the model is told
        // about them and does not work them out from the position, so a test that needs one sets
        // it on the returned pointer.
        GridPointer p;
        p.position = {x, y};
        p.point = p.position.roundToInt();
        p.erase = erase;
        p.shift = shift;
        return p;
    }

    void press(const GridPointer& p) { model.press(view(), p); }
    void drag(const GridPointer& p) { model.drag(view(), p); }
    void release(const GridPointer& p) { model.release(view(), p); }

    int add(int pad, int tick, int gate = 0)
    {
        // Added through the project and not through the edits, so it leaves no undo step that
        // names would report. The velocity of 0.5 is what the velocity test expects of untouched
        // notes.
        return project.addEvent(0, pad, tick, gate, 0.5f).eventId;
    }

    std::vector<EventRecord> events()
    {
        // The order of the tree's children is kept, and sameNotes compares in that order.
        std::vector<EventRecord> found;
        for (const auto& child : segment().getEventsTree())
            found.push_back(ovra::SegmentEvents::readEvent(child));
        return found;
    }

    std::vector<int> ids()
    {
        std::vector<int> found;
        for (const auto& event : events())
            found.push_back(event.eventId);
        return found;
    }

    // The undo names of the steps committed, the first first.
    std::vector<juce::String> names()
    {
        // JUCE lists the newest undo step first; inserting each name at the front turns the list
        // round.
        std::vector<juce::String> found;
        for (const auto& name : project.history.getUndoManager().getUndoDescriptions())
            found.insert(found.begin(), name);
        return found;
    }

    // The one step committed taken back.
    void undo() { project.history.undo(); }

    ovra::ui::drumgrid::DrumGridEditorServices editServices()
    {
        // State and history are the project's own, so what the model commits can be taken back
        // with undo. The callbacks capture this, so the services of a copied rig would still count
        // into the first one.
        ovra::ui::drumgrid::DrumGridEditorServices s;
        s.sequencerState = &project.sequencer;
        s.editHistory = &project.history;
        s.onSequenceEdited = [this] { ++republished; };
        s.showToast = [this](const juce::String& text) { toasts.push_back(text); };
        return s;
    }

    // What the view does for the model, written down.
    void repaintGrid() override {}
    void rowsResized() override { calls.push_back("heights"); }
    void setRowScroll(int scroll) override { calls.push_back("scroll " + juce::String(scroll)); }
    void beginTempoEntry() override { calls.push_back("tempo field"); }
    void hintOneShot() override { calls.push_back("one-shot hint"); }
    void startAudition(int row) override
    {
        // Noting the call is not enough: the shared Audition has to be held here and let go in
        // releaseAudition, because the header test ends by asking whether it is still held.
        calls.push_back("sound " + juce::String(row));
        audition.holdPad(nullptr, row, row);
    }
    void releaseAudition() override
    {
        calls.push_back("let go");
        audition.release(nullptr);
    }
    void selectPad(int pad) override { calls.push_back("pad " + juce::String(pad)); }
    void toggleMuteOrSolo(int pad, bool solo) override
    {
        calls.push_back((solo ? "solo " : "mute ") + juce::String(pad));
    }
    void setTempoFromUi(double bpm) override { calls.push_back("tempo " + juce::String(bpm)); }
    ovra::TrimSound trimSound(const EventRecord&) override { return ovra::TrimSound{}; }
    EventRecord newEventAt(int row, int64_t tick) override
    {
        // In the grid the row is the pad number itself. In the piano roll the pad is fixed at 2
        // and the row is a lane, which becomes the note's pitch offset. The id is taken from the
        // sequencer, so it cannot clash with those of the notes a test has added.
        EventRecord e;
        e.eventPad = pianoRoll ? 2 : row;
        if (pianoRoll)
            e.pitchOffset = ovra::ui::drumgrid::pitchOffsetForLane(row, 0.0);
        e.tick = static_cast<int>(tick);
        e.velocity = 1.0f;
        e.eventId = project.sequencer.takeNextEventId();
        return e;
    }
};
// The same notes in the same order at the same ticks.
bool sameNotes(const std::vector<EventRecord>& a, const std::vector<EventRecord>& b)
{
    // With both ends given, lists of different length are unequal, so a lost or added note counts
    // as a difference. Velocity and gate length are not compared.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const EventRecord& x, const EventRecord& y)
                      { return x.eventId == y.eventId && x.tick == y.tick && x.eventPad == y.eventPad; });
}
} // namespace

TEST(DrumGridPointerModel, APressStartsWhatItLandsOn)
{
    struct Case
    {
        const char* what;
        bool pianoRoll;
        bool noState;
        juce::Point<float> at;
        bool erase;
        PressArea area;
    };
    // Row 0 spans y 40 to 65, so y 52 is its middle and y 65 its lower edge. The edge gives way to
    // the header when erasing, so such a press starts no resize. y 245 lies past the grid's end at
    // 240, where this view has no strip either.
    const Case cases[] = {
        {"a pad row's header", false, false, {50, 52}, false, PressArea::padHeader},
        {"a row's lower edge", false, false, {50, 65}, false, PressArea::rowEdge},
        {"an edge with the erase button", false, false, {50, 65}, true, PressArea::padHeader},
        {"the notes", false, false, {300, 102}, false, PressArea::notes},
        {"the notes, erasing", false, false, {300, 102}, true, PressArea::notes},
        {"the notes without a sequencer", false, true, {300, 102}, false, PressArea::nothing},
        {"under the grid", false, false, {300, 245}, false, PressArea::nothing},
        {"a piano key", true, false, {50, 44}, false, PressArea::pianoKey},
        {"the velocity strip", true, false, {300, 260}, false, PressArea::velocityStrip},
        {"the lanes", true, false, {300, 44}, false, PressArea::notes},
    };
    for (const auto& c : cases)
    {
        PointerRig rig;
        rig.pianoRoll = c.pianoRoll;
        rig.noState = c.noState;
        // Only asks where a press would land. No press is sent, so the answer depends on the view
        // and the pointer and not on a gesture under way.
        EXPECT_EQ(rig.model.pressArea(rig.view(), rig.at(c.at.x, c.at.y, c.erase)), c.area) << c.what;
    }
}

TEST(DrumGridPointerModel, APadRowHeaderSoundsTogglesClearsOrSelects)
{
    struct Case
    {
        const char* what;
        HeaderPart part;
        bool shift;
        std::vector<juce::String> calls; // through the release
        bool rowSelected;
        std::vector<juce::String> steps; // the undo steps committed
    };
    // Mute, solo and clear act on the pad without selecting its row; the tile and the blank part
    // of the header select it. Shift takes the sound from the tile but leaves the selecting.
    const Case cases[] = {
        {"the tile sounds the pad and selects its row", HeaderPart::tile, false, {"sound 2", "let go"}, true, {}},
        {"Shift on the tile selects without a sound", HeaderPart::tile, true, {}, true, {}},
        {"mute", HeaderPart::mute, false, {"mute 2"}, false, {}},
        {"solo", HeaderPart::solo, false, {"solo 2"}, false, {}},
        {"clear", HeaderPart::clear, false, {}, false, {"Clear Pad Row"}},
        {"elsewhere on the header selects the row", HeaderPart::none, false, {}, true, {}},
    };
    for (const auto& c : cases)
    {
        PointerRig rig;
        rig.add(2, 96);
        const int other = rig.add(3, 96);
        auto p = rig.at(50, static_cast<float>(PointerRig::rowY(2)), false, c.shift);
        p.part = c.part;
        rig.press(p);
        rig.release(p);
        EXPECT_EQ(rig.calls, c.calls) << c.what;
        EXPECT_EQ(rig.names(), c.steps) << c.what;
        // Only a clear takes the row's notes, and only that row's.
        const auto left = rig.ids();
        EXPECT_EQ(left.size(), c.steps.empty() ? 2u : 1u) << c.what;
        EXPECT_NE(std::find(left.begin(), left.end(), other), left.end()) << c.what;
        EXPECT_EQ(rig.rows.isSelected(RowSelection::Rows::pads, 2), c.rowSelected) << c.what;
        EXPECT_FALSE(rig.audition.held()) << c.what;
    }
}

TEST(DrumGridPointerModel, AClickOnACellAddsANoteAndADragPastTheThresholdDraws)
{
    struct Case
    {
        const char* what;
        float dx; // the release's distance from the press
        size_t notes;
        const char* name;
    };
    // The pressed cell counts too, so a pull over three steps gives four notes: one where the
    // press fell and one in each step reached after it.
    const Case cases[] = {
        {"a click", 0.0f, 1, "Add Hit"},
        {"a release within the click tolerance", 2.0f, 1, "Add Hit"},
        {"a drag over three steps", 3.0f * 24.0f, 4, "Draw Notes"},
    };
    for (const auto& c : cases)
    {
        PointerRig rig;
        // 2 px in, so that the press lies inside the cell of tick 96 and not on its border with
        // the cell before.
        const float x = rig.xOf(96) + 2.0f;
        const float y = static_cast<float>(PointerRig::rowY(3));
        rig.press(rig.at(x, y));
        rig.drag(rig.at(x + c.dx, y));
        // Only the long drag is checked before the release; what a click has written by then is
        // left open.
        if (c.dx > 10.0f)
        {
            EXPECT_EQ(rig.events().size(), c.notes) << c.what << ": drawn live while the drag runs";
        }
        rig.release(rig.at(x + c.dx, y));
        ASSERT_EQ(rig.names().size(), 1u) << c.what;
        EXPECT_EQ(rig.names().front(), juce::String(c.name)) << c.what;
        const auto events = rig.events();
        ASSERT_EQ(events.size(), c.notes) << c.what << ": each note once, after the step too";
        EXPECT_EQ(events.front().tick, 96) << c.what;
        EXPECT_EQ(events.front().eventPad, 3) << c.what;
        EXPECT_EQ(rig.calls, std::vector<juce::String>{"pad 3"}) << c.what << ": the row's pad selected";
        rig.undo();
        EXPECT_TRUE(rig.events().empty()) << c.what << ": one step takes it all back";
    }
}

TEST(DrumGridPointerModel, ANoteMovesOnlyOnceTheDragPassesTheThreshold)
{
    struct Case
    {
        const char* what;
        float dx;
        bool moves;
    };
    // 3 px still count as a click, while 40 px are more than a whole step, enough for the tick to
    // change.
    const Case cases[] = {
        {"within the threshold", 3.0f, false},
        {"past it", 40.0f, true},
    };
    for (const auto& c : cases)
    {
        PointerRig rig;
        const int id = rig.add(2, 192);
        // 1 px past its start takes the note by its body; a press near its other end would count
        // as a pull at the length.
        const float x = rig.xOf(192) + 1.0f;
        const float y = static_cast<float>(PointerRig::rowY(2));
        rig.press(rig.at(x, y));
        rig.drag(rig.at(x + c.dx, y));
        // Remembered from the middle of the drag, because the release has to leave the note where
        // the live write put it and not shift it once more.
        const int liveTick = rig.segment().findEvent(id)->tick;
        EXPECT_EQ(liveTick != 192, c.moves) << c.what << ": written live";
        rig.release(rig.at(x + c.dx, y));
        EXPECT_EQ(rig.segment().findEvent(id)->tick, liveTick) << c.what;
        if (!c.moves)
        {
            EXPECT_TRUE(rig.names().empty()) << c.what << ": a click commits nothing";
            EXPECT_EQ(rig.notes.primary(), id) << c.what << ": a click makes the note primary";
            continue;
        }
        ASSERT_EQ(rig.names(), std::vector<juce::String>{"Move Hit"}) << c.what;
        // The segment already held the moved tick when the step was committed, so this shows that
        // the step remembers the tick from before the press.
        rig.undo();
        EXPECT_EQ(rig.segment().findEvent(id)->tick, 192) << c.what;
        EXPECT_EQ(rig.ids(), std::vector<int>{id}) << c.what;
    }
}

TEST(DrumGridPointerModel, AnEraseSweepRemovesLiveAndCommitsOneStep)
{
    PointerRig rig;
    const int a = rig.add(2, 96);
    const int b = rig.add(2, 192);
    const int kept = rig.add(2, 480);
    const int other = rig.add(3, 144);
    // b is selected beforehand so that erasing it has a selection to change.
    rig.notes.setIds({b});
    rig.notes.setPrimary(b);
    // The sweep runs along row 2 from tick 96 to 200. b at 192 lies on it, kept at 480 lies beyond
    // it, and other at 144 is within its time but one row further down.
    const float y = static_cast<float>(PointerRig::rowY(2));
    rig.press(rig.at(rig.xOf(96) + 2.0f, y, true));
    EXPECT_EQ(rig.ids(), (std::vector<int>{b, kept, other})) << "the pressed note goes at once";
    rig.drag(rig.at(rig.xOf(200), y, true));
    EXPECT_EQ(rig.ids(), (std::vector<int>{kept, other})) << "the sweep takes the notes it passes";
    EXPECT_TRUE(rig.notes.ids().empty()) << "an erased note leaves the selection";
    rig.release(rig.at(rig.xOf(200), y, true));
    EXPECT_EQ(rig.names(), std::vector<juce::String>{"Erase"});
    EXPECT_EQ(rig.ids(), (std::vector<int>{kept, other}));
    rig.undo();
    // Sorted, because the test asks only that both notes return, not that they take their old
    // places in the tree.
    auto back = rig.ids();
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, (std::vector<int>{a, b, kept, other})) << "the undo brings both back";
}

TEST(DrumGridPointerModel, ARollBackPutsTheSegmentBackWithoutAStep)
{
    struct Case
    {
        const char* what;
        bool erase;
        int64_t pressTick; // 192 holds a note
        float dx;
    };
    const Case cases[] = {
        {"a draw", false, 96, 0.0f},
        {"a note's move", false, 192, 40.0f},
        {"an erase sweep", true, 192, 60.0f},
    };
    for (const auto& c : cases)
    {
        PointerRig rig;
        rig.add(2, 192);
        rig.add(2, 240);
        // Taken before the press, since a press can already write to the segment, as the erase
        // sweep does.
        const auto before = rig.events();
        const float x = rig.xOf(c.pressTick) + 1.0f;
        const float y = static_cast<float>(PointerRig::rowY(2));
        rig.press(rig.at(x, y, c.erase));
        // A dx of 0 stands for a pull of 30 px, so the draw is dragged as well.
        rig.drag(rig.at(x + (c.dx > 0.0f ? c.dx : 30.0f), y, c.erase));
        EXPECT_FALSE(sameNotes(rig.events(), before)) << c.what << ": the drag wrote live";
        // Set to 0 after the drag, whose live writes may have counted too; what is counted from
        // here on comes from rollBack.
        rig.republished = 0;
        // Comes in place of the release, while the gesture still runs. The live writes have to go
        // without passing through the history, so no undo step may appear.
        rig.model.rollBack(rig.view());
        EXPECT_TRUE(sameNotes(rig.events(), before)) << c.what;
        EXPECT_TRUE(rig.names().empty()) << c.what;
        EXPECT_GT(rig.republished, 0) << c.what;
    }
}

TEST(DrumGridPointerModel, AMarqueeSelectsTheNotesAndRowsItCovers)
{
    PointerRig rig;
    // With the select tool on, a press on empty ground opens a marquee where it would otherwise
    // draw a note.
    rig.notes.setSelectTool(true);
    const int a = rig.add(2, 96);
    const int b = rig.add(3, 144);
    rig.add(5, 144);
    rig.add(3, 480);
    const float x = rig.xOf(60);
    // The box goes from y 94 in row 2 to y 127 in row 3 and from tick 60 to 200, which takes in a
    // and b. The note in row 5 shares b's tick but lies below the box; the one at 480 is in row 3
    // but to its right. Tick 60 is empty, so the press does not take hold of a note.
    rig.press(rig.at(x, static_cast<float>(PointerRig::rowY(2) - 8)));
    rig.drag(rig.at(rig.xOf(200), static_cast<float>(PointerRig::rowY(3))));
    // Checked before the release as well: the selection follows the box while the drag runs, and
    // the release just leaves it standing.
    EXPECT_EQ(rig.gesture.eventGesture(), EventGesture::Marquee);
    EXPECT_EQ(rig.notes.ids(), (std::vector<int>{a, b}));
    EXPECT_EQ(rig.rows.selectedRows(RowSelection::Rows::pads, rig.view().rowKeys()), (std::vector<int>{2, 3}));
    rig.release(rig.at(rig.xOf(200), static_cast<float>(PointerRig::rowY(3))));
    EXPECT_EQ(rig.notes.ids(), (std::vector<int>{a, b}));
    EXPECT_TRUE(rig.names().empty());
}

TEST(DrumGridPointerModel, ARowEdgeDragSetsItsHeightAndADoubleClickSetsItBack)
{
    PointerRig rig;
    // y 65 is the lower edge of row 0. Pulled down by 25 px, the row grows from 25 px to about 50,
    // a factor near 2.
    rig.press(rig.at(50, 65));
    rig.drag(rig.at(50, 90));
    EXPECT_GT(rig.heights.factor(false, 0), 1.5f);
    EXPECT_EQ(rig.calls, std::vector<juce::String>{"heights"});
    rig.release(rig.at(50, 90));
    EXPECT_EQ(rig.gesture.resizedRow(), -1);
    // Read from a new view because the edge has moved with the row; a double click at the old y 65
    // would now fall inside row 0.
    const int edge = rig.view().rows.bounds(0).getBottom();
    rig.model.doubleClick(rig.view(), {50, edge});
    EXPECT_FLOAT_EQ(rig.heights.factor(false, 0), 1.0f);
}

TEST(DrumGridPointerModel, TheCursorShowsWhatADragThereWouldPull)
{
    PointerRig rig;
    // Pad 2 alone is gated. Its note lasts 192 ticks, four steps, so its end and its middle lie
    // well apart; the note on pad 4 is 8 px wide and is pointed at 7 px in.
    rig.gated[2] = true;
    rig.add(2, 96, 192);
    rig.add(4, 96);
    // The first id is that of the note on pad 2, as it was added first.
    const auto gatedRect = rig.view().noteRect(*rig.segment().findEvent(rig.ids().front()), 2);
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        PointerCursor cursor;
    };
    const Case cases[] = {
        {"a row's edge", {50, 65}, PointerCursor::rowEdge},
        {"a Gate pad's note end", {gatedRect.getRight() - 2.0f, gatedRect.getCentreY()}, PointerCursor::noteEdge},
        {"a Gate pad's note body", {gatedRect.getCentreX(), gatedRect.getCentreY()}, PointerCursor::normal},
        {"a one-shot pad's note end", {rig.xOf(96) + 7.0f, static_cast<float>(PointerRig::rowY(4))},
         PointerCursor::normal},
        {"an empty cell", {rig.xOf(400), static_cast<float>(PointerRig::rowY(6))}, PointerCursor::normal},
    };
    // No press comes before the question: the cursor follows from the place and the view alone, so
    // it can tell beforehand what a drag would do.
    for (const auto& c : cases)
        EXPECT_EQ(rig.model.cursorAt(rig.view(), rig.at(c.at.x, c.at.y)), c.cursor) << c.what;
}

TEST(DrumGridPointerModel, ASelectionDraggedMovesAsOneAndAClickOnItSelectsTheNote)
{
    struct Case
    {
        const char* what;
        float dx;
        std::vector<juce::String> names;
        int shift; // of both notes' ticks
        size_t selected;
    };
    // 49.2 px are two steps, 96 ticks: a goes from 96 to 192 and b from 240 to 336, so the 144
    // ticks between them stay. 1 px is still a click, which empties the selection and leaves the
    // pressed note as the primary one.
    const Case cases[] = {
        {"a click on a selected note makes it primary alone", 1.0f, {}, 0, 0},
        {"a drag", 2.0f * 24.6f, {"Move Hit"}, 96, 2},
    };
    for (const auto& c : cases)
    {
        PointerRig rig;
        const int a = rig.add(2, 96);
        const int b = rig.add(4, 240);
        rig.notes.setIds({a, b});
        // b is primary at first, so that a can take over only through the press.
        rig.notes.setPrimary(b);
        const float x = rig.xOf(96) + 1.0f;
        const float y = static_cast<float>(PointerRig::rowY(2));
        rig.press(rig.at(x, y));
        rig.drag(rig.at(x + c.dx, y));
        rig.release(rig.at(x + c.dx, y));
        EXPECT_EQ(rig.names(), c.names) << c.what;
        EXPECT_EQ(rig.segment().findEvent(a)->tick, 96 + c.shift) << c.what;
        EXPECT_EQ(rig.segment().findEvent(b)->tick, 240 + c.shift) << c.what;
        EXPECT_EQ(rig.notes.ids().size(), c.selected) << c.what;
        EXPECT_EQ(rig.notes.primary(), a) << c.what << ": the pressed note leads";
    }
}

TEST(DrumGridPointerModel, AVelocityStripSweepSetsTheNotesItPassesAsOneStep)
{
    PointerRig rig;
    // The strip belongs to the piano roll, which shows pad 2 here. The note on pad 5 has to keep
    // its velocity although its tick 144 lies between a and b.
    rig.pianoRoll = true;
    const int a = rig.add(2, 96);
    const int b = rig.add(2, 192);
    const int far = rig.add(2, 480);
    const int other = rig.add(5, 144);
    // The strip spans y 250 to 290: 10 px from its top is three quarters, 10 px from its bottom a quarter.
    rig.press(rig.at(rig.xOf(96), 260));
    EXPECT_FLOAT_EQ(rig.segment().findEvent(a)->velocity, 0.75f) << "the press sets the note under it";
    EXPECT_FLOAT_EQ(rig.segment().findEvent(b)->velocity, 0.5f);
    // The way from a to b passes a once more, so a gives up the value of the press. Both take the
    // height the pointer has now, not points on a slope between the two heights.
    rig.drag(rig.at(rig.xOf(192), 280));
    rig.release(rig.at(rig.xOf(192), 280));
    EXPECT_EQ(rig.names(), std::vector<juce::String>{"Set Velocity"});
    EXPECT_FLOAT_EQ(rig.segment().findEvent(a)->velocity, 0.25f);
    EXPECT_FLOAT_EQ(rig.segment().findEvent(b)->velocity, 0.25f);
    EXPECT_FLOAT_EQ(rig.segment().findEvent(far)->velocity, 0.5f) << "out of the sweep";
    EXPECT_FLOAT_EQ(rig.segment().findEvent(other)->velocity, 0.5f) << "another pad's note";
    // Goes back to the 0.5 from before the press, not to the 0.75 that the press wrote live.
    rig.undo();
    EXPECT_FLOAT_EQ(rig.segment().findEvent(a)->velocity, 0.5f);
    EXPECT_FLOAT_EQ(rig.segment().findEvent(b)->velocity, 0.5f);
}

TEST(DrumGridPointerModel, TheTempoAndTallRowHeadersDragOrClick)
{
    struct Case
    {
        const char* what;
        bool tempo; // else a row header of rows taller than the grid
        float dy;
        std::vector<juce::String> calls;
        bool rowSelected;
    };
    // Up is more: 20 px add 5 to the 120 the drag began with, a quarter for each pixel. On the
    // rows a pull of 30 px up scrolls by the same 30 px.
    const Case cases[] = {
        {"a tempo drag up", true, -20.0f, {"tempo 125"}, false},
        {"a tempo click opens its field", true, 0.0f, {"tempo field"}, false},
        {"a drag on tall rows scrolls them", false, -30.0f, {"scroll 30"}, false},
        {"a click on tall rows selects the row", false, 0.0f, {}, true},
    };
    for (const auto& c : cases)
    {
        PointerRig rig;
        // One row of 100 px and seven of 25 make 275 px in a grid of 200. The 75 px left over give
        // the header drag something to scroll and are more than the 30 it asks for.
        rig.heights.setFactor(false, 0, 4.0f);
        // Row 0 is 100 px high: row 2 lies at y 165 to 190, and the rows reach below the grid.
        const auto start = rig.at(50, 177.0f);
        // The tempo press is put into the shared gesture directly, with the tempo it starts from;
        // the drag and the release then go through the model like the others.
        if (c.tempo)
            rig.gesture.pressTempo(120.0, start.position);
        else
            rig.press(start);
        const auto end = rig.at(start.position.x, start.position.y + c.dy);
        if (c.dy != 0.0f)
            rig.drag(end);
        // The row's selection is decided by now: a press that became a scroll leaves the row
        // unselected, one without a pull selects it.
        rig.release(end);
        EXPECT_EQ(rig.calls, c.calls) << c.what;
        EXPECT_EQ(rig.rows.isSelected(RowSelection::Rows::pads, 2), c.rowSelected) << c.what;
    }
}

TEST(DrumGridPointerModel, AOneShotNoteEndPulledSidewaysStaysAndSaysWhy)
{
    PointerRig rig;
    const int id = rig.add(2, 192);
    // 7 px into a note 8 px wide is its end. A pull from its body would move the note; from here
    // it neither moves nor stretches, because pad 2 is not gated in this rig.
    const float x = rig.xOf(192) + 7.0f;
    const float y = static_cast<float>(PointerRig::rowY(2));
    rig.press(rig.at(x, y));
    rig.drag(rig.at(x + 30.0f, y));
    rig.release(rig.at(x + 30.0f, y));
    EXPECT_EQ(rig.calls, std::vector<juce::String>{"one-shot hint"});
    EXPECT_EQ(rig.segment().findEvent(id)->tick, 192);
    EXPECT_EQ(rig.segment().findEvent(id)->gateLength, 0);
    EXPECT_TRUE(rig.names().empty());
}

TEST(DrumGridPointerModel, TheDeleteButtonDeletesOnlyOnAClickThatEndsOnIt)
{
    struct Case
    {
        const char* what;
        bool bothSelected;
        bool releaseOnButton;
        std::vector<juce::String> names;
        size_t left;
    };
    // The undo name tells the two deletions apart: a lone note goes as Delete Hit, while a pressed
    // note that belongs to the selection takes the others with it as Delete Notes, here the one on
    // pad 4.
    const Case cases[] = {
        {"a click on it deletes the note", false, true, {"Delete Hit"}, 1},
        {"with the note among two selected, both go", true, true, {"Delete Notes"}, 0},
        {"a release off it deletes nothing", false, false, {}, 2},
    };
    for (const auto& c : cases)
    {
        PointerRig rig;
        const int id = rig.add(2, 192);
        const int other = rig.add(4, 96);
        rig.notes.setPrimary(id);
        if (c.bothSelected)
            rig.notes.setIds({other, id});
        auto p = rig.at(rig.xOf(192) + 1.0f, static_cast<float>(PointerRig::rowY(2)));
        p.onNoteDelete = true;
        rig.press(p);
        // Only the flag changes while the pointer stays where it was, so it is the release's own
        // flag that decides, not the distance from the press.
        p.onNoteDelete = c.releaseOnButton;
        rig.release(p);
        EXPECT_EQ(rig.names(), c.names) << c.what;
        EXPECT_EQ(rig.events().size(), c.left) << c.what;
    }
}

TEST(DrumGridPointerModel, AShiftClickWithTheSelectToolTogglesANoteWithoutAStep)
{
    PointerRig rig;
    rig.notes.setSelectTool(true);
    const int a = rig.add(2, 96);
    const int b = rig.add(4, 192);
    // The last argument is Shift. The same pointer serves for press and release, so no distance
    // lies between them and each pair is a click.
    const auto onA = rig.at(rig.xOf(96) + 1.0f, static_cast<float>(PointerRig::rowY(2)), false, true);
    const auto onB = rig.at(rig.xOf(192) + 1.0f, static_cast<float>(PointerRig::rowY(4)), false, true);
    rig.press(onA);
    rig.release(onA);
    rig.press(onB);
    rig.release(onB);
    EXPECT_EQ(rig.notes.ids(), (std::vector<int>{a, b}));
    // A second click on a takes it out again, and b stays because Shift leaves the rest of the
    // selection alone.
    rig.press(onA);
    rig.release(onA);
    EXPECT_EQ(rig.notes.ids(), std::vector<int>{b});
    EXPECT_TRUE(rig.names().empty());
    EXPECT_EQ(rig.events().size(), 2u);
}

TEST(DrumGridPointerModel, APianoRollDrawFollowsThePointerAcrossTheLanesItMayPlay)
{
    struct Case
    {
        const char* what;
        bool limited; // the pad plays only its sixteen lanes
        size_t notes;
    };
    const Case cases[] = {
        {"every lane", false, 4},
        {"outside the pad's lanes nothing is drawn", true, 0},
    };
    for (const auto& c : cases)
    {
        PointerRig rig;
        rig.pianoRoll = true;
        // Kept and passed to all three calls, because the rig's own press, drag and release would
        // build a fresh view and lose the limited flag.
        auto view = rig.view();
        view.lanes.limited = c.limited;
        // The lanes are 8 px high: the draw runs from the lane under y 60 three lanes down.
        const float x = rig.xOf(96) + 2.0f;
        // y 60 is 20 px into the grid and so in lane 2, and y 84 is 44 px in, lane 5. A single
        // drag covers the whole way, so the model has to fill in the steps and lanes between by
        // itself.
        rig.model.press(view, rig.at(x, 60.0f));
        rig.model.drag(view, rig.at(x + 3.0f * 24.6f, 84.0f));
        rig.model.release(view, rig.at(x + 3.0f * 24.6f, 84.0f));
        const auto events = rig.events();
        // A wrong count ends the test here, before front and back are asked of a list that may be
        // empty.
        ASSERT_EQ(events.size(), c.notes) << c.what;
        if (c.notes == 0)
            continue;
        EXPECT_EQ(rig.names(), std::vector<juce::String>{"Draw Notes"}) << c.what;
        // One note a step (a drawn note moves with the pointer while it stays in its step), each
        // on the lane the pointer crossed it on, down to the lane of the release.
        const int first = view.rows.at(60);
        // Each note is held against the one before it, so the ticks have to run 96, 144, 192, 240.
        // Lane numbers grow downwards: on this pull a lane may repeat but not go back up.
        for (size_t i = 1; i < events.size(); ++i)
        {
            EXPECT_EQ(events[i].tick, events[i - 1].tick + 48) << c.what;
            EXPECT_GE(view.rowOf(events[i]), view.rowOf(events[i - 1])) << c.what;
        }
        // At least the pressed lane and not exactly it, since the first note may have slid down
        // with the pointer before the next step began.
        EXPECT_GE(view.rowOf(events.front()), first) << c.what;
        EXPECT_EQ(view.rowOf(events.back()), view.rows.at(84)) << c.what;
        EXPECT_EQ(view.rows.at(84), first + 3) << c.what;
        EXPECT_EQ(events.back().tick, 240) << c.what;
    }
}
