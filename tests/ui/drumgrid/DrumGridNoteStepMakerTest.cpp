/*
 * Runs the NoteStepMaker's edits on a real segment and compares the notes and the selection
 * afterwards. An edit returns a step whose command alters the notes once it is performed, and
 * keeps the NoteSelection it was given in line with the result. A null command means there is
 * nothing to commit.
 */
#include "ui/drumgrid/DrumGridNoteStepMaker.h"

#include "sequencer/SequenceEditCommand.h"
#include "support/SequencerProject.h"
#include "ui/drumgrid/DrumGridNoteSelection.h"
#include "ui/drumgrid/DrumGridSegmentReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace ovra::test
{
using ui::drumgrid::UndoStep;
using ui::drumgrid::NoteStepMaker;

// Three notes: A (pad 1 at 0), B (pad 1 at 480), C (pad 2 at 960); A and C selected, C primary.
// Each edit, whether it commits, the notes' ticks after its command and the selection after it.
TEST(DrumGridNoteStepMaker, EachEditPicksItsNotesFromTheSelectionAndKeepsTheSelectionToWhatRemains)
{
    // The ids are handed out when the notes are added, so the table cannot hold them; its edits
    // receive them as an argument.
    struct Ids
    {
        int a, b, c;
    };
    // Nudging the primary note moves C alone, from 960 to 970, though A is selected too; nudging
    // the selection moves A and C by the same 10. Clearing pad 1 takes A and B, so C is the one
    // note left selected.
    const struct
    {
        const char* name;
        std::function<UndoStep(NoteStepMaker&, const Ids&)> edit;
        bool commits;
        std::vector<int> ticks;
        int selected;
        bool primaryKept;
    } cases[] = {
        {"delete an unselected note", [](NoteStepMaker& e, const Ids& n) { return e.deleteNote(n.b); }, true, {0, 960}, 2,
         true},
        {"delete a selected note", [](NoteStepMaker& e, const Ids& n) { return e.deleteNote(n.a); }, true, {480, 960}, 1,
         true},
        {"delete a note gone", [](NoteStepMaker& e, const Ids&) { return e.deleteNote(9999); }, false, {0, 480, 960}, 2,
         true},
        {"delete the selection", [](NoteStepMaker& e, const Ids&) { return e.deleteSelected(); }, true, {480}, 0, false},
        {"clear pad 1", [](NoteStepMaker& e, const Ids&) { return e.clearPad(1); }, true, {960}, 1, true},
        {"clear a pad without notes", [](NoteStepMaker& e, const Ids&) { return e.clearPad(5); }, false, {0, 480, 960}, 2,
         true},
        {"nudge the primary note", [](NoteStepMaker& e, const Ids&) { return e.nudgePrimary(10, 3840); }, true,
         {0, 480, 970}, 2, true},
        {"nudge the selection", [](NoteStepMaker& e, const Ids&) { return e.nudgeSelected(10, 3840); }, true,
         {10, 480, 970}, 2, true},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own project, so that the notes one case deletes or moves are not
        // missing in the next.
        SequencerProject project;
        const int segment = project.sequencer.getActiveSegment();
        const Ids ids{project.addEvent(segment, 1, 0).eventId, project.addEvent(segment, 1, 480).eventId,
                      project.addEvent(segment, 2, 960).eventId};
        ui::drumgrid::SegmentReader reader;
        ui::drumgrid::NoteSelection selection;
        selection.setIds({ids.a, ids.c});
        selection.setPrimary(ids.c);
        NoteStepMaker edits(&project.sequencer, reader, segment, selection);

        auto step = c.edit(edits, ids);
        ASSERT_EQ(step.command != nullptr, c.commits) << c.name;
        if (step.command != nullptr)
            step.command->perform();
        std::vector<int> ticks;
        for (const auto& note : reader.notes(&project.sequencer, segment))
            ticks.push_back(note.tick);
        // Sorted so that the table can list the ticks in time order, whatever order the reader
        // gives.
        std::sort(ticks.begin(), ticks.end());
        EXPECT_EQ(ticks, c.ticks) << c.name;
        EXPECT_EQ(static_cast<int>(selection.ids().size()), c.selected) << c.name;
        EXPECT_EQ(selection.primary() == ids.c, c.primaryKept) << c.name;
    }
}

TEST(DrumGridNoteStepMaker, APrimaryNoteThatIsGoneEmptiesTheSelectionAndCommitsNothing)
{
    SequencerProject project;
    const int segment = project.sequencer.getActiveSegment();
    const int kept = project.addEvent(segment, 0, 0).eventId;
    ui::drumgrid::SegmentReader reader;
    ui::drumgrid::NoteSelection selection;
    // 4242 belongs to no note, as when a selected note has been removed by something else.
    selection.setIds({kept, 4242});
    selection.setPrimary(4242);
    NoteStepMaker edits(&project.sequencer, reader, segment, selection);
    ASSERT_EQ(edits.selectedNotes().size(), 1u) << "only the notes that exist";
    // With no note behind the primary id there is nothing to nudge. The whole selection goes, the
    // id of the note that still exists included.
    EXPECT_EQ(edits.nudgePrimary(10, 3840).command, nullptr);
    EXPECT_TRUE(selection.ids().empty());
    EXPECT_LT(selection.primary(), 0);

    // Without a sequencer state the edits still answer, with a null command.
    NoteStepMaker without(nullptr, reader, segment, selection);
    EXPECT_EQ(without.deleteSelected().command, nullptr);
    EXPECT_EQ(without.clearPad(0).command, nullptr);
}
} // namespace ovra::test
