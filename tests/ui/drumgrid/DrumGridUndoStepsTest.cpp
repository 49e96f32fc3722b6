/*
 * Checks the undo steps made from drags, keys and clicks on notes. Each test runs a table of
 * cases: it builds notes, asks for a step and hands it to expectUndoStep, which checks the type,
 * name and announcement and tells whether there is a command to go on with. The drag tests then
 * perform and undo the command on a real project and compare the events left there. The key and
 * click test instead reads the notes written in the command, without running it.
 */
#include "ui/drumgrid/DrumGridUndoSteps.h"

#include "model/SegmentEvents.h"
#include "sequencer/SequenceEditCommand.h"
#include "support/SequencerProject.h"
#include "ui/drumgrid/DrumGridGestureModel.h"
#include "ui/drumgrid/UndoStepCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace
{
using ovra::EventRecord;
using ovra::SequenceEditCommand;
using ovra::ui::drumgrid::GroupDrag;
using ovra::ui::drumgrid::NoteDrag;

// A note at the press and what a drag did to it.
struct NoteDragCase
{
    const char* what;
    NoteDrag drag;
    bool pianoRoll;
    std::function<void(EventRecord&)> change;
    int type; // -1: no step
    const char* name;
    bool announce;
};

// Pad, gate length and velocity are the same in each note, so notes differ by id and tick alone
// until a change is applied.
EventRecord stepsNote(int id, int tick)
{
    EventRecord e;
    e.eventId = id;
    e.eventPad = 2;
    e.tick = tick;
    e.gateLength = 24;
    e.velocity = 0.5f;
    return e;
}

// Events come in the order of segment 0's tree, and the tests compare whole vectors, so order
// counts as well as content.
std::vector<EventRecord> readEvents(ovra::test::SequencerProject& project)
{
    std::vector<EventRecord> found;
    for (const auto& child : project.sequencer.segment(0).getEventsTree())
        found.push_back(ovra::SegmentEvents::readEvent(child));
    return found;
}
} // namespace

TEST(DrumGridUndoSteps, ANoteDragGivesItsCommandAndUndoName)
{
    auto later = [](EventRecord& e) { e.tick += 24; };
    auto higher = [](EventRecord& e) { e.pitchOffset += 1.0f; };
    auto laterAndHigher = [](EventRecord& e) { e.tick += 24; e.pitchOffset += 1.0f; };
    auto louder = [](EventRecord& e) { e.velocity += 0.25f; };
    // 0.5 to 0.5005 must count as no change, whereas the 0.25 of louder makes a step.
    auto barelyLouder = [](EventRecord& e) { e.velocity += 0.0005f; };
    auto longer = [](EventRecord& e) { e.gateLength += 24; };
    // Keeps the end in place: the note at 48 with length 24 ends at 72, and after the trim 60 + 12
    // is 72 again.
    auto trimmed = [](EventRecord& e) { e.tick += 12; e.gateLength -= 12; };
    auto startPoint = [](EventRecord& e) { e.startOverride = 0.25f; };
    auto nothing = [](EventRecord&) {};
    // The drag kind decides which fields count. A move looks at the tick, and at the pitch only in
    // the piano roll; a length drag ignores the later tick; a trim also counts a changed
    // startOverride. When time and pitch both change, the type is setPitch but the name is Move
    // Note.
    const std::vector<NoteDragCase> cases = {
        {"move in time", NoteDrag::move, false, later, SequenceEditCommand::moveHit, "Move Hit", false},
        {"move in time, piano roll", NoteDrag::move, true, later, SequenceEditCommand::moveHit, "Move Hit", false},
        {"move in pitch", NoteDrag::move, true, higher, SequenceEditCommand::setPitch, "Set Pitch", true},
        {"move in time and pitch", NoteDrag::move, true, laterAndHigher, SequenceEditCommand::setPitch, "Move Note",
         true},
        {"pitch outside the piano roll is not a move", NoteDrag::move, false, higher, -1, "", false},
        {"move back where it was", NoteDrag::move, false, nothing, -1, "", false},
        {"velocity", NoteDrag::velocity, false, louder, SequenceEditCommand::setVelocity, "Set Velocity", false},
        {"velocity too small to tell", NoteDrag::velocity, false, barelyLouder, -1, "", false},
        {"length", NoteDrag::gateLength, false, longer, SequenceEditCommand::setGateLength, "Set Gate Length", true},
        {"length unchanged", NoteDrag::gateLength, false, later, -1, "", false},
        {"trim", NoteDrag::trimStart, false, trimmed, SequenceEditCommand::trimEventStart, "Trim Event Start", true},
        {"trim of the start point only", NoteDrag::trimStart, false, startPoint, SequenceEditCommand::trimEventStart,
         "Trim Event Start", true},
        {"trim unchanged", NoteDrag::trimStart, false, nothing, -1, "", false},
    };
    for (const auto& c : cases)
    {
        ovra::test::SequencerProject project;
        // The result of addEvent, not the note passed in, is the starting point, since the stored
        // events are compared with it later.
        const auto was = project.addEvent(0, stepsNote(project.sequencer.takeNextEventId(), 48));
        auto now = was;
        c.change(now);
        auto step = ovra::ui::drumgrid::noteDragStep(c.drag, c.pianoRoll, was, now, &project.sequencer, 0);
        // False also covers a missing command, so the code below can use step.command without a
        // null check.
        if (!ovra::test::expectUndoStep(step, c.type, c.name, c.announce, c.what))
            continue;
        // The project still holds the note as it was at the press, so the command is performed
        // first and undone after.
        ASSERT_TRUE(step.command->perform()) << c.what;
        EXPECT_EQ(readEvents(project), std::vector<EventRecord>{now}) << c.what;
        ASSERT_TRUE(step.command->undo()) << c.what;
        EXPECT_EQ(readEvents(project), std::vector<EventRecord>{was}) << c.what;
    }
}

TEST(DrumGridUndoSteps, AGroupDragGivesOneStepOverTheNotesItChanged)
{
    struct Case
    {
        const char* what;
        GroupDrag drag;
        std::vector<int> gone;    // ids removed before the release
        std::vector<int> changed; // ids the drag changed
        int type;                 // -1: no step
        const char* name;
        size_t notes; // in the step
    };
    // A move takes in the notes still there, changed or not: changing only id 1 still gives 3
    // notes, and with id 2 gone 2 remain. A sweep takes only the changed ones, so ids 1 and 3 give
    // 2.
    const std::vector<Case> cases = {
        {"move", GroupDrag::move, {}, {1, 2, 3}, SequenceEditCommand::moveHit, "Move Hit", 3},
        {"move keeps notes it left alone", GroupDrag::move, {}, {1}, SequenceEditCommand::moveHit, "Move Hit", 3},
        {"move of notes gone meanwhile", GroupDrag::move, {2}, {1, 3}, SequenceEditCommand::moveHit, "Move Hit", 2},
        {"move of nothing left", GroupDrag::move, {1, 2, 3}, {}, -1, "", 0},
        {"sweep", GroupDrag::velocities, {}, {1, 3}, SequenceEditCommand::setVelocities, "Set Velocity", 2},
        {"sweep that changed nothing", GroupDrag::velocities, {}, {}, -1, "", 0},
    };
    for (const auto& c : cases)
    {
        std::vector<EventRecord> atPress;
        std::vector<EventRecord> now;
        for (int id = 1; id <= 3; ++id)
        {
            atPress.push_back(stepsNote(id, 24 * id));
            auto after = atPress.back();
            if (std::find(c.changed.begin(), c.changed.end(), id) != c.changed.end())
            {
                // Both fields change whatever the drag, so undo has to bring back the whole note,
                // not just the field the drag is about.
                after.tick += 96;
                after.velocity = 0.9f;
            }
            if (std::find(c.gone.begin(), c.gone.end(), id) == c.gone.end())
                now.push_back(after);
        }
        // Gives the notes as they are at the release; a removed id yields nullopt, which is how
        // the step can tell that a note is gone.
        auto lookup = [&now](int id) -> std::optional<EventRecord>
        {
            for (const auto& e : now)
                if (e.eventId == id)
                    return e;
            return std::nullopt;
        };
        ovra::test::SequencerProject project;
        // The project is filled with the notes as after the drag, so here undo comes before
        // perform, the reverse of the single-note test.
        for (const auto& e : now)
            project.addEvent(0, e);
        auto step = ovra::ui::drumgrid::groupDragStep(c.drag, atPress, lookup, &project.sequencer, 0);
        if (!ovra::test::expectUndoStep(step, c.type, c.name, true, c.what))
            continue;
        EXPECT_EQ(step.command->beforeEvents.size(), c.notes) << c.what;
        EXPECT_EQ(step.command->afterEvents.size(), c.notes) << c.what;
        ASSERT_TRUE(step.command->undo()) << c.what;
        for (const auto& e : readEvents(project))
        {
            const auto pressed = std::find_if(atPress.begin(), atPress.end(),
                                              [&e](const EventRecord& p) { return p.eventId == e.eventId; });
            ASSERT_NE(pressed, atPress.end()) << c.what;
            EXPECT_EQ(e, *pressed) << c.what;
        }
        ASSERT_TRUE(step.command->perform()) << c.what;
        EXPECT_EQ(readEvents(project), now) << c.what;
    }
}

namespace
{
// A key or click edit of notes stepsNote(1, 10), stepsNote(2, 50) (pitch offsets 0 and +7, lanes
// 48 and 41) in a segment of 384 ticks, and what it leaves.
struct NoteEditCase
{
    const char* what;
    std::function<ovra::ui::drumgrid::UndoStep(const std::vector<EventRecord>&, ovra::SequencerState*)> make;
    int type; // -1: no step
    const char* name;
    bool announce;
    std::vector<int> ticks; // of the notes the step writes, in order
    std::vector<int> lanes; // of the notes the step writes, in order (empty: not looked at)
};

// Lane numbers fall as pitch rises: offset 0 is lane 48 and +7 is 48 - 7 = 41.
std::vector<EventRecord> editNotes()
{
    auto first = stepsNote(1, 10);
    auto second = stepsNote(2, 50);
    second.pitchOffset = 7.0f;
    return {first, second};
}
} // namespace

TEST(DrumGridUndoSteps, KeyAndClickEditsStayInTheSegmentAndThePlayableLanes)
{
    namespace dg = ovra::ui::drumgrid;
    using C = SequenceEditCommand;
    const dg::PianoLanes allLanes{0.0f, false, false};
    // The second note already sits on the highest playable lane, 41. One semitone up would be 40,
    // so there is no step, even for a group whose first note could move to 47. Two down gives 50
    // and 43, both inside.
    const dg::PianoLanes limited{0.0f, false, true}; // lanes 41 to 56
    const auto one = [](const std::vector<EventRecord>& n) { return n.front(); };
    const auto second = [](const std::vector<EventRecord>& n) { return n.back(); };
    // Nudges stay within ticks 0 to 383. For one note, 10 - 40 is held at 0 and 10 + 900 at 383.
    // Several notes share one shift, so their spacing stays: -40 is cut to -10 by the note at 10,
    // giving 0 and 40, and +400 is cut to +333 by the note at 50, giving 343 and 383.
    const std::vector<NoteEditCase> cases = {
        {"add", [&](auto& n, auto* s) { return dg::addNoteStep(one(n), s, 0); }, C::addHit, "Add Hit", false, {10}, {}},
        {"delete one", [&](auto& n, auto* s) { return dg::deleteNoteStep(one(n), s, 0); }, C::deleteHit, "Delete Hit",
         false, {}, {}},
        {"delete the selection", [](auto& n, auto* s) { return dg::deleteNotesStep(n, s, 0); }, C::deleteNotes,
         "Delete Notes", true, {10, 50}, {}},
        {"delete of no selection", [](auto&, auto* s) { return dg::deleteNotesStep({}, s, 0); }, -1, "", false, {}, {}},
        {"clear a row", [](auto& n, auto* s) { return dg::clearPadRowStep(n, s, 0); }, C::clearPadRow, "Clear Pad Row",
         true, {10, 50}, {}},
        {"nudge one", [&](auto& n, auto* s) { return dg::nudgeNoteStep(one(n), 24, 384, s, 0); }, C::nudgeHit,
         "Nudge Hit", true, {34}, {}},
        {"nudge one held at the start", [&](auto& n, auto* s) { return dg::nudgeNoteStep(one(n), -40, 384, s, 0); },
         C::nudgeHit, "Nudge Hit", true, {0}, {}},
        {"nudge one held at the end", [&](auto& n, auto* s) { return dg::nudgeNoteStep(one(n), 900, 384, s, 0); },
         C::nudgeHit, "Nudge Hit", true, {383}, {}},
        {"nudge one already at the start",
         [&](auto& n, auto* s)
         {
             auto at = one(n);
             // At tick 0 a shift of -24 leaves the note where it is, and a nudge that moves
             // nothing makes no step.
             at.tick = 0;
             return dg::nudgeNoteStep(at, -24, 384, s, 0);
         },
         -1, "", false, {}, {}},
        {"nudge several, the shift limited by the first", [](auto& n, auto* s) { return dg::nudgeNotesStep(n, -40, 384, s, 0); },
         C::nudgeHit, "Nudge Hit", true, {0, 40}, {}},
        {"nudge several by the one at the end",
         [](auto& n, auto* s) { return dg::nudgeNotesStep(n, 400, 384, s, 0); }, C::nudgeHit, "Nudge Hit", true,
         {343, 383}, {}},
        {"pitch one up", [&](auto& n, auto* s) { return dg::shiftNotePitchStep(one(n), 1, allLanes, s, 0); }, C::setPitch,
         "Set Pitch", true, {10}, {47}},
        {"pitch one up past the playable lanes",
         [&](auto& n, auto* s) { return dg::shiftNotePitchStep(second(n), 1, limited, s, 0); }, -1, "", false, {}, {}},
        {"pitch one up where every lane plays",
         [&](auto& n, auto* s) { return dg::shiftNotePitchStep(second(n), 1, allLanes, s, 0); }, C::setPitch, "Set Pitch",
         true, {50}, {40}},
        {"pitch several down", [&](auto& n, auto* s) { return dg::shiftNotesPitchStep(n, -2, limited, s, 0); },
         C::setPitch, "Set Pitch", true, {10, 50}, {50, 43}},
        {"pitch several up, one past the playable lanes",
         [&](auto& n, auto* s) { return dg::shiftNotesPitchStep(n, 1, limited, s, 0); }, -1, "", false, {}, {}},
    };
    for (const auto& c : cases)
    {
        ovra::test::SequencerProject project;
        const auto notes = editNotes();
        auto step = c.make(notes, &project.sequencer);
        if (!ovra::test::expectUndoStep(step, c.type, c.name, c.announce, c.what))
            continue;
        const auto& command = *step.command;
        // A command over several notes lists them in afterEvents; one over a single note uses
        // afterEvent, where an id above 0 marks it as filled. Deleting one note is expected to
        // leave both empty, while deleting a selection still lists its notes, at 10 and 50.
        std::vector<EventRecord> written = command.afterEvents;
        if (written.empty() && command.afterEvent.eventId > 0)
            written.push_back(command.afterEvent);
        std::vector<int> ticks;
        std::vector<int> lanes;
        for (const auto& e : written)
        {
            ticks.push_back(e.tick);
            // allLanes serves for the limited cases too, so the expected lanes share one
            // numbering.
            lanes.push_back(allLanes.laneOf(e));
        }
        EXPECT_EQ(ticks, c.ticks) << c.what;
        if (!c.lanes.empty())
        {
            EXPECT_EQ(lanes, c.lanes) << c.what;
        }
    }
}
