/*
 * Carries out the editor's edits through the undo history and brings the surface up to date after
 * each step. An edit goes through performEdit, and an undo or redo through stepHistory, which
 * notes the pad, sample and zoom beforehand, lets afterHistoryStep choose between a full reload
 * and a refresh in place, then gives the zoom back. Changes announced by the history itself arrive
 * in changeListenerCallback and are handled later by historyChanged on the message thread. The
 * same callback receives analysis results, which can finish a grid chop that was waiting for a
 * tempo.
 */
#include "ui/waveform/WaveformEditorComponent.h"

#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadAnalysisController.h"

#include <algorithm>

namespace ovra::ui::waveform
{
void WaveformEditorComponent::setEditHistory(EditHistory* history)
{
    if (mHistory.use(history))
        refreshUndoState();
}

// The step is filed under mPad, the pad shown, which need not be the selected one. A null action
// adds no step, but the undo state is still refreshed.
void WaveformEditorComponent::performEdit(juce::UndoableAction* action, const juce::String& undoName)
{
    if (action != nullptr)
        mHistory.history().perform(action, mPad, undoName);
    refreshUndoState();
}

// The order matters: the selected chop is derived from the play range, so it is found again before
// the regions are drawn and before the name field is matched to it.
void WaveformEditorComponent::refreshInPlace()
{
    refreshPlayRangeMarkers();
    mSelectedRegion = regionMatchingPlayRange();
    refreshRegionsOnDisplay();
    syncChopNameEditor();
    repaint();
}

void WaveformEditorComponent::keepZoom(const std::optional<std::pair<int64_t, int64_t>>& view, int pad)
{
    // A sound of another length shows the whole of it unless told otherwise: an edit of the
    // shown pad keeps the span looked at, as near to where it was as the new length allows.
    if (pad >= 0 && pad == mPad && mView.keepSpan(view))
        applyViewRange();
}

// Both arguments describe the state before the step. If the step belonged to another pad, say 20
// while 3 was selected, the editor moves to pad 20 and its bank and reloads. If it stayed on the
// pad but changed the sample, a visible editor reloads. In the remaining cases the sound is the
// same, and markers and regions are enough.
void WaveformEditorComponent::afterHistoryStep(int selectedPadBefore, const juce::String& sampleIdBefore)
{
    const int pad = mHistory.history().getLastPad();
    if (pad >= 0 && pad != selectedPadBefore && isValidPadNumber(pad) && mPadManager != nullptr)
    {
        mPadManager->setActiveBank(bankOfPad(pad));
        mPadManager->setSelectedPad(pad);
        reloadFromPad();
    }
    else if (isVisible() && WaveformMenus::displayedSampleId(mPadManager, mPad) != sampleIdBefore)
        reloadFromPad();
    else
        refreshInPlace();
    refreshUndoState();
    if (services.onEditHistoryChanged)
        services.onEditHistoryChanged();
}

void WaveformEditorComponent::announceHistoryStep(const juce::String& verb, const juce::String& name)
{
    if (services.showNotice)
        services.showNotice(WaveformHistoryLink::noticeOf(verb, name, mHistory.history().getStepPad()));
}

void WaveformEditorComponent::stepHistory(bool forward)
{
    if (isBusy())
        return;
    const int selectedBefore = mPadManager != nullptr ? mPadManager->getSelectedPad() : -1;
    // Everything compared or restored later is read before the step, because undo and redo may
    // change the pad's sample, and the reload that follows replaces the view and mPad. The
    // description is read early too, since after the step the manager describes a different one.
    const auto sampleIdBefore = WaveformMenus::displayedSampleId(mPadManager, mPad);
    auto& history = mHistory.history();
    const auto name = forward ? history.getUndoManager().getRedoDescription()
                              : history.getUndoManager().getUndoDescription();
    const auto view = mView.zoomedSpan();
    const int shownBefore = mPad;
    if (forward ? history.redo() : history.undo())
    {
        afterHistoryStep(selectedBefore, sampleIdBefore);
        keepZoom(view, shownBefore);
        announceHistoryStep(forward ? "Redo" : "Undo", name);
    }
}

void WaveformEditorComponent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (mAnalysisController != nullptr && source == mAnalysisController)
    {
        // The analysis result: a waiting grid chop finishes, the grid follows the new tempo.
        if (const auto& pending = mGrid.pending(); pending.isPending() && mPadManager != nullptr)
        {
            // Pad and division are copied because pending refers to the state inside mGrid, which
            // cancelPendingGridChop ends before the chop is made with them.
            const int pad = pending.pad();
            const int division = pending.division();
            auto& params = mPadManager->padParameters(pad);
            using Outcome = PendingGridChop::Outcome;
            const auto outcome = pending.decide(selectedPad(), params.sampleIdSnapshot(), params.getPadBpm(),
                                                mAnalysisController->isInFlight(pad));
            if (outcome != Outcome::keepWaiting)
                cancelPendingGridChop();
            if (outcome == Outcome::chop)
                chopCommands().gridChop(pad, division);
            else if (outcome == Outcome::noTempo)
                setStatus("No BPM detected");
        }
        rebuildGridLines();
        repaint();
        return;
    }

    // The history tells its listeners at once, in the middle of the edit that changed it: the
    // editor looks at the result once the edit is over.
    if (!mHistory.noteChange())
        return;
    // The editor may be deleted before the queued call runs, so the lambda holds a weak reference
    // and does nothing once it is gone.
    juce::WeakReference<WaveformEditorComponent> self(this);
    juce::MessageManager::callAsync(
        [self]
        {
            if (auto* editor = self.get())
                editor->historyChanged();
        });
}

void WaveformEditorComponent::historyChanged()
{
    mHistory.takeChange();
    refreshUndoState();
    const int pad = selectedPad();
    // mSound.id is the sample last loaded, so a difference means the edit gave the pad another
    // sound and the canvas must be reloaded. With equal ids the decoded sample stays, and the zoom
    // needs no restoring.
    if (pad >= 0 && WaveformMenus::displayedSampleId(mPadManager, pad) != mSound.id)
    {
        const auto view = mView.zoomedSpan();
        const int shownBefore = mPad;
        reloadFromPad();
        keepZoom(view, shownBefore);
        return;
    }
    refreshInPlace();
}
} // namespace ovra::ui::waveform
