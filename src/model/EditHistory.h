#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>

namespace ovra
{
// The project's one undo history. Every undoable edit is a juce::UndoableAction (a
// command that writes the tree with no undo manager) performed through it; the history
// remembers which pad each action concerns, groups actions into named steps, lets a
// caller gather several actions into one step, can be vetoed, and tells its listeners
// (synchronously, on the message thread) after every change.
//
// Memory bounds it, not a step count: commands report their size in bytes, the budget is
// 128 MiB, and at least 8 steps are always kept. Message thread only.
class EditHistory : public juce::ChangeListener, public juce::ChangeBroadcaster
{
public:
    static constexpr int maxUnits = 1 << 27;
    static constexpr int minStepsKept = 8;

    EditHistory();
    ~EditHistory() override;

    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // Takes ownership of the action. Without an open transaction the action starts a new
    // step with the given name; inside one it joins the open step. False when there is no
    // action, when it fails, or when called from inside an undo or redo.
    bool perform(juce::UndoableAction* action, int pad, const juce::String& undoName);

    // Opens one named step that later perform calls join (the first name wins).
    void beginTransaction(const juce::String& undoName);
    void endTransaction();
    bool isTransactionOpen() const noexcept { return mTransactionOpen; }

    // The steps one owner writes a run of actions into (a take's hits): the first action opens
    // a step of the name, and later ones join it while it is the newest step; once any other
    // edit, an undo or a redo came after it, the next action opens another step of the name.
    // Nothing but the owner's actions joins such a step, and an open transaction does not take
    // them either.
    struct StepRun
    {
        uint64_t step = 0;
    };
    bool performInRun(juce::UndoableAction* action, int pad, const juce::String& undoName, StepRun& run);
    // Whether the run's step is the newest, its next action joining it.
    bool isRunOpen(const StepRun& run) const noexcept { return run.step != 0 && run.step == mStep; }

    bool undo();
    bool redo();
    void clear();

    int getLastPad() const noexcept { return mLastPad; }
    // The pad of the step last undone or redone: the one pad all its actions concern, -1 when
    // they concern several (a recording pass over a few pads) or none.
    int getStepPad() const noexcept { return mStepPad; }
    bool isReplaying() const noexcept { return mReplaying; }

    // A veto answering true blocks undo and redo; an empty function removes it.
    void setVeto(std::function<bool()> veto);

    juce::UndoManager& getUndoManager() noexcept { return mUndoManager; }
    const juce::UndoManager& getUndoManager() const noexcept { return mUndoManager; }

    // The wrapper of each performed action writes its pad here when it runs.
    void notePad(int pad) noexcept
    {
        mLastPad = pad;
        if (!mSteppingActions)
            return;
        mStepPad = mFirstActionOfStep || mStepPad == pad ? pad : -1;
        mFirstActionOfStep = false;
    }

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void tellListenersNow();
    void reopenTransaction();
    bool stepThrough(bool forward);

    juce::UndoManager mUndoManager{maxUnits, minStepsKept};
    int mLastPad = -1;
    int mStepPad = -1;
    bool mSteppingActions = false;
    bool mFirstActionOfStep = false;
    bool mTransactionOpen = false;
    juce::String mTransactionName;
    // Counts the steps begun (an undo, a redo or a clearing counts as one): a transaction or a
    // run goes on in its step only while that step is the newest.
    uint64_t mStep = 0;
    uint64_t mTransactionStep = 0;
    bool mReplaying = false;
    std::function<bool()> mVeto;
};
} // namespace ovra
