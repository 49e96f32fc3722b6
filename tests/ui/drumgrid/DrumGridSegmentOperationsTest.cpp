/*
 * Runs the commands on a segment against a real sequencer and undo history, with hooks that record
 * toasts, checkpoints and applied changes instead of a user interface. The bench builds a new
 * command object for each call, so what lasts between calls is the bench's own state: the project,
 * the reader and the number of the copied segment. Tables compare the undo name, the last toast
 * and the applied kinds. Further tests cover length limits, clearing, swing, tempo and the reading
 * of typed text.
 */
#include "ui/drumgrid/DrumGridSegmentOperations.h"

#include "sequencer/SequenceEditCommand.h"
#include "support/SequencerProject.h"
#include "ui/drumgrid/DrumGridSegmentReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ovra::test
{
using ui::drumgrid::SegmentApplied;
using ui::drumgrid::SegmentOperations;

namespace
{
// A project whose segment 2 holds one note over 4 bars and segment 3 none, the commands' hooks
// recording what they report.
struct SegmentOperationsBench
{
    // The hooks and the command objects work on the members of this bench, so it has to outlive
    // them and stay where it was built.
    SequencerProject project;
    ui::drumgrid::SegmentReader reader;
    ui::drumgrid::SegmentHooks hooks;
    std::vector<juce::String> toasts;
    std::vector<SegmentApplied> applied;
    std::vector<juce::String> checkpoints;
    bool machine = false;
    // The segment last copied, or -1 for none. It lives here because a copy and the paste after it
    // run on two different command objects.
    int copied = -1;

    SegmentOperationsBench()
    {
        project.setSegment(2, 4);
        project.addEvent(2, 1, 0);
        hooks.toast = [this](const juce::String& text) { toasts.push_back(text); };
        // This hook is asked for a callback when a command is made, and the kind is recorded only
        // once that callback runs. A refused command therefore leaves the list empty.
        hooks.whenApplied = [this](SegmentApplied kind) { return [this, kind] { applied.push_back(kind); }; };
        hooks.createCheckpoint = [this](const juce::String& name)
        {
            // The returned value says that a checkpoint was made; an empty optional would say that
            // there is none.
            checkpoints.push_back(name);
            return std::optional<int>(1);
        };
        // The flag is read when the hook is called, so a test can set it after the bench is built.
        hooks.machineSwing = [this] { return machine; };
    }

    SegmentOperations on(int segment)
    {
        return {{&project.sequencer, &project.history, nullptr, {}}, hooks, reader, segment, copied};
    }
    juce::String undoName() { return project.history.getUndoManager().getUndoDescription(); }
    int bars(int segment)
    {
        return static_cast<int>(project.sequencer.segment(segment).getSegmentTree().getProperty(ids::lengthBars));
    }
};
} // namespace

// Each command on a segment: the undo step it leaves (none: it changed nothing), what it says
// and what the view is told once it is applied.
TEST(DrumGridSegmentOperations, EachCommandIsOneNamedStepOrSaysWhyNot)
{
    // An empty undo name means that no step was recorded. Expected toasts and kinds are left empty
    // where the command is silent or changes nothing.
    const struct
    {
        const char* name;
        std::function<void(SegmentOperationsBench&)> run;
        juce::String undoName;
        juce::String toast;
        std::vector<SegmentApplied> applied;
    } cases[] = {
        {"lengthen", [](SegmentOperationsBench& b) { b.on(2).stepLength(1); }, "Set Segment Length", {},
         {SegmentApplied::length}},
        {"shorten below one bar", [](SegmentOperationsBench& b) { b.on(2).stepLength(-9); }, "Set Segment Length", {},
         {SegmentApplied::length}},
        {"lengthen past 99 bars",
         [](SegmentOperationsBench& b)
         {
             // The length is already at its limit, so one more bar is held at 99, changes nothing
             // and leaves no step.
             b.project.setSegment(2, 99);
             b.on(2).stepLength(1);
         },
         {}, {}, {}},
        {"copy an empty segment", [](SegmentOperationsBench& b) { b.on(3).copySegment(); }, {}, "Nothing to copy", {}},
        {"paste with nothing copied", [](SegmentOperationsBench& b) { b.on(3).pasteSegment(); }, {}, "Nothing copied",
         {}},
        {"paste onto an empty segment",
         [](SegmentOperationsBench& b)
         {
             b.on(2).copySegment();
             b.on(3).pasteSegment();
         },
         "Duplicate Segment", "Duplicate Segment", {SegmentApplied::contents}},
        {"paste onto notes", [](SegmentOperationsBench& b)
         {
             // Segment 2 already has a note, so the paste is added after its 4 bars rather than
             // replacing them, and the step is named as an append.
             b.on(2).copySegment();
             b.on(2).pasteSegment();
         },
         "Append Segment", "Append Segment", {SegmentApplied::contents}},
        {"paste beyond 99 bars",
         [](SegmentOperationsBench& b)
         {
             b.on(2).copySegment();
             // 96 bars and the 4 copied ones make 100, one too many. The note matters as well:
             // without it segment 5 would count as empty and the paste would be a duplicate.
             b.project.setSegment(5, 96);
             b.project.addEvent(5, 0, 0);
             b.on(5).pasteSegment();
         },
         {}, "Segment too long (max 99 bars)", {}},
        {"mute", [](SegmentOperationsBench& b) { b.on(2).toggleMuteOrSolo(4, false); }, "Mute Pad", "Mute Pad",
         {SegmentApplied::mixer}},
        {"solo", [](SegmentOperationsBench& b) { b.on(2).toggleMuteOrSolo(4, true); }, "Solo Pad", "Solo Pad",
         {SegmentApplied::mixer}},
        {"mute a pad out of range", [](SegmentOperationsBench& b) { b.on(2).toggleMuteOrSolo(32, false); }, {}, {}, {}},
        {"swing", [](SegmentOperationsBench& b) { b.on(2).setSwing(61.4); }, "Set Swing", "Set Swing: 61%",
         {SegmentApplied::swing}},
        {"swing as it is", [](SegmentOperationsBench& b) { b.on(2).setSwing(50.0); }, {}, {}, {}},
    };
    for (const auto& c : cases)
    {
        // A new bench for each case keeps the undo history, toasts and copied segment of one case
        // out of the next.
        SegmentOperationsBench bench;
        c.run(bench);
        EXPECT_EQ(bench.undoName(), c.undoName) << c.name;
        // The last toast is the one compared, because the paste cases run a copy first.
        EXPECT_EQ(bench.toasts.empty() ? juce::String() : bench.toasts.back(), c.toast) << c.name;
        EXPECT_EQ(bench.applied, c.applied) << c.name;
    }
}

TEST(DrumGridSegmentOperations, LengthStaysWithinOneToNinetyNineBarsAndUndoesWhole)
{
    SegmentOperationsBench bench;
    // 4 - 9 is held at 1, and 1 + 200 at 99.
    bench.on(2).stepLength(-9);
    EXPECT_EQ(bench.bars(2), 1);
    bench.on(2).stepLength(200);
    EXPECT_EQ(bench.bars(2), 99);
    bench.project.history.undo();
    // One undo takes back the whole jump from 99 to 1, and not the earlier shortening from 4 bars.
    EXPECT_EQ(bench.bars(2), 1);
}

TEST(DrumGridSegmentOperations, ClearingTakesACheckpointAndGivesOneStepOfTheSegmentsNotes)
{
    SegmentOperationsBench bench;
    // An empty segment gives no command and takes no checkpoint, so callers have to test the
    // command for null.
    EXPECT_EQ(bench.on(3).clearSegment().command, nullptr);
    EXPECT_TRUE(bench.checkpoints.empty());

    auto step = bench.on(2).clearSegment();
    ASSERT_NE(step.command, nullptr);
    EXPECT_EQ(step.name, "Clear Segment");
    // The checkpoint carries the segment's number in two digits, while the undo step's name does
    // not.
    EXPECT_EQ(bench.checkpoints, std::vector<juce::String>{"Clear Segment 02"});
    EXPECT_EQ(step.command->afterEvents.size(), 1u);
}

// In the machine's mode a swing takes the nearest of its six values; otherwise any of 0-100%.
TEST(DrumGridSegmentOperations, SwingTakesTheMachinesValuesInItsModeAndStaysWithinRange)
{
    // In the machine's mode 61.4 goes to 63.0 and 99.0 to the highest value, 71.0. Outside it 61.4
    // is kept as typed, and 150.0 and -3.0 are held at 100.0 and 0.0.
    const struct
    {
        bool machine;
        double typed, stored;
    } cases[] = {{false, 61.4, 61.4}, {false, 150.0, 100.0}, {false, -3.0, 0.0}, {true, 61.4, 63.0}, {true, 99.0, 71.0}};
    for (const auto& c : cases)
    {
        SegmentOperationsBench bench;
        bench.machine = c.machine;
        bench.on(2).setSwing(c.typed);
        // Read through a second command object, so the value comes from the project and not from
        // the object that set it.
        EXPECT_DOUBLE_EQ(bench.on(2).swing(), c.stored) << c.typed;
    }
}

TEST(DrumGridSegmentOperations, ATypedTempoIsOneStepOnlyWithinLimitsAndWhenItChanges)
{
    SegmentOperationsBench bench;
    double tempo = 120.0;
    // The tempo lives in this test's variable: the setter passed here is the one way the commands
    // change it, on entry as well as on undo.
    auto commands = [&]
    {
        return SegmentOperations({&bench.project.sequencer, &bench.project.history, nullptr,
                                [&tempo](double bpm) { tempo = bpm; }},
                               bench.hooks, bench.reader, 2, bench.copied);
    };
    // A typed tempo beyond the limits is dropped, not held at the limit as a dragged one is.
    commands().enterTempo(500.0, tempo);
    EXPECT_DOUBLE_EQ(tempo, 120.0);
    commands().enterTempo(120.0, tempo);
    EXPECT_EQ(bench.undoName(), juce::String());
    commands().enterTempo(140.0, tempo);
    EXPECT_DOUBLE_EQ(tempo, 140.0);
    EXPECT_EQ(bench.undoName(), "Tempo");
    // The object that entered the tempo is gone by now, so the step itself must keep what it needs
    // to set 120 again.
    bench.project.history.undo();
    EXPECT_DOUBLE_EQ(tempo, 120.0);
    // A drag sets it within limits, as no step.
    commands().setTempo(1000.0);
    EXPECT_DOUBLE_EQ(tempo, SegmentOperations::maxTempo);

    // The text must be a whole unsigned number with at most one point. No leading part is taken:
    // "12a" does not read as 12.
    const struct
    {
        const char* text;
        std::optional<double> number;
    } fields[] = {{"120", 120.0}, {"97.5", 97.5}, {"", std::nullopt}, {".", std::nullopt}, {"1.2.3", std::nullopt},
                  {"-4", std::nullopt}, {"12a", std::nullopt}};
    for (const auto& f : fields)
        EXPECT_EQ(SegmentOperations::fieldNumber(f.text), f.number) << f.text;
}

// A typed swing or tempo: the value to set, nothing for an empty field, or a refusal that says
// what the field takes.
TEST(DrumGridSegmentOperations, ATypedSwingOrTempoIsSetWithinRangeOrRefusedWithANotice)
{
    // An empty field and a refusal both give no value, so the refused flag tells them apart. The
    // limits themselves are accepted, as 30 and 400 show, and a notice quotes the text as it was
    // typed.
    const struct
    {
        bool tempo;
        const char* text;
        std::optional<double> value;
        bool refused;
        const char* notice;
    } cases[] = {
        {false, "62.5", 62.5, false, nullptr},
        {false, "0", 0.0, false, nullptr},
        {false, "100", 100.0, false, nullptr},
        {false, "", std::nullopt, false, nullptr},
        {false, "101", std::nullopt, true, "Swing takes 0-100%: 101 not set"},
        {false, "1.2.3", std::nullopt, true, "Swing takes 0-100%: 1.2.3 not set"},
        {true, "140", 140.0, false, nullptr},
        {true, "30", 30.0, false, nullptr},
        {true, "400", 400.0, false, nullptr},
        {true, "", std::nullopt, false, nullptr},
        {true, "29.9", std::nullopt, true, "Tempo takes 30-400 BPM: 29.9 not set"},
        {true, "401", std::nullopt, true, "Tempo takes 30-400 BPM: 401 not set"},
        {true, ".", std::nullopt, true, "Tempo takes 30-400 BPM: . not set"},
    };
    for (const auto& c : cases)
    {
        SegmentOperationsBench bench;
        const auto typed = c.tempo ? bench.on(2).typedTempo(c.text) : bench.on(2).typedSwing(c.text);
        EXPECT_EQ(typed.value, c.value) << c.text;
        EXPECT_EQ(typed.refused, c.refused) << c.text;
        EXPECT_EQ(bench.toasts, c.notice != nullptr ? std::vector<juce::String>{c.notice} : std::vector<juce::String>{})
            << c.text;
        // Typing alone sets nothing.
        EXPECT_EQ(bench.undoName(), juce::String()) << c.text;
    }
}
} // namespace ovra::test
