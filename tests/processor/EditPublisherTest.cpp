#include "processor/EditPublisher.h"

#include "engine/AudioEngine.h"
#include "model/ClearSequencerCommand.h"
#include "model/EditHistory.h"
#include "model/MixerEditCommand.h"
#include "model/SequencerState.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "sequencer/PatternBuffer.h"
#include "sequencer/SegmentCommands.h"
#include "sequencer/SequenceEditCommand.h"
#include "sequencer/SequencerEngine.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ovra::PluginProcessor;

namespace
{
constexpr int mutedPad = 5;

int enginePublishes(PluginProcessor& processor)
{
    return processor.getEngine().getSequencerEngine().getPublishCount();
}

// What the engine plays of the active segment: its hits and its length, and whether the mixer's
// pad is muted.
struct EngineHolds
{
    int hits = 0;
    int64_t lengthTicks = 0;
    bool muted = false;

    bool operator==(const EngineHolds&) const = default;
};

EngineHolds engineHolds(PluginProcessor& processor)
{
    EngineHolds holds;
    if (const auto* buffer = processor.getEngine().getSequencerEngine().latestBuffer())
    {
        holds.hits = buffer->eventCount;
        holds.lengthTicks = buffer->lengthTicks;
    }
    holds.muted = processor.getEngine().isPadMuted(mutedPad);
    return holds;
}

// One edit of each kind the machine makes, built the way its editors build it, with no view:
// each names the step and what the engine holds once it was performed.
struct EditCase
{
    const char* what;
    std::function<std::unique_ptr<juce::UndoableAction>(PluginProcessor&, int segment)> make;
};

std::unique_ptr<juce::UndoableAction> addedHit(ovra::SequencerState& sequencer, int segment)
{
    auto add = std::make_unique<ovra::SequenceEditCommand>();
    add->type = ovra::SequenceEditCommand::addHit;
    add->state = &sequencer;
    add->segment = segment;
    add->afterEvent.eventPad = 3;
    add->afterEvent.tick = 240;
    add->afterEvent.eventId = 71;
    return add;
}

const EditCase editCases[] = {
    {"a hit added to the segment", [](PluginProcessor& p, int segment) -> std::unique_ptr<juce::UndoableAction>
     { return addedHit(p.getSequencerState(), segment); }},
    {"the segment's length",
     [](PluginProcessor& p, int segment) -> std::unique_ptr<juce::UndoableAction>
     { return ovra::SegmentLengthCommand::create(&p.getSequencerState(), segment, 4); }},
    {"a pad muted in the mixer",
     [](PluginProcessor& p, int) -> std::unique_ptr<juce::UndoableAction>
     {
         return std::make_unique<ovra::MixerEditCommand>(p.getSequencerState(), mutedPad,
                                                         ovra::MixerEditCommand::muteKind, false, true, nullptr);
     }},
    {"every segment and song cleared",
     [](PluginProcessor& p, int) -> std::unique_ptr<juce::UndoableAction>
     {
         ovra::ProjectCommandContext context;
         context.root = p.getProjectState();
         context.sequencer = &p.getSequencerState();
         context.songs = &p.getSongState();
         context.engine = &p.getEngine();
         return std::make_unique<ovra::ClearSequencerCommand>(context);
     }},
};

// The processor with one segment that plays, published as the machine plays it before an edit.
struct EditPublishing : ::testing::Test
{
    PluginProcessor processor;
    ovra::SequencerState& sequencer = processor.getSequencerState();
    ovra::EditHistory& history = processor.getEditHistory();
    int segment = 0;

    void SetUp() override
    {
        segment = sequencer.getActiveSegment();
        sequencer.segment(segment);
        processor.publishSequence();
        ovra::test::deliverQueuedMessages();
    }

    // Runs the step, then waits for the engine to be told; true when it was told exactly once.
    bool toldOnce(const std::function<bool()>& step)
    {
        const int before = enginePublishes(processor);
        if (!step())
            return false;
        const bool told = ovra::test::waitUntil([&] { return enginePublishes(processor) > before; }, 10000);
        ovra::test::deliverQueuedMessages();
        return told && enginePublishes(processor) == before + 1;
    }
};
} // namespace

TEST_F(EditPublishing, EveryPerformUndoAndRedoReachesTheEngineOnceWithNoViewBuilt)
{
    for (const auto& c : editCases)
    {
        history.clear();
        ovra::test::deliverQueuedMessages();
        const EngineHolds before = engineHolds(processor);
        auto command = c.make(processor, segment);
        ASSERT_NE(command, nullptr) << c.what;

        ASSERT_TRUE(toldOnce([&] { return history.perform(command.release(), -1, "Edit"); })) << c.what;
        const EngineHolds after = engineHolds(processor);
        EXPECT_NE(after, before) << c.what << ": the engine plays the edit";

        ASSERT_TRUE(toldOnce([&] { return history.undo(); })) << c.what;
        EXPECT_EQ(engineHolds(processor), before) << c.what << ": the engine plays the segment as it was";

        ASSERT_TRUE(toldOnce([&] { return history.redo(); })) << c.what;
        EXPECT_EQ(engineHolds(processor), after) << c.what << ": the engine plays the edit again";
    }
}

TEST_F(EditPublishing, WhileAPassIsRecordedTheRecorderPublishesItsHitsAndAnUndoIsPublishedAtOnce)
{
    processor.prepareToPlay(26040.0, 256);
    processor.setPlaying(true);
    processor.setRecordArmed(true);
    processor.getEngine().getInternalTransport().position.store(2.0);
    ASSERT_TRUE(processor.getRecorder().isRecording());

    // A hit the pass writes joins the pass's step and is not published on its own.
    const int before = enginePublishes(processor);
    processor.getRecorder().commitNote(3, 0, 10, std::nullopt, std::nullopt, 1.0f, 0.0f, std::nullopt);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(enginePublishes(processor), before);

    // Undone during the pass, the engine stops playing it at once.
    ASSERT_TRUE(toldOnce([&] { return history.undo(); }));
    EXPECT_EQ(engineHolds(processor).hits, 0);
    ASSERT_TRUE(toldOnce([&] { return history.redo(); }));
    EXPECT_EQ(engineHolds(processor).hits, 1);

    // Any other edit made during the pass (the grid's, say) is a step of its own, played at once.
    ASSERT_TRUE(toldOnce([&] { return history.perform(addedHit(sequencer, segment).release(), 3, "Add Hit"); }));
    EXPECT_EQ(engineHolds(processor).hits, 2);
    processor.setPlaying(false);
}
