#pragma once

#include "model/EditHistory.h"
#include "model/PadNumbering.h"
#include "ui/kit/HistoryNotice.h"

#include <juce_events/juce_events.h>

namespace ovra::ui::waveform
{
// The edit history the waveform editor's edits go through: its own until another is given, with
// the editor listening to the one in use; whether Undo and Redo could act when last looked at
// (what their buttons show); and whether a change the history told is still waiting to be
// taken in, once the edit that made it is over. Message thread.
class WaveformHistoryLink
{
public:
    explicit WaveformHistoryLink(juce::ChangeListener& listener)
        : mListener(listener)
    {
    }

    EditHistory& history() const noexcept { return *mHistory; }
    // Starts and stops listening to the history in use.
    void attach() { mHistory->addChangeListener(&mListener); }
    void detach() { mHistory->removeChangeListener(&mListener); }
    // Goes through `history` (null: the own one) from now on; false when it already did.
    bool use(EditHistory* history)
    {
        auto* target = history != nullptr ? history : &mOwn;
        if (target == mHistory)
            return false;
        detach();
        mHistory = target;
        attach();
        return true;
    }

    // Looks at whether Undo and Redo can act; true when either changed since the last look.
    bool refresh()
    {
        const auto& undoManager = mHistory->getUndoManager();
        const bool canUndo = undoManager.canUndo();
        const bool canRedo = undoManager.canRedo();
        if (canUndo == mCanUndo && canRedo == mCanRedo)
            return false;
        mCanUndo = canUndo;
        mCanRedo = canRedo;
        return true;
    }
    bool canUndo() const noexcept { return mCanUndo; }
    bool canRedo() const noexcept { return mCanRedo; }

    // A change told by the history: true when none was waiting (the caller then takes it in
    // later, through takeChange).
    bool noteChange() noexcept
    {
        if (mChangeWaiting)
            return false;
        mChangeWaiting = true;
        return true;
    }
    void takeChange() noexcept { mChangeWaiting = false; }

    // What a step of the history tells (every view words it alike, see historyNotice).
    static juce::String noticeOf(const juce::String& verb, const juce::String& name, int pad)
    {
        return historyNotice(verb, name, pad);
    }

private:
    juce::ChangeListener& mListener;
    EditHistory mOwn;
    EditHistory* mHistory = &mOwn;
    bool mCanUndo = false;
    bool mCanRedo = false;
    bool mChangeWaiting = false;
};
} // namespace ovra::ui::waveform
