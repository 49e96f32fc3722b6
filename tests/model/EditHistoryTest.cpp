/*
 * Drives EditHistory with small actions that write signed marks to a log, so the log shows which
 * actions ran or were undone and in what order. The tests cover how actions are grouped into undo
 * steps, by single performs, open transactions and runs, and what a replay reports to listeners
 * about pads and its own state. Step names are read back from the undo manager, newest first.
 * Change messages are queued, so tests that count them pump the message queue first.
 */
#include "model/EditHistory.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>

using ovra::EditHistory;

namespace
{
// Appends its mark to a shared log when performed and removes it when undone.
class LogAction : public juce::UndoableAction
{
public:
    // The size is what the history counts against its memory budget. With succeeds false,
    // perform() answers false and leaves the log alone.
    LogAction(std::vector<int>& log, int mark, int size = 10, bool succeeds = true)
        : mLog(log)
        , mMark(mark)
        , mSize(size)
        , mSucceeds(succeeds)
    {
    }
    bool perform() override
    {
        if (!mSucceeds)
            return false;
        mLog.push_back(mMark);
        return true;
    }
    bool undo() override
    {
        // Undo adds the negated mark instead of erasing the old one, so the order stays readable:
        // performing 1 and 2 and undoing both leaves 1, 2, -2, -1.
        mLog.push_back(-mMark);
        return true;
    }
    int getSizeInUnits() override { return mSize; }

private:
    // Held by reference: the log must live as long as the action can still be performed or undone.
    std::vector<int>& mLog;
    int mMark;
    int mSize;
    bool mSucceeds;
};

struct ChangeCounter : juce::ChangeListener
{
    int calls = 0;
    bool replayingSeen = false;
    EditHistory* history = nullptr;
    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        ++calls;
        // Sampled inside the callback, because the replaying state is over once the message has
        // been delivered.
        replayingSeen = history->isReplaying();
    }
};

struct HistoryFixture : ::testing::Test
{
    EditHistory history;
    std::vector<int> log;
    ChangeCounter counter;

    HistoryFixture()
    {
        // The callback reads through this pointer, so it is set before the counter is registered.
        counter.history = &history;
        history.addChangeListener(&counter);
    }
    // Members are destroyed in reverse order, the counter before the history, so the listener must
    // be taken off here while both still exist.
    ~HistoryFixture() override { history.removeChangeListener(&counter); }

    int steps() const { return history.getUndoManager().getUndoDescriptions().size(); }
};
} // namespace

using EditHistorySteps = HistoryFixture;
using EditHistoryReplay = HistoryFixture;

TEST_F(EditHistorySteps, EachPerformIsItsOwnNamedStep)
{
    EXPECT_TRUE(history.perform(new LogAction(log, 1), 0, "One"));
    EXPECT_TRUE(history.perform(new LogAction(log, 2), 0, "Two"));
    EXPECT_TRUE(history.perform(new LogAction(log, 3), 0, "Three"));
    EXPECT_EQ(history.getUndoManager().getUndoDescriptions(), juce::StringArray({"Three", "Two", "One"}));
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(history.undo());
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, -3, -2, -1}));
    EXPECT_FALSE(history.undo());
}

TEST_F(EditHistorySteps, TransactionGathersActionsUnderTheFirstName)
{
    history.beginTransaction("Resample");
    // A second begin while a transaction is open neither renames it nor nests: the single
    // endTransaction() below closes it.
    history.beginTransaction("Ignored");
    EXPECT_TRUE(history.isTransactionOpen());
    history.perform(new LogAction(log, 1), 2, "a");
    history.perform(new LogAction(log, 2), 2, "b");
    history.perform(new LogAction(log, 3), 2, "c");
    history.endTransaction();
    EXPECT_FALSE(history.isTransactionOpen());

    EXPECT_EQ(history.getUndoManager().getUndoDescriptions(), juce::StringArray({"Resample"}));
    // One undo reverses the three actions together, last one first.
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, -3, -2, -1}));
}

// Ctrl+Z in the middle of a recording pass: what the pass records after it is still a step of
// the pass's name, not a step with no name.
TEST_F(EditHistorySteps, AnUndoInsideATransactionKeepsTheRestUnderItsName)
{
    history.perform(new LogAction(log, 1), 0, "Earlier");
    history.beginTransaction("Record");
    history.perform(new LogAction(log, 2), 0, "Record");
    // Takes back mark 2 while the transaction stays open. Marks 3 and 4 then form a new "Record"
    // step, and the undone one is dropped from the redo side, so two names remain at the end.
    EXPECT_TRUE(history.undo());
    history.perform(new LogAction(log, 3), 0, "Record");
    history.perform(new LogAction(log, 4), 0, "Record");
    history.endTransaction();
    EXPECT_EQ(history.getUndoManager().getUndoDescriptions(), juce::StringArray({"Record", "Earlier"}));
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(log, (std::vector<int>{1, 2, -2, 3, 4, -4, -3}));
    EXPECT_EQ(history.getUndoManager().getRedoDescription(), "Record");
}

// A take writes its hits as a run: they gather in one step while nothing else comes between;
// an edit made meanwhile or an undo stays apart from it, and the hits after it are a step of
// their own, so that every undo takes back the last thing done.
TEST_F(EditHistorySteps, ARunGathersOnlyItsOwnActionsInItsSteps)
{
    struct Case
    {
        const char* name;
        std::function<void(EditHistory&, std::vector<int>&)> between;
        juce::StringArray steps; // newest first
        // The marks that one undo after the third hit must write to the log, in order.
        std::vector<int> undoneFirst;
    };
    // With nothing between, the three hits are one step. An edit between splits them into hits 1
    // and 2, the edit, and hit 3. An undo between takes hits 1 and 2 back, and hit 3 then replaces
    // them as the one step left.
    const std::vector<Case> cases = {
        {"nothing between", [](EditHistory&, std::vector<int>&) {}, {"Record"}, {-3, -2, -1}},
        {"an edit between",
         [](EditHistory& h, std::vector<int>& l) { h.perform(new LogAction(l, 10), 0, "Set Tempo"); },
         {"Record", "Set Tempo", "Record"},
         {-3}},
        {"an undo between", [](EditHistory& h, std::vector<int>&) { h.undo(); }, {"Record"}, {-3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditHistory h;
        std::vector<int> l;
        EditHistory::StepRun run;
        // A run that has not performed anything yet counts as closed.
        EXPECT_FALSE(h.isRunOpen(run));
        ASSERT_TRUE(h.performInRun(new LogAction(l, 1), 0, "Record", run));
        ASSERT_TRUE(h.performInRun(new LogAction(l, 2), 0, "Record", run));
        c.between(h, l);
        ASSERT_TRUE(h.performInRun(new LogAction(l, 3), 0, "Record", run));
        EXPECT_TRUE(h.isRunOpen(run));
        EXPECT_EQ(h.getUndoManager().getUndoDescriptions(), c.steps);
        // Emptied so that the comparison below sees the marks of the undo alone.
        l.clear();
        ASSERT_TRUE(h.undo());
        EXPECT_EQ(l, c.undoneFirst) << "one undo takes the newest step";
        // An undo closes the run, so a later hit would start a step of its own.
        EXPECT_FALSE(h.isRunOpen(run));
    }
}

// A gesture's step stays open over a take: neither joins the other's step.
TEST_F(EditHistorySteps, ARunAndAnOpenTransactionKeepToTheirOwnSteps)
{
    EditHistory::StepRun run;
    history.beginTransaction("Deck Pitch");
    history.perform(new LogAction(log, 1), 0, "Deck Pitch");
    // The run's action ends the gesture's current step, though the transaction stays open. Mark 3
    // then starts a second "Deck Pitch" step, so four alternating actions make four steps.
    history.performInRun(new LogAction(log, 2), 0, "Record", run);
    history.perform(new LogAction(log, 3), 0, "Deck Pitch");
    history.performInRun(new LogAction(log, 4), 0, "Record", run);
    history.endTransaction();
    EXPECT_EQ(history.getUndoManager().getUndoDescriptions(),
              juce::StringArray({"Record", "Deck Pitch", "Record", "Deck Pitch"}));
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(history.undo());
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, -4, -3, -2, -1}));
}

TEST_F(EditHistorySteps, NothingOrAFailedActionKeepsNothing)
{
    EXPECT_FALSE(history.perform(nullptr, 1, "none"));
    EXPECT_FALSE(history.perform(new LogAction(log, 1, 10, false), 6, "fails"));
    EXPECT_EQ(steps(), 0);
    // The pad is noted even though the action failed and left no step.
    EXPECT_EQ(history.getLastPad(), 6);
}

TEST_F(EditHistorySteps, MemoryBudgetStillKeepsEightSteps)
{
    // 104857600 units per action. Nine of them make 943718400, which still fits a 32-bit int.
    constexpr int hundredMiB = 100 << 20;
    for (int k = 1; k <= 8; ++k)
        history.perform(new LogAction(log, k, hundredMiB), 0, "Big " + juce::String(k));
    EXPECT_EQ(steps(), 8);
    history.perform(new LogAction(log, 9, hundredMiB), 0, "Big 9");
    EXPECT_EQ(steps(), 8);
    // Index 7 is the oldest of the eight names, so the ninth step has pushed out "Big 1".
    EXPECT_EQ(history.getUndoManager().getUndoDescriptions()[7], "Big 2");
}

TEST_F(EditHistoryReplay, LastPadFollowsTheOrderOfReplay)
{
    history.beginTransaction("Two pads");
    history.perform(new LogAction(log, 1), 4, "a");
    history.perform(new LogAction(log, 2), 9, "b");
    history.endTransaction();

    // Undo goes from the last action to the first and so ends on pad 4. Redo runs forward and ends
    // on pad 9.
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(history.getLastPad(), 4);
    EXPECT_TRUE(history.redo());
    EXPECT_EQ(history.getLastPad(), 9);
}

// The pad a step is told with: the one pad of all its actions, none for a step over several,
// the same both ways.
TEST_F(EditHistoryReplay, AStepHasAPadOnlyWhenAllItsActionsShareOne)
{
    struct Case
    {
        const char* what;
        std::vector<int> pads;
        int stepPad;
    };
    // An action without a pad, given as -1, counts as a different pad: 3 followed by -1 makes a
    // step with none. Returning to the first pad does not help either, as 4, 9, 4 shows.
    const Case cases[] = {
        {"one action", {6}, 6},
        {"three on one pad", {2, 2, 2}, 2},
        {"two pads", {4, 9}, -1},
        {"back to the first pad", {4, 9, 4}, -1},
        {"a pad, then none", {3, -1}, -1},
        {"no pad", {-1, -1}, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Leaves the step of this case as the one that undo and redo can reach.
        history.clear();
        history.beginTransaction("Record");
        int mark = 0;
        for (const int pad : c.pads)
            history.perform(new LogAction(log, ++mark), pad, "Record");
        history.endTransaction();
        ASSERT_TRUE(history.undo());
        EXPECT_EQ(history.getStepPad(), c.stepPad) << "undone";
        ASSERT_TRUE(history.redo());
        EXPECT_EQ(history.getStepPad(), c.stepPad) << "redone";
    }
    history.clear();
    EXPECT_EQ(history.getStepPad(), -1);
}

TEST_F(EditHistoryReplay, ListenersCanTellReplayFromNewEdits)
{
    history.perform(new LogAction(log, 1), 0, "a");
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(counter.calls, 1);
    EXPECT_FALSE(counter.replayingSeen);

    EXPECT_TRUE(history.undo());
    // The state outlasts the undo call itself, up to the delivery of the queued message. Otherwise
    // a listener, called later, could not tell the replay from a new edit.
    EXPECT_TRUE(history.isReplaying());
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(counter.calls, 2);
    EXPECT_TRUE(counter.replayingSeen);
    EXPECT_FALSE(history.isReplaying());
}

TEST_F(EditHistoryReplay, VetoBlocksUndoAndRedoAndTouchesNothing)
{
    history.perform(new LogAction(log, 1), 3, "a");
    history.setVeto([] { return true; });
    EXPECT_FALSE(history.undo());
    EXPECT_FALSE(history.redo());
    EXPECT_EQ(history.getLastPad(), 3);
    EXPECT_FALSE(history.isReplaying());
    // An empty function lifts the veto, and the step it protected can be undone as usual.
    history.setVeto({});
    EXPECT_TRUE(history.undo());
}

TEST_F(EditHistoryReplay, UndoOfAnEmptyHistoryLeavesReplayingOff)
{
    EXPECT_FALSE(history.undo());
    EXPECT_FALSE(history.redo());
    // If a failed undo left this state on, the message of the next new edit would look like a
    // replay.
    EXPECT_FALSE(history.isReplaying());
}

TEST_F(EditHistoryReplay, ClearForgetsEverythingAndTellsListenersAtOnce)
{
    history.perform(new LogAction(log, 1), 5, "a");
    // Delivers the message of the edit first, so the one extra call counted below comes from
    // clear(), which does not wait for the queue.
    ovra::test::deliverQueuedMessages();
    const int before = counter.calls;
    history.clear();
    EXPECT_EQ(counter.calls, before + 1);
    EXPECT_EQ(history.getLastPad(), -1);
    EXPECT_EQ(steps(), 0);
}

TEST_F(EditHistoryReplay, PerformFromInsideAnUndoIsRefused)
{
    struct Reentrant : juce::UndoableAction
    {
        EditHistory* history = nullptr;
        std::vector<int>* log = nullptr;
        // Starts as true, so a false afterwards proves that the nested call was made and refused.
        bool nestedAnswer = true;
        bool perform() override { return true; }
        bool undo() override
        {
            nestedAnswer = history->perform(new LogAction(*log, 7), 0, "nested");
            return true;
        }
    };
    auto* action = new Reentrant;
    action->history = &history;
    action->log = &log;
    history.perform(action, 0, "outer");
    EXPECT_TRUE(history.undo());
    // The undone action is still held for redo, so the raw pointer can be read here.
    EXPECT_FALSE(action->nestedAnswer);
    EXPECT_TRUE(log.empty());
}
