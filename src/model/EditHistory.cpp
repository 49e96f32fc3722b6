#include "model/EditHistory.h"

#include <memory>

namespace ovra
{
namespace
{
// Wraps an action with the pad it concerns; running it (perform, undo or redo) makes that
// pad the history's last pad.
class PadTaggedAction : public juce::UndoableAction
{
public:
    PadTaggedAction(EditHistory& history, int pad, std::unique_ptr<juce::UndoableAction> action)
        : mHistory(history)
        , mPad(pad)
        , mAction(std::move(action))
    {
    }

    bool perform() override
    {
        mHistory.notePad(mPad);
        return mAction->perform();
    }

    bool undo() override
    {
        mHistory.notePad(mPad);
        return mAction->undo();
    }

    int getSizeInUnits() override { return mAction->getSizeInUnits(); }

private:
    EditHistory& mHistory;
    int mPad;
    std::unique_ptr<juce::UndoableAction> mAction;
};
} // namespace

EditHistory::EditHistory()
{
    mUndoManager.addChangeListener(this);
}

EditHistory::~EditHistory()
{
    mUndoManager.removeChangeListener(this);
    mVeto = nullptr;
}

bool EditHistory::perform(juce::UndoableAction* action, int pad, const juce::String& undoName)
{
    if (action == nullptr)
        return false;
    auto owned = std::unique_ptr<juce::UndoableAction>(action);
    if (mUndoManager.isPerformingUndoRedo())
        return false; // the undo manager would drop it; no transaction is opened either
    if (!mTransactionOpen)
    {
        mUndoManager.beginNewTransaction(undoName);
        ++mStep;
    }
    else if (mTransactionStep != mStep)
    {
        // A run's step came after the transaction's: what the transaction performs now goes
        // into a step of its own name again.
        reopenTransaction();
    }
    return mUndoManager.perform(new PadTaggedAction(*this, pad, std::move(owned)));
}

bool EditHistory::performInRun(juce::UndoableAction* action, int pad, const juce::String& undoName, StepRun& run)
{
    if (action == nullptr)
        return false;
    auto owned = std::unique_ptr<juce::UndoableAction>(action);
    if (mUndoManager.isPerformingUndoRedo())
        return false;
    if (!isRunOpen(run))
    {
        mUndoManager.beginNewTransaction(undoName);
        run.step = ++mStep;
    }
    return mUndoManager.perform(new PadTaggedAction(*this, pad, std::move(owned)));
}

void EditHistory::beginTransaction(const juce::String& undoName)
{
    if (mTransactionOpen)
        return;
    mUndoManager.beginNewTransaction(undoName);
    mTransactionOpen = true;
    mTransactionName = undoName;
    mTransactionStep = ++mStep;
}

void EditHistory::reopenTransaction()
{
    // An undo or redo closes the undo manager's open step; what the open transaction performs
    // after it goes into a new step of the transaction's name, not one without a name.
    if (mTransactionOpen)
    {
        mUndoManager.beginNewTransaction(mTransactionName);
        mTransactionStep = ++mStep;
    }
}

void EditHistory::endTransaction()
{
    mTransactionOpen = false;
}

bool EditHistory::undo()
{
    return stepThrough(false);
}

bool EditHistory::redo()
{
    return stepThrough(true);
}

bool EditHistory::stepThrough(bool forward)
{
    if (mVeto && mVeto())
        return false;
    mReplaying = true;
    mStepPad = -1;
    mSteppingActions = true;
    mFirstActionOfStep = true;
    const bool stepped = forward ? mUndoManager.redo() : mUndoManager.undo();
    mSteppingActions = false;
    if (!stepped)
    {
        mReplaying = false;
        return false;
    }
    // The undo manager's open step is closed: no run goes on in it.
    ++mStep;
    reopenTransaction();
    return true;
}

void EditHistory::clear()
{
    mUndoManager.clearUndoHistory();
    ++mStep;
    mLastPad = -1;
    mStepPad = -1;
    mReplaying = false;
    tellListenersNow();
}

void EditHistory::setVeto(std::function<bool()> veto)
{
    mVeto = std::move(veto);
}

void EditHistory::tellListenersNow()
{
    // Cancels a pending asynchronous message of the history before it calls the listeners.
    sendSynchronousChangeMessage();
}

void EditHistory::changeListenerCallback(juce::ChangeBroadcaster*)
{
    tellListenersNow();
    mReplaying = false;
}
} // namespace ovra
