/*
 * Checks the drum grid's edit writer against a test project, with callbacks that count or record
 * what they are told. Committed edits go through the undo history when the services have one and
 * straight into segment 2 otherwise, while live writes bypass the history and are announced by a
 * separate call. The tree reader and the undo manager's description then show what arrived. The
 * last test leaves the sequencer out altogether.
 */
#include "ui/drumgrid/DrumGridEditWriter.h"

#include "sequencer/SequenceEditCommand.h"
#include "support/SequencerProject.h"
#include "ui/drumgrid/DrumGridEditorServices.h"
#include "ui/drumgrid/DrumGridTreeReader.h"
#include "ui/drumgrid/DrumGridUndoSteps.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra::test
{
namespace
{
// A project whose segment 2 holds no note yet, the commands' services writing down what they
// are told: the notices, the republishes and the redraws asked for.
struct EditWriterBench
{
    SequencerProject project;
    ui::drumgrid::DrumGridEditorServices services;
    std::vector<juce::String> toasts;
    int republished = 0;
    int changed = 0;
    bool recording = false;
    // The reader and the writer are built from services while it is still unfilled; the
    // constructor body sets its pointers and callbacks afterwards, so both have to see later
    // changes to it. They stand below services because members are initialised in declaration
    // order.
    ui::drumgrid::TreeReader reader{services};
    ui::drumgrid::EditWriter commands{services, [this] { ++changed; }};

    // The callbacks capture this, so a bench has to stay where it was built: a copy would go on
    // counting into the first one.
    explicit EditWriterBench(bool withHistory = true)
    {
        project.setSegment(2, 4);
        services.sequencerState = &project.sequencer;
        services.editHistory = withHistory ? &project.history : nullptr;
        services.showToast = [this](const juce::String& text) { toasts.push_back(text); };
        services.onSequenceEdited = [this] { ++republished; };
        services.isRecording = [this] { return recording; };
    }

    EventRecord note(int pad, int tick)
    {
        EventRecord e;
        e.eventPad = pad;
        e.tick = tick;
        // Lookups, live writes and removals go by event id, so each note needs one of its own.
        e.eventId = project.sequencer.takeNextEventId();
        return e;
    }
    void addNote(const EventRecord& e, const juce::String& name = {})
    {
        commands.commitEdit(ui::drumgrid::addNoteStep(e, &project.sequencer, 2).command, name);
    }
    int notes() { return project.sequencer.segment(2).getNumEvents(); }
    juce::String undoName() { return project.history.getUndoManager().getUndoDescription(); }
};
} // namespace

// A commit is one undo step named for its command's type (or the name given) through the
// history, which republishes it; without a history it is performed at once, republished unless
// recording, and the view asked to redraw.
TEST(DrumGridEditWriter, ACommitIsOneNamedStepOrIsPerformedAtOnceWithoutAHistory)
{
    // With a history both counters stay at 0, since the writer itself then calls neither callback.
    // In the last row recording holds back the republish but not the redraw, hence 0 and 1.
    const struct
    {
        bool history, recording;
        juce::String name, expectedName;
        int republished, changed;
    } cases[] = {
        {true, false, {}, "Add Hit", 0, 0},
        {true, false, "Draw Hits", "Draw Hits", 0, 0},
        {false, false, {}, "Add Hit", 1, 1},
        {false, true, {}, "Add Hit", 0, 1},
    };
    for (const auto& c : cases)
    {
        EditWriterBench bench(c.history);
        bench.recording = c.recording;
        bench.addNote(bench.note(3, 96), c.name);
        EXPECT_EQ(bench.notes(), 1) << c.expectedName;
        EXPECT_EQ(bench.commands.lastName(), c.expectedName);
        EXPECT_EQ(bench.undoName(), c.history ? c.expectedName : juce::String());
        EXPECT_EQ(bench.republished, c.republished) << c.history << c.recording;
        EXPECT_EQ(bench.changed, c.changed) << c.history << c.recording;
        EXPECT_TRUE(bench.toasts.empty());
    }
}

TEST(DrumGridEditWriter, AStepThroughTheHistoryIsNamedInANoticeAndNoneWithoutOne)
{
    // Passing false steps back and true steps forward; the result tells whether there was a step
    // to take. The exact list of toasts at the end also proves that neither the commit nor the two
    // refused steps gave a notice.
    EditWriterBench bench;
    EXPECT_FALSE(bench.commands.stepHistory(false));
    EXPECT_TRUE(bench.toasts.empty());
    bench.addNote(bench.note(0, 0));
    EXPECT_TRUE(bench.commands.stepHistory(false));
    EXPECT_EQ(bench.notes(), 0);
    EXPECT_TRUE(bench.commands.stepHistory(true));
    EXPECT_EQ(bench.notes(), 1);
    EXPECT_FALSE(bench.commands.stepHistory(true));
    EXPECT_EQ(bench.toasts, (std::vector<juce::String>{"Undo: Add Hit (A1)", "Redo: Add Hit (A1)"}));

    // The note went straight into the segment, so there is no step to take back and it stays.
    EditWriterBench without(false);
    without.addNote(without.note(0, 0));
    EXPECT_FALSE(without.commands.stepHistory(false));
    EXPECT_EQ(without.notes(), 1);
}

TEST(DrumGridEditWriter, ANamedCommitIsFiledUnderNoPadAndSaysItsName)
{
    EditWriterBench bench;
    bench.addNote(bench.note(5, 0));
    auto clear = std::make_unique<SequenceEditCommand>();
    clear->type = SequenceEditCommand::clearSegment;
    clear->state = &bench.project.sequencer;
    clear->segment = 2;
    // Read before the commit, while the segment still holds its note; afterwards the list would be
    // empty.
    clear->afterEvents = bench.reader.notes(2);
    bench.commands.commitNamed(std::move(clear), "Clear Segment");
    EXPECT_EQ(bench.notes(), 0);
    EXPECT_EQ(bench.undoName(), "Clear Segment");
    EXPECT_EQ(bench.commands.lastName(), "Clear Segment");
    // The note sat on pad 5, yet the notice is the bare name, unlike the undo and redo notices,
    // which end in a pad label such as (A1).
    EXPECT_EQ(bench.toasts, (std::vector<juce::String>{"Clear Segment"}));
}

// A drag's live writes go straight into the segment's tree as no step; each is republished
// unless recording and asks for a redraw.
TEST(DrumGridEditWriter, LiveWritesChangeTheTreeAsNoStep)
{
    for (const bool recording : {false, true})
    {
        EditWriterBench bench;
        bench.recording = recording;
        const auto first = bench.note(1, 0);
        const auto second = bench.note(2, 48);
        bench.commands.add(2, first);
        // Index 0 puts the second note ahead of the first, which the eventAt(0) check below relies
        // on.
        bench.commands.insert(2, second, 0);
        auto moved = first;
        moved.tick = 192;
        // The note to change is found by its id, so the edited copy takes the first note from tick
        // 0 to 192 although it now stands second.
        bench.commands.write(2, moved);
        bench.commands.afterLiveWrite();
        ASSERT_EQ(bench.notes(), 2);
        EXPECT_EQ(bench.project.sequencer.segment(2).eventAt(0).eventId, second.eventId);
        ASSERT_TRUE(bench.reader.find(2, first.eventId).has_value());
        EXPECT_EQ(bench.reader.find(2, first.eventId)->tick, 192);
        bench.commands.remove(2, second.eventId);
        bench.commands.afterLiveWrite();
        EXPECT_EQ(bench.notes(), 1);
        EXPECT_FALSE(bench.reader.find(2, second.eventId).has_value());
        EXPECT_TRUE(bench.reader.holdsNotes(2));
        EXPECT_FALSE(bench.reader.holdsNotes(3));
        EXPECT_EQ(bench.reader.lengthBarsOf(2), 4);
        EXPECT_EQ(bench.undoName(), juce::String());
        // Four writes but two calls of afterLiveWrite: the counters follow that call, not the
        // single writes.
        EXPECT_EQ(bench.republished, recording ? 0 : 2);
        EXPECT_EQ(bench.changed, 2);
    }
}

TEST(DrumGridEditWriter, WithoutASequencerNothingIsReadOrWritten)
{
    ui::drumgrid::DrumGridEditorServices services;
    ui::drumgrid::TreeReader reader{services};
    // The redraw callback is empty as well, and afterLiveWrite still has to return.
    ui::drumgrid::EditWriter commands{services, {}};
    EventRecord e;
    e.eventId = 7;
    commands.add(0, e);
    commands.write(0, e);
    commands.remove(0, 7);
    commands.afterLiveWrite();
    commands.writeActiveSegment(3);
    EXPECT_FALSE(reader.find(0, 7).has_value());
    EXPECT_FALSE(reader.holdsNotes(0));
    EXPECT_FALSE(reader.segmentTree(0).isValid());
    EXPECT_EQ(reader.lengthBarsOf(0), SegmentEvents::defaultLengthBars);
    EXPECT_FALSE(commands.stepHistory(false));
}
} // namespace ovra::test
