/*
 * Drives the gesture model as the view would: press calls first, then a threshold check, then drag
 * steps, then a release that answers with a Release value and, where one applies, an undo step.
 * Most tests are tables whose rows hold an input and the outcome expected, with the row's text
 * printed on failure. The model writes nothing itself; the tests stand in for the view, keep the
 * dragged notes and, for group moves, write them into a project's event tree. The free rules for
 * presses, note edges, sweeps and piano lanes are checked on their own, without a press. The last
 * tests cover rolling a gesture back and the drags on the tempo, the row headers and the row
 * edges.
 */
#include "ui/drumgrid/DrumGridGestureModel.h"

#include "model/SegmentEvents.h"
#include "sequencer/SequenceEditCommand.h"
#include "support/SequencerProject.h"
#include "ui/drumgrid/UndoStepCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

// The drum grid's gestures without a window: a press where the view hit-tested, the pointer
// moving over a plain stand-in of the grid (two ticks a pixel, rows 10 px high), and the release
// with the command and undo name it commits.
namespace
{
using ovra::EventRecord;
using ovra::SequenceEditCommand;
using ovra::ui::drumgrid::DragRoute;
using ovra::ui::drumgrid::EventGesture;
using ovra::ui::drumgrid::GestureModel;
using ovra::ui::drumgrid::GridPress;
using ovra::ui::drumgrid::NoteEdge;
using ovra::ui::drumgrid::PianoLanes;
using ovra::ui::drumgrid::Release;
using ovra::ui::drumgrid::SelectionGesture;
using Point = juce::Point<float>;

constexpr int64_t modelLength = 768;
constexpr int modelStep = 48;

// Rounds to a whole pixel before doubling, so ticks under the pointer are even: x 100 is tick 200,
// 8 ticks into a note that starts at 192.
int64_t modelTickAt(float x)
{
    return static_cast<int64_t>(std::lround(x)) * 2;
}

// A note one step long whose velocity sits halfway, so a drag has room to raise it as well as
// lower it.
EventRecord modelNote(int id, int tick, int pad = 2)
{
    EventRecord e;
    e.eventId = id;
    e.eventPad = pad;
    e.tick = tick;
    e.gateLength = 48;
    e.velocity = 0.5f;
    return e;
}

// What the view tells the model while the pointer moves: the tick and lane under it.
GestureModel::NotePointer modelPointer(Point p, bool pianoRoll, const PianoLanes& lanes = {})
{
    // The offsets and sizes handed over here stay the same for the whole drag; just the tick and
    // the lane follow the pointer.
    GestureModel::NotePointer at;
    at.tick = modelTickAt(p.x);
    // The cast drops the fraction and the division rounds towards zero: y 25 is lane 2 and y -500
    // is lane -50, which the model has to hold inside the lanes.
    at.lane = static_cast<int>(p.y) / 10;
    // Twenty pixels span the full velocity range: 10 px up from 0.5 reaches 1.0, and 5 px down
    // gives 0.25.
    at.velocityUnit = 20.0;
    at.length = modelLength;
    at.step = modelStep;
    at.pianoRoll = pianoRoll;
    at.lanes = lanes;
    return at;
}

// A press on one note: the model, the note as the segment holds it, the view's mode.
struct NotePress
{
    GestureModel model;
    // Starts as the pressed note and is overwritten by each drag step, so after the drag it is the
    // note the segment would hold.
    EventRecord note;
    bool pianoRoll = false;
    PianoLanes lanes;

    NotePress(EventRecord pressed, Point at, NoteEdge edge, bool piano = false, PianoLanes pianoLanes = {})
        : note(pressed), pianoRoll(piano), lanes(pianoLanes)
    {
        // The order matters: beginPress opens the press, pressGrid records where it landed and on
        // which note, and pressNote then adds the note as it was and the edge it pulls.
        model.beginPress(false);
        // The two zeros are the time and row scroll at the press, and the last two flags say that
        // this is no erase press and not on the delete button.
        model.pressGrid(0, static_cast<int>(at.y) / 10, at, 0, 0, note.eventId, false, false);
        model.pressNote(note, modelTickAt(at.x), edge);
    }

    // The drag's step to p, as the view writes it into the segment.
    void dragTo(Point p)
    {
        // A failed ASSERT returns from this helper alone, so the calling test carries on and
        // checks the note as the last step left it.
        ASSERT_EQ(model.dragRoute(), DragRoute::note);
        // While the pointer is within the drag threshold the model refuses to start, and the note
        // stays as pressed.
        if (!model.startNoteDrag(p, pianoRoll))
            return;
        // The note passed in is the result of the step before, yet the drag has to be measured
        // from the press: a path out to x 160 and back to 101 must end on the pressed tick. An
        // empty result means nothing to write.
        if (const auto moved = model.draggedNote(note, p, modelPointer(p, pianoRoll, lanes)))
            note = *moved;
    }
};

} // namespace

TEST(DrumGridGestureModel, APressStartsWhatItsPlaceAndKeysSay)
{
    struct Case
    {
        const char* what;
        // These are filled by position in the rows below, in the order gridPressRule takes them;
        // swapping two would still compile and quietly test another press.
        bool erase, selectTool, shift, onNote, noteSelected, anySelected;
        GridPress starts;
        // Whether the press also drops the selection. The rows expect it just where something is
        // selected and a plain press lands outside it, or where Shift picks a single note out of
        // it.
        bool clears;
    };
    // The rows also fix which condition wins: erase goes before the note under the pointer, and
    // with the select tool Shift matters on a note but not beside one. A press on a selected note
    // moves the group unless Shift is held.
    const std::vector<Case> cases = {
        {"erase on a note", true, false, false, true, false, false, GridPress::eraseSweep, false},
        {"erase with a selection", true, false, false, false, false, true, GridPress::eraseSweep, false},
        {"empty cell", false, false, false, false, false, false, GridPress::cell, false},
        {"empty cell drops the selection", false, false, false, false, false, true, GridPress::cell, true},
        {"a note", false, false, false, true, false, false, GridPress::note, false},
        {"a note outside the selection", false, false, false, true, false, true, GridPress::note, true},
        {"a note of the selection", false, false, false, true, true, true, GridPress::group, false},
        {"Shift on a note of the selection", false, false, true, true, true, true, GridPress::note, true},
        {"select tool on no note", false, true, false, false, false, true, GridPress::marquee, false},
        {"select tool with Shift on no note", false, true, true, false, false, false, GridPress::marquee, false},
        {"select tool with Shift on a note", false, true, true, true, false, true, GridPress::toggleSelection, false},
        {"select tool on a note", false, true, false, true, false, false, GridPress::group, false},
        {"select tool on a selected note", false, true, false, true, true, true, GridPress::group, false},
    };
    for (const auto& c : cases)
    {
        // The rule is a plain function of the six conditions, so no model or earlier press can
        // influence a row.
        const auto rule = ovra::ui::drumgrid::gridPressRule(c.erase, c.selectTool, c.shift, c.onNote, c.noteSelected,
                                                        c.anySelected);
        EXPECT_EQ(rule.starts, c.starts) << c.what;
        EXPECT_EQ(rule.clearsSelection, c.clears) << c.what;
    }
}

TEST(DrumGridGestureModel, APressOnANoteFindsTheEdgeItPulls)
{
    struct Case
    {
        const char* what;
        double x;
        // A gated note offers its end for stretching, while a one-shot reports its end as a
        // separate edge so that a pull on it can be told apart. The start edge needs the grid view
        // and a note with a length.
        bool gated, gridView, hasLength;
        NoteEdge edge;
    };
    // A note 100 px from 50: each edge reaches 12 px.
    const std::vector<Case> cases = {
        {"middle of a Gate note", 100.0, true, true, true, NoteEdge::body},
        {"end of a Gate note", 145.0, true, true, true, NoteEdge::gateEnd},
        {"just past the end", 161.0, true, true, true, NoteEdge::gateEnd},
        {"beyond the end's reach", 163.0, true, true, true, NoteEdge::body},
        {"start of a Gate note in the grid", 55.0, true, true, true, NoteEdge::start},
        {"start in the piano roll", 55.0, true, false, true, NoteEdge::body},
        {"start of a note without a length", 55.0, true, true, false, NoteEdge::body},
        {"end of a one-shot note", 148.0, false, true, true, NoteEdge::oneShotEnd},
        {"start of a one-shot note", 55.0, false, true, true, NoteEdge::body},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::ui::drumgrid::noteEdgeAt(c.x, 50.0f, 100.0f, c.gated, c.gridView, c.hasLength), c.edge) << c.what;
    // A narrow note's edges still reach 6 px.
    EXPECT_EQ(ovra::ui::drumgrid::noteEdgeAt(56.0, 40.0f, 10.0f, true, true, true), NoteEdge::gateEnd);
}

TEST(DrumGridGestureModel, ADragOnANoteShowsTheNoteAsItGoes)
{
    struct Case
    {
        const char* what;
        NoteEdge edge;
        bool pianoRoll;
        // Several points make several drag steps, and the last one doubles as the place of the
        // release.
        std::vector<Point> path; // after the press at (100, 25)
        EventGesture gesture;
        // Edits a copy of the pressed note into the expected one, so a row names just the fields
        // the drag may change.
        std::function<void(EventRecord&)> shown; // the pressed note as the drag leaves it
        int type;                                // the release's command; -1 none
        const char* name;
        bool announce;
    };
    // The note covers ticks 192 to 240 and is pressed at tick 200. Moves go by the distance from
    // the press: to x 130 is 60 ticks, 252 snaps to 240. The end and start follow the pointer's
    // own tick instead: x 180 is tick 360, 168 ticks after the start, which snaps to a gate of
    // 192, and x 100 is 8 ticks after it, which snaps to 0.
    const auto note = modelNote(7, 192);
    auto unchanged = [](EventRecord&) {};
    const std::vector<Case> cases = {
        {"within the threshold", NoteEdge::body, false, {{103.0f, 27.0f}}, EventGesture::None, unchanged, -1, "",
         false},
        {"sideways moves, snapped", NoteEdge::body, false, {{130.0f, 26.0f}}, EventGesture::Move,
         [](EventRecord& e) { e.tick = 240; }, SequenceEditCommand::moveHit, "Move Hit", false},
        {"sideways and back", NoteEdge::body, false, {{160.0f, 25.0f}, {101.0f, 25.0f}}, EventGesture::Move,
         unchanged, -1, "", false},
        {"to before the start", NoteEdge::body, false, {{-200.0f, 25.0f}}, EventGesture::Move,
         [](EventRecord& e) { e.tick = 0; }, SequenceEditCommand::moveHit, "Move Hit", false},
        {"up sets the velocity", NoteEdge::body, false, {{101.0f, 15.0f}}, EventGesture::Velocity,
         [](EventRecord& e) { e.velocity = 1.0f; }, SequenceEditCommand::setVelocity, "Set Velocity", false},
        {"down a little", NoteEdge::body, false, {{100.0f, 30.0f}}, EventGesture::Velocity,
         [](EventRecord& e) { e.velocity = 0.25f; }, SequenceEditCommand::setVelocity, "Set Velocity", false},
        {"the end stretches the gate", NoteEdge::gateEnd, false, {{180.0f, 25.0f}}, EventGesture::GateLength,
         [](EventRecord& e) { e.gateLength = 192; }, SequenceEditCommand::setGateLength, "Set Gate Length", true},
        {"the end pulled up still stretches", NoteEdge::gateEnd, false, {{100.0f, 5.0f}}, EventGesture::GateLength,
         [](EventRecord& e) { e.gateLength = 0; }, SequenceEditCommand::setGateLength, "Set Gate Length", true},
        {"the start trims, the end stays", NoteEdge::start, false, {{60.0f, 25.0f}}, EventGesture::TrimStart,
         [](EventRecord& e)
         {
             // The pointer at x 60 is tick 120, halfway between two steps, and rounds up to 144.
             // The end stays at 240, so the gate grows to 96. In the row after this one, x 110
             // would snap the start onto the end at 240, and it is held at 192, one step before.
             e.tick = 144;
             e.gateLength = 96;
         },
         SequenceEditCommand::trimEventStart, "Trim Event Start", true},
        {"the start stays a step before the end", NoteEdge::start, false, {{110.0f, 25.0f}},
         EventGesture::TrimStart, unchanged, -1, "", false},
        {"piano roll: sideways only in time", NoteEdge::body, true, {{130.0f, 26.0f}}, EventGesture::Move,
         [](EventRecord& e) { e.tick = 240; }, SequenceEditCommand::moveHit, "Move Hit", false},
        {"piano roll: up is pitch", NoteEdge::body, true, {{101.0f, 5.0f}}, EventGesture::Move,
         [](EventRecord& e) { e.pitchOffset = 2.0f; }, SequenceEditCommand::setPitch, "Set Pitch", true},
        {"piano roll: up and along", NoteEdge::body, true, {{150.0f, 5.0f}}, EventGesture::Move,
         [](EventRecord& e)
         {
             // The pointer goes from lane 2 to lane 0, which raises the pitch by two, while 100
             // ticks to the right turn 192 into 288. A pitch change decides the command even when
             // the time moves too; the name is what tells the two apart.
             e.pitchOffset = 2.0f;
             e.tick = 288;
         },
         SequenceEditCommand::setPitch, "Move Note", true},
    };
    for (const auto& c : cases)
    {
        // A project of its own for each row, because performing and undoing the command writes
        // into its events.
        ovra::test::SequencerProject project;
        project.addEvent(0, note);
        // The note at lane 2 of a pad at pitch 46 - 2 x 0: lanes 0..9 lie in y 0..99.
        PianoLanes lanes;
        // Lane 48 stands for pitch 0 and lanes count downwards, so pitch 46 puts the note on lane
        // 48 - 46 = 2, the one under y 25.
        lanes.padPitch = 46.0f;
        NotePress press(note, {100.0f, 25.0f}, c.edge, c.pianoRoll, lanes);
        for (const auto p : c.path)
            press.dragTo(p);
        EXPECT_EQ(press.model.eventGesture(), c.gesture) << c.what;
        auto shown = note;
        c.shown(shown);
        EXPECT_EQ(press.note, shown) << c.what;
        const auto release = c.path.back();
        const auto ends = press.model.releaseAt(release);
        // A drag that began ends as commitNote even if the note came back to where it was; it is
        // noteStep that then yields no step. A press that stayed within the threshold just makes
        // its note the primary one.
        EXPECT_EQ(ends, c.gesture == EventGesture::None ? Release::makePrimary : Release::commitNote) << c.what;
        if (ends != Release::commitNote)
            continue;
        // The step is built from the note as the drag left it, which the model compares with the
        // one it got at the press.
        auto step = press.model.noteStep(press.note, c.pianoRoll, &project.sequencer);
        // Rows without a step stop here, since there is no command to perform.
        if (!ovra::test::expectUndoStep(step, c.type, c.name, c.announce, c.what))
            continue;
        // The drag changed just the copy held by the press, so the project still has the pressed
        // note; perform has to write the change and undo has to bring back that same note.
        ASSERT_TRUE(step.command->perform()) << c.what;
        ASSERT_TRUE(step.command->undo()) << c.what;
        EXPECT_EQ(ovra::SegmentEvents::readEvent(project.sequencer.segment(0).getEventsTree().getChild(0)), note)
            << c.what;
    }
}

TEST(DrumGridGestureModel, ASidewaysPullOnAOneShotEndLeavesTheNoteWhereItIsAndSaysWhy)
{
    // Runs both views against both directions: 30 px across with 1 down counts as a pull on the
    // end, 15 px down with 1 across does not.
    for (const bool piano : {false, true})
        for (const auto& [to, pulls] : std::vector<std::pair<Point, bool>>{{{130.0f, 26.0f}, true},
                                                                             {{101.0f, 40.0f}, false}})
        {
            SCOPED_TRACE(juce::String(piano ? "piano roll" : "grid") + (pulls ? ", sideways" : ", downwards"));
            const auto pressed = modelNote(3, 192);
            NotePress press(pressed, {100.0f, 25.0f}, NoteEdge::oneShotEnd, piano);
            press.dragTo(to);
            EXPECT_EQ(press.model.pullsOneShotEnd(to), pulls);
            EXPECT_NE(press.model.eventGesture(), EventGesture::GateLength);
            // A downward drag is free to change the note, so just the sideways one is compared
            // with the note as pressed.
            if (pulls)
            {
                EXPECT_EQ(press.note, pressed) << "a note without length has no end to pull";
            }
        }
}

TEST(DrumGridGestureModel, AGroupDragShiftsTheGroupInsideTheSegmentAndLanes)
{
    struct Case
    {
        const char* what;
        bool pianoRoll;
        bool limited;
        Point to;               // pressed at (100, 25) on the note at 192
        // Measured from the press at tick 200: x 150 gives 100 ticks, which snaps to 96. Towards
        // the end the limit wins over the snap: the last note at 528 may move by 767 - 528 = 239
        // ticks, not a multiple of the step. Towards the start the first note at 96 allows -96.
        int64_t tickShift;      // the group's shift shown
        // Lanes count downwards, so a negative shift raises the pitch. From lane 2 the free group
        // can rise by 2 to lane 0; the limited one stands on 48 and can rise by 7 to lane 41.
        int laneShift;
        Release release;
    };
    const std::vector<Case> cases = {
        {"within the threshold", false, false, {102.0f, 25.0f}, 0, 0, Release::selectPressed},
        {"later, snapped", false, false, {150.0f, 25.0f}, 96, 0, Release::commitGroup},
        {"past the end: the last note stays inside", false, false, {400.0f, 25.0f}, 239, 0, Release::commitGroup},
        {"before the start: the first note stays inside", false, false, {-300.0f, 25.0f}, -96, 0,
         Release::commitGroup},
        {"back where it was", false, false, {101.0f, 45.0f}, 0, 0, Release::nothing},
        {"grid: no lanes", false, false, {100.0f, 85.0f}, 0, 0, Release::nothing},
        {"piano roll: down three lanes", true, false, {100.0f, 55.0f}, 0, 3, Release::commitGroup},
        {"piano roll: up to the top lane and no further", true, false, {100.0f, -500.0f}, 0, -2, Release::commitGroup},
        {"piano roll: limited lanes, up two", true, true, {100.0f, 5.0f}, 0, -2, Release::commitGroup},
        {"piano roll: limited lanes stop at the range", true, true, {100.0f, -500.0f}, 0, -7, Release::commitGroup},
    };
    for (const auto& c : cases)
    {
        ovra::test::SequencerProject project;
        // In order of time, with the pressed note in the middle, so that the limit at either end
        // comes from a note other than the one being dragged.
        std::vector<EventRecord> group = {modelNote(1, 96), modelNote(2, 192), modelNote(3, 528)};
        for (const auto& e : group)
            project.addEvent(0, e);
        // A pad at pitch 46 puts the notes on lane 2; limited at pitch 0 they stand on lane 48 of
        // the playable 41..56.
        PianoLanes lanes;
        lanes.padPitch = c.limited ? 0.0f : 46.0f;
        lanes.limited = c.limited;
        GestureModel model;
        model.beginPress(false);
        model.pressGrid(0, 2, {100.0f, 25.0f}, 0, 0, 2, false, false);
        // The list 0, 1, 2 gives the notes' places among the segment's events, which groupPosition
        // hands back below. The pressed note, its tick and its lane are what the shift is measured
        // from.
        model.pressGroup(group, {0, 1, 2}, group[1], modelTickAt(100.0f), 2, 5);
        ASSERT_EQ(model.dragRoute(), DragRoute::selection) << c.what;
        // A pointer still within the threshold leaves the shifts at zero, and the release then
        // selects the pressed note instead of moving the group.
        if (model.startSelectionDrag(c.to))
            model.shiftGroup(modelTickAt(c.to.x), static_cast<int>(c.to.y) / 10, modelLength, modelStep, c.pianoRoll,
                             lanes);
        EXPECT_EQ(model.groupTickShift(), c.tickShift) << c.what;
        EXPECT_EQ(model.groupLaneShift(), c.laneShift) << c.what;
        // A drag that started but ended with no shift commits nothing, which is different from a
        // press that never became a drag.
        EXPECT_EQ(model.releaseAt(c.to), c.release) << c.what;
        if (c.release != Release::commitGroup)
            continue;
        // The view writes the shifted notes; the release makes one step of them.
        std::vector<EventRecord> shifted;
        // A ValueTree is a handle on shared data, so writing to a child taken from it changes the
        // project's own segment.
        auto events = project.sequencer.segment(0).getEventsTree();
        for (size_t i = 0; i < group.size(); ++i)
        {
            // The model computes each note from the one captured at the press plus the group's
            // shift, so calling it does not move the group any further.
            shifted.push_back(model.shiftedNote(i, c.pianoRoll, lanes));
            EXPECT_EQ(shifted.back().tick, group[i].tick + c.tickShift) << c.what;
            auto node = events.getChild(model.groupPosition(i));
            ovra::SegmentEvents::writeEvent(node, shifted.back());
        }
        // The model asks for the notes by id, as the segment holds them now, and sets them against
        // those it captured at the press.
        auto step = model.groupStep(
            [&shifted](int id) -> std::optional<EventRecord>
            {
                for (const auto& e : shifted)
                    if (e.eventId == id)
                        return e;
                // Tells the model that no such note exists any more.
                return std::nullopt;
            },
            &project.sequencer);
        // A group gets the same command and name whether it moved in time or across lanes, unlike
        // a single note, whose pitch change is a step of its own kind.
        if (!ovra::test::expectUndoStep(step, SequenceEditCommand::moveHit, "Move Hit", true, c.what))
            continue;
        // Both lists keep the order in which the group was pressed.
        EXPECT_EQ(step.command->afterEvents, shifted) << c.what;
        EXPECT_EQ(step.command->beforeEvents, group) << c.what;
    }
}

TEST(DrumGridGestureModel, ReleasesCommitOneStepPerGesture)
{
    // Gestures on an empty cell, the marquee, the strip, the erase and the draw: what each release
    // does and the step it commits.
    struct Case
    {
        const char* what;
        // An ASSERT that fails in here leaves just this function; the release below is still
        // checked.
        std::function<void(GestureModel&)> gesture; // press and drag
        Point release;
        Release ends;
        int type; // -1: no step
        const char* name;
    };
    // The id -1 means that no note lies under the pointer. The press is on row 1 at x 100, which
    // is tick 200 and so in the cell that starts at 192.
    const auto pressCell = [](GestureModel& m, bool erase = false)
    {
        m.beginPress(false);
        m.pressGrid(0, 1, {100.0f, 15.0f}, 0, 0, -1, erase, false);
    };
    const std::vector<Case> cases = {
        {"a click on an empty cell adds there",
         [&](GestureModel& m)
         {
             pressCell(m);
             m.pressCell(192);
         },
         {101.0f, 16.0f}, Release::addAtCell, -1, ""},
        {"a small slip is still a click",
         [&](GestureModel& m)
         {
             pressCell(m);
             m.pressCell(192);
             // Three pixels do not start a draw, and the refused start must leave the press a
             // click that still adds a note.
             EXPECT_FALSE(m.startDraw({103.0f, 15.0f}));
         },
         {103.0f, 15.0f}, Release::addAtCell, -1, ""},
        {"a drag on an empty cell draws",
         [&](GestureModel& m)
         {
             pressCell(m);
             m.pressCell(192);
             ASSERT_EQ(m.dragRoute(), DragRoute::draw);
             ASSERT_TRUE(m.startDraw({110.0f, 15.0f}));
             // The view asks this before it adds a note, so a pointer that lingers in a cell does
             // not stack notes there: after the note at 192 is recorded the same cell is refused,
             // while the next one at 240 is open.
             EXPECT_TRUE(m.drawsNewCell(1, 192));
             m.noteDrawn(modelNote(20, 192));
             EXPECT_FALSE(m.drawsNewCell(1, 192));
             EXPECT_TRUE(m.drawsNewCell(1, 240));
             m.noteDrawn(modelNote(21, 240));
         },
         {130.0f, 15.0f}, Release::commitDraw, SequenceEditCommand::drawNotes, "Draw Notes"},
        {"a drag that drew nothing",
         [&](GestureModel& m)
         {
             pressCell(m);
             // The draw has started but no note was recorded, so the release neither commits a
             // step nor falls back to adding a note as a click would.
             ASSERT_TRUE(m.startDraw({110.0f, 15.0f}));
         },
         {130.0f, 15.0f}, Release::nothing, -1, ""},
        {"an erase sweep",
         [&](GestureModel& m)
         {
             pressCell(m, true);
             m.startErase();
             ASSERT_EQ(m.dragRoute(), DragRoute::eraseSweep);
             // Takes the erased note together with its place among the events, which is needed to
             // put it back.
             m.noteErased(modelNote(4, 192), 0);
         },
         {140.0f, 15.0f}, Release::nothing, SequenceEditCommand::erase, "Erase"},
        {"a marquee click",
         [&](GestureModel& m)
         {
             pressCell(m);
             m.startMarquee(false, {4}, {}, {100, 15});
         },
         {100.0f, 15.0f}, Release::clearSelection, -1, ""},
        {"a marquee click with Shift keeps the selection",
         [&](GestureModel& m)
         {
             // Shift is told to the press and again to the marquee; with it a click that draws no
             // marquee leaves the selected note 4 alone, where the row before clears it.
             m.beginPress(true);
             m.pressGrid(0, 1, {100.0f, 15.0f}, 0, 0, -1, false, false);
             m.startMarquee(true, {4}, {}, {100, 15});
         },
         {100.0f, 15.0f}, Release::nothing, -1, ""},
        {"a marquee drawn",
         [&](GestureModel& m)
         {
             pressCell(m);
             m.startMarquee(false, {}, {}, {100, 15});
             // Passing the threshold is what turns the press into a marquee. Without this call the
             // release would count as a click and clear the selection.
             ASSERT_TRUE(m.startSelectionDrag({150.0f, 40.0f}));
             EXPECT_EQ(m.eventGesture(), EventGesture::Marquee);
         },
         {150.0f, 40.0f}, Release::settleMarquee, -1, ""},
        {"a velocity sweep",
         [&](GestureModel& m)
         {
             m.beginPress(false);
             m.pressVelocityStrip(0, 4, {100.0f, 300.0f});
             ASSERT_EQ(m.dragRoute(), DragRoute::velocityStrip);
             m.noteSwept(modelNote(4, 192));
             // The same note is reported a second time, as when a sweep crosses it again, and the
             // release still has to give one step.
             m.noteSwept(modelNote(4, 192));
         },
         {160.0f, 290.0f}, Release::commitGroup, SequenceEditCommand::setVelocities, "Set Velocity"},
        {"a toggle of the selection ends the press",
         [&](GestureModel& m)
         {
             m.beginPress(true);
             m.pressGrid(0, 1, {100.0f, 15.0f}, 0, 0, 4, false, false);
             // The press did its work when it went down, so neither a drag nor the release 60 px
             // away may act on it.
             m.consumePress();
             EXPECT_EQ(m.dragRoute(), DragRoute::none);
         },
         {160.0f, 15.0f}, Release::nothing, -1, ""},
    };
    for (const auto& c : cases)
    {
        ovra::test::SequencerProject project;
        project.addEvent(0, modelNote(4, 192));
        GestureModel model;
        c.gesture(model);
        EXPECT_EQ(model.releaseAt(c.release), c.ends) << c.what;
        // Stays empty for gestures that commit nothing, which is what a type of -1 expects.
        ovra::ui::drumgrid::UndoStep step;
        // Asked first because an erase sweep releases with nothing and would otherwise match no
        // branch, though it does have a step to commit. The model must therefore still report
        // erasing after releaseAt.
        if (model.erasing())
            step = model.eraseStep(&project.sequencer);
        else if (c.ends == Release::commitDraw)
            step = model.drawStep(&project.sequencer);
        else if (c.ends == Release::commitGroup)
            step = model.groupStep(
                [](int id) -> std::optional<EventRecord>
                {
                    auto e = modelNote(id, 192);
                    // Differs from the 0.5 the sweep recorded, so that there is a change to
                    // commit.
                    e.velocity = 0.9f;
                    return e;
                },
                &project.sequencer);
        if (!ovra::test::expectUndoStep(step, c.type, c.name, true, c.what))
            continue;
        EXPECT_FALSE(step.command->afterEvents.empty()) << c.what;
    }
}

TEST(DrumGridGestureModel, ADeleteClickIsAClickThatStartedOnThePrimaryNotesButton)
{
    struct Case
    {
        const char* what;
        bool onButton;
        bool erase;
        Point release;
        bool deletes;
    };
    // One pixel off in both directions still deletes, while 4 px sideways does not. The button
    // alone is not enough, since an erase press on it must not count as a delete click too.
    const std::vector<Case> cases = {
        {"click", true, false, {101.0f, 16.0f}, true},
        {"pressed elsewhere", false, false, {101.0f, 16.0f}, false},
        {"an erase press", true, true, {101.0f, 16.0f}, false},
        {"released away", true, false, {104.0f, 15.0f}, false},
    };
    for (const auto& c : cases)
    {
        GestureModel model;
        model.beginPress(false);
        model.pressGrid(0, 1, {100.0f, 15.0f}, 0, 0, 4, c.erase, c.onButton);
        EXPECT_EQ(model.isNoteDeleteClick(c.release), c.deletes) << c.what;
    }
}

TEST(DrumGridGestureModel, TheMarqueeFollowsTheScrollAndStaysInTheGrid)
{
    GestureModel model;
    model.beginPress(false);
    // The press happens at a time scroll of 40 and a row scroll of 10. The marquee's anchor
    // belongs to the content, so later scrolling has to move it on the screen.
    model.pressGrid(0, 1, {100.0f, 50.0f}, 40, 10, -1, false, false);
    model.startMarquee(false, {}, {}, {100, 50});
    // Spans x 20 to 420 and y 30 to 230, so a pointer far outside leaves 420 - 100 = 320 by 230 -
    // 50 = 180 for the marquee.
    const juce::Rectangle<int> grid(20, 30, 400, 200);
    struct Case
    {
        const char* what;
        juce::Point<int> to;
        int64_t timeScroll;
        int rowScroll;
        juce::Rectangle<float> shown;
    };
    // In the last row the content has scrolled by 20 and 10 px, so the anchor is shown at 80, 40
    // and the marquee grows to 70 by 50 under the same pointer. Dragging up and left swaps the
    // corners instead of giving a negative size.
    const std::vector<Case> cases = {
        {"down and right", {150, 90}, 40, 10, {100.0f, 50.0f, 50.0f, 40.0f}},
        {"up and left", {60, 40}, 40, 10, {60.0f, 40.0f, 40.0f, 10.0f}},
        {"past the grid's corner", {900, 900}, 40, 10, {100.0f, 50.0f, 320.0f, 180.0f}},
        {"after a scroll", {150, 90}, 60, 20, {80.0f, 40.0f, 70.0f, 50.0f}},
    };
    for (const auto& c : cases)
    {
        const auto shown = model.marqueeTo(c.to, c.timeScroll, c.rowScroll, grid);
        // The shown rectangle is one pixel wider and higher and starts one pixel earlier: 100, 50,
        // 50, 40 becomes 99, 49, 51, 41, which keeps the right edge at 150 and the bottom at 90.
        EXPECT_EQ(shown, c.shown.expanded(0.5f).translated(-0.5f, -0.5f)) << c.what;
        EXPECT_EQ(model.marquee(), shown) << c.what;
        // The pointer is kept as it came in, even at 900, 900, where the rectangle itself stops at
        // the grid.
        EXPECT_EQ(model.lastMarqueePoint(), c.to) << c.what;
    }
}

TEST(DrumGridGestureModel, ASweepVisitsEveryStepOfItsWay)
{
    struct Case
    {
        Point from, to;
        // The largest gap allowed between two points, so that a fast pointer does not jump over
        // cells.
        double step;
        std::vector<Point> points;
    };
    // The way is cut into equal parts no longer than the step: 10 px at 4 needs three parts of 10
    // / 3. The starting point is left out and the target comes last, and a pointer that did not
    // move still gives one point.
    const std::vector<Case> cases = {
        {{0.0f, 0.0f}, {0.0f, 0.0f}, 4.0, {{0.0f, 0.0f}}},
        {{0.0f, 0.0f}, {3.0f, 0.0f}, 4.0, {{3.0f, 0.0f}}},
        {{0.0f, 0.0f}, {10.0f, 0.0f}, 4.0, {{10.0f / 3.0f, 0.0f}, {20.0f / 3.0f, 0.0f}, {10.0f, 0.0f}}},
        {{0.0f, 10.0f}, {0.0f, 0.0f}, 5.0, {{0.0f, 5.0f}, {0.0f, 0.0f}}},
    };
    for (const auto& c : cases)
    {
        const auto points = ovra::ui::drumgrid::sweepPoints(c.from, c.to, c.step);
        // Stops here on a wrong count, as the loop below indexes both lists together.
        ASSERT_EQ(points.size(), c.points.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_FLOAT_EQ(points[i].x, c.points[i].x);
            EXPECT_FLOAT_EQ(points[i].y, c.points[i].y);
        }
    }
}

TEST(DrumGridGestureModel, ClosingMidGestureTakesBackWhatTheDragWrote)
{
    {
        NotePress press(modelNote(7, 192), {100.0f, 25.0f}, NoteEdge::body);
        press.dragTo({150.0f, 25.0f});
        EXPECT_EQ(press.model.movingEventIds(), std::vector<int>{7});
        const auto back = press.model.rollBack();
        // Rolling back hands the view the note as it was at the press, to be written over the
        // moved one; a move added no notes, so there is nothing to remove.
        EXPECT_EQ(back.rewrite, std::vector<EventRecord>{modelNote(7, 192)});
        EXPECT_TRUE(back.remove.empty());
    }
    {
        GestureModel model;
        model.beginPress(false);
        model.pressGrid(0, 1, {100.0f, 15.0f}, 0, 0, -1, false, false);
        ASSERT_TRUE(model.startDraw({120.0f, 15.0f}));
        model.noteDrawn(modelNote(31, 240));
        model.noteDrawn(modelNote(30, 192));
        // The ids come out in ascending order here, though 31 was drawn first; the list of notes
        // to remove below keeps the order of drawing.
        EXPECT_EQ(model.movingEventIds(), (std::vector<int>{30, 31}));
        EXPECT_EQ(model.rollBack().remove, (std::vector<int>{31, 30}));
        // Asking for the rollback does not end the gesture, so the model has to be reset before it
        // counts as idle and forgets its segment.
        model.reset();
        EXPECT_TRUE(model.idle());
        EXPECT_TRUE(model.movingEventIds().empty());
        EXPECT_EQ(model.segment(), -1);
    }
    {
        GestureModel model;
        model.beginPress(false);
        model.pressGrid(0, 1, {100.0f, 15.0f}, 0, 0, -1, true, false);
        model.startErase();
        model.noteErased(modelNote(1, 0), 0);
        // The place is the one the note had when it was erased, with the first note already gone.
        // Putting them back in the order of erasing would therefore land notes in the wrong
        // places.
        model.noteErased(modelNote(2, 48), 3);
        const auto erased = model.takeErased();
        ASSERT_EQ(erased.size(), 2u);
        // The last erased goes back first, to its place.
        EXPECT_EQ(erased[0].first.eventId, 2);
        EXPECT_EQ(erased[0].second, 3);
        EXPECT_EQ(erased[1].first.eventId, 1);
        // Taking the notes empties the model's list, so the same notes cannot be put back twice.
        EXPECT_FALSE(model.erasedAny());
    }
}

TEST(DrumGridGestureModel, PianoLanesKeepNotesOnTheLanesThePadPlays)
{
    PianoLanes free;
    free.padPitch = 0.0f;
    EXPECT_EQ(free.laneOf(modelNote(1, 0)), ovra::ui::drumgrid::rootLane);
    EXPECT_TRUE(free.isPlayable(0));
    // The second argument is the lane the note already holds; it makes no difference here because
    // that lane is playable.
    EXPECT_EQ(free.clampToPlayable(-5, 40), 0);
    EXPECT_EQ(free.clampToPlayable(200, 40), ovra::ui::drumgrid::laneCount - 1);

    PianoLanes limited = free;
    limited.limited = true;
    // Taken from the rule itself, so the checks below hold for whatever range it gives at pitch 0.
    const auto range = ovra::ui::drumgrid::sp1200PlayableLanes(0.0);
    EXPECT_EQ(limited.range().lo, range.lo);
    EXPECT_EQ(limited.range().hi, range.hi);
    EXPECT_FALSE(limited.isPlayable(range.lo - 1));
    EXPECT_TRUE(limited.isPlayable(range.lo));
    // Held inside the range, or no further out than the lane kept.
    EXPECT_EQ(limited.clampToPlayable(0, range.lo), range.lo);
    // A note already four lanes outside may stay there but not go further. Pulling it to the edge
    // of the range would change its pitch without being asked.
    EXPECT_EQ(limited.clampToPlayable(0, range.lo - 4), range.lo - 4);
    EXPECT_EQ(limited.clampToPlayable(87, range.hi), range.hi);

    // A note keeps the pitch captured with it, unless an instrument plays the pad.
    auto captured = modelNote(1, 0);
    captured.capturedBasePitch = 5.0f;
    EXPECT_DOUBLE_EQ(free.basePitchOf(captured), 5.0);
    PianoLanes instrument = free;
    instrument.hostsInstrument = true;
    EXPECT_DOUBLE_EQ(instrument.basePitchOf(captured), 0.0);
    // NaN marks a note with no captured pitch, which then falls back to the pad's, here 0.
    captured.capturedBasePitch = std::numeric_limits<float>::quiet_NaN();
    EXPECT_DOUBLE_EQ(free.basePitchOf(captured), 0.0);

    // A shift over notes outside the range only keeps them from going further out.
    const std::vector<EventRecord> low = {modelNote(1, 0)}; // lane 48 at pitch 0
    // With a lower end of 41 this is max(-10, min(0, -7)) = -7. If lane 48 were itself outside the
    // range, the inner min would give 0, so the shift could not take the note further out.
    EXPECT_EQ(limited.clampShift(-10, low), std::max(-10, std::min(0, range.lo - 48)));
    EXPECT_EQ(free.clampShift(-100, low), -48);
    EXPECT_EQ(free.clampShift(100, low), ovra::ui::drumgrid::laneCount - 1 - 48);
}

TEST(DrumGridGestureModel, TheHeaderAndRowDragsFollowThePointerAndTellAClick)
{
    GestureModel model;
    // The tempo read-out: nothing within the threshold, a quarter per pixel past it; a release
    // where it was pressed is a click.
    model.pressTempo(120.0, {10.0f, 50.0f});
    EXPECT_TRUE(model.tempoPressed());
    EXPECT_EQ(model.draggedTempo({10.0f, 47.0f}), std::nullopt);
    // Twenty pixels up at a quarter each add 5. The distance counts from the press and not from
    // the edge of the threshold, so the value jumps a little as the drag takes hold.
    EXPECT_EQ(model.draggedTempo({10.0f, 30.0f}), std::optional<double>(125.0));
    EXPECT_EQ(model.draggedTempo({10.0f, 90.0f}), std::optional<double>(110.0));
    // The answer tells whether the press was a click, and the release ends the drag in either
    // case.
    EXPECT_FALSE(model.releaseTempo({10.0f, 90.0f}));
    EXPECT_FALSE(model.tempoPressed());
    model.pressTempo(120.0, {10.0f, 50.0f});
    EXPECT_TRUE(model.releaseTempo({12.0f, 52.0f}));

    // The row headers: a drag scrolls them, a click selects the pressed row with the press's
    // modifiers, an erase press selects nothing.
    const int shift = juce::ModifierKeys::shiftModifier;
    model.pressRowHeader(100, 40, 3, shift, false);
    EXPECT_TRUE(model.rowHeaderPressed());
    // The pointer went from 100 up to 70, so the content follows it by 30: the scroll of 40 at the
    // press becomes 70.
    EXPECT_EQ(model.rowHeaderScroll(70), 70);
    EXPECT_EQ(model.releaseRowHeader(70), std::nullopt);
    EXPECT_FALSE(model.rowHeaderPressed());
    model.pressRowHeader(100, 40, 3, shift, false);
    // Two pixels of movement still count as a click, and the modifiers returned are those held at
    // the press.
    const auto click = model.releaseRowHeader(102);
    ASSERT_TRUE(click.has_value());
    EXPECT_EQ(click->row, 3);
    EXPECT_EQ(click->modifierFlags, shift);
    model.pressRowHeader(100, 40, 3, 0, true);
    EXPECT_EQ(model.releaseRowHeader(100), std::nullopt);

    // A row's lower edge: the height follows the pointer from 8 px to the highest, as a factor of
    // the base height that settles on 1 near it.
    model.pressRowEdge(5, 200, 60, true);
    EXPECT_EQ(model.resizedRow(), 5);
    EXPECT_TRUE(model.resizesSelection());
    // Sixty pixels down make the height 120, twice the base of 60; the last argument is the
    // highest a row may get.
    EXPECT_FLOAT_EQ(model.rowHeightFactor(260, 60, 400), 2.0f);
    // A height of 61 settles on the base, while 63 in the next check is far enough away to be
    // kept.
    EXPECT_FLOAT_EQ(model.rowHeightFactor(201, 60, 400), 1.0f);
    EXPECT_FLOAT_EQ(model.rowHeightFactor(203, 60, 400), 63.0f / 60.0f);
    // The pointer would take the height to 60 - 100 = -40, so the lowest of 8 px holds. The next
    // check asks for 760 and stops at its highest of 100.
    EXPECT_FLOAT_EQ(model.rowHeightFactor(100, 60, 400), 8.0f / 60.0f);
    EXPECT_FLOAT_EQ(model.rowHeightFactor(900, 60, 100), 100.0f / 60.0f);
    model.releaseRowEdge();
    EXPECT_EQ(model.resizedRow(), -1);

    // Closing ends every one of them.
    model.pressTempo(120.0, {});
    model.pressRowHeader(0, 0, 0, 0, false);
    model.pressRowEdge(1, 0, 10, false);
    // Drops the three drags without a release, so none of them reports a click or a new value.
    model.endHeaderDrags();
    EXPECT_FALSE(model.tempoPressed());
    EXPECT_FALSE(model.rowHeaderPressed());
    EXPECT_EQ(model.resizedRow(), -1);
}
