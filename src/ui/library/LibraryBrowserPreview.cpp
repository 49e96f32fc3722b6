// Hearing a sample: the preview through the engine's preview voice (selection, Preview button,
// Space), the audition on the selected pad with its banner, and the content hashes of pads
// loaded from the library before the sample's analysis had finished.
#include "ui/library/LibraryBrowserComponent.h"

#include "engine/IPadAuditionOverlay.h"
#include "engine/IPreviewPlayback.h"
#include "library/ILibraryWriter.h"
#include "library/LibraryStore.h"
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "ui/library/LibraryBrowserWidgets.h"

namespace ovra::ui
{
// Starts a preview only for a sample row that has a path; section, folder and message rows return
// early and leave a running preview as it is. From here the poll timer follows the voice until it
// falls silent or stopPreview ends it.
void LibraryBrowserComponent::startPreviewForRow(int row)
{
    if (mPreview == nullptr || !libraryAvailable())
        return;
    const auto* r = rowAt(row);
    if (r == nullptr || r->kind != libraryui::LibraryBrowserViewModel::RowKind::Sample || r->isMessage ||
        r->record.path.isEmpty())
        return;
    // The stored path can outlive the file, so the disk is checked on every start, before the
    // voice is asked for anything.
    if (const juce::File file(r->record.path); !file.existsAsFile())
    {
        // Nothing to play: the owner is told why and the row is marked missing.
        stopPreview();
        if (onNotice)
            onNotice(file.getFileName() + " was moved or deleted.");
        noteSampleFileMissing(r->record.id);
        return;
    }
    mPreview->previewFile(juce::File(r->record.path));
    mPreviewSampleId = r->record.id;
    mPreviewSeenPlaying = false;
    // Baseline for the poll: previewPollTick ignores isPreviewPlaying until the start count
    // differs from this value, so it has to be read anew for every request.
    mPreviewStartState = static_cast<uint32_t>(mPreview->previewStartCount());
    mPreviewShownPlaying = false;
    // The give-up limit counts from this request; a count left over from the preceding sample
    // would cut the wait short.
    mPreviewPollTicks = 0;
    mPreviewPollTimer.startTimer(previewPollMs);
    updatePreviewButton();
    mList->repaint();
}

// Puts back every field that startPreviewForRow set, and may be called when nothing plays. The id
// is cleared before updatePreviewButton, which needs -1 to show the "Preview" face.
void LibraryBrowserComponent::stopPreview()
{
    if (mPreview != nullptr)
        mPreview->stopPreview();
    mPreviewSampleId = -1;
    mPreviewSeenPlaying = false;
    mPreviewShownPlaying = false;
    mPreviewPollTicks = 0;
    mPreviewPollTimer.stopTimer();
    updatePreviewButton();
    mList->repaint();
}

// Follows one request through waiting, playing and over. mPreviewSeenPlaying separates the first
// from the last: silence before any sound means keep waiting, silence after it means the sample
// has ended.
void LibraryBrowserComponent::previewPollTick()
{
    bool playing = false;
    if (mPreview != nullptr && static_cast<uint32_t>(mPreview->previewStartCount()) != mPreviewStartState &&
        mPreview->isPreviewPlaying())
    {
        mPreviewSeenPlaying = true;
        playing = true;
    }
    // The list and the button are redrawn only when the playing state flips, not on every tick.
    if (playing != mPreviewShownPlaying)
    {
        mPreviewShownPlaying = playing;
        mList->repaint();
        updatePreviewButton();
    }
    // The count before the increment is compared, so the first tick tests 0. With a limit of 10, a
    // request that never sounds is dropped on the 12th tick, when ticks is 11.
    const int ticks = mPreviewPollTicks++;
    if (!playing && (mPreviewSeenPlaying || ticks > previewGiveUpTicks))
    {
        // Over by itself (or never started): the engine needs no stop.
        mPreviewSampleId = -1;
        mPreviewSeenPlaying = false;
        mPreviewShownPlaying = false;
        mPreviewPollTicks = 0;
        mPreviewPollTimer.stopTimer();
        mList->repaint();
        updatePreviewButton();
    }
}

void LibraryBrowserComponent::updatePreviewButton()
{
    if (mPreviewButton == nullptr)
        return;
    // A sounding voice alone is not enough: without a sample id the preview is not this browser's,
    // and the face stays "Preview".
    const bool playing = mPreviewSampleId != -1 && mPreview != nullptr && mPreview->isPreviewPlaying();
    mPreviewButton->setFace(playing ? "Stop" : "Preview", playing ? FlatButton::stopIcon : FlatButton::playIcon);
}

// Stops the preview while it is heard; otherwise starts the selected row. A request that has not
// sounded yet is therefore started again, not stopped.
void LibraryBrowserComponent::togglePreview()
{
    if (mPreview == nullptr)
        return;
    if (mPreviewSampleId != -1 && mPreview->isPreviewPlaying())
        return stopPreview();
    const auto selected = mList->getSelectedRows();
    if (selected.isEmpty())
        return;
    // The selection is an ordered set of row numbers, so with several rows selected the topmost
    // one is played.
    startPreviewForRow(selected[0]);
}

bool LibraryBrowserComponent::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;
    // Space with a modifier is reported as unhandled, so it can still serve as a shortcut
    // elsewhere.
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    // A held key repeats keyPressed. Only the first press toggles; without the flag the preview
    // would start and stop for as long as Space is down. The repeats are still consumed by the
    // return below.
    if (!mSpaceHeld)
    {
        mSpaceHeld = true;
        togglePreview();
    }
    return true;
}

// Clears the flag on release, so that the next press toggles again. It returns false because
// noticing the release does not consume the key change.
bool LibraryBrowserComponent::keyStateChanged(bool)
{
    if (mSpaceHeld && !juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey))
        mSpaceHeld = false;
    return false;
}

void LibraryBrowserComponent::focusLost(FocusChangeType)
{
    // After the focus has gone, the release of Space may never arrive here; a flag left set would
    // swallow the next press.
    mSpaceHeld = false;
}

//==============================================================================
juce::String LibraryBrowserComponent::padLabel(int pad)
{
    if (!isValidPadNumber(pad))
        return "?";
    // Pads count from 0 in banks of eight: pad 0 is "A1", and pad 13 gives 13 / 8 = 1 and 13 % 8 +
    // 1 = 6, so "B6".
    return juce::String::charToString(static_cast<juce::juce_wchar>('A' + pad / 8)) + juce::String(pad % 8 + 1);
}

bool LibraryBrowserComponent::selectedPadInMultiMode() const
{
    const int pad = mServices.pads.getSelectedPad();
    if (!isValidPadNumber(pad))
        return false;
    const auto* multi = mServices.pads.bankMultiMode(pad / 8);
    // Mode 0 counts as not being in a multi mode, as does a bank without a multi mode object.
    return multi != nullptr && multi->getActiveMode() != 0;
}

bool LibraryBrowserComponent::selectedPadHostsInstrument() const
{
    const int pad = mServices.pads.getSelectedPad();
    if (!isValidPadNumber(pad))
        return false;
    // The pad hosts an instrument exactly when its parameter tree has a padInstrument child; the
    // child's content is not looked at.
    return mServices.pads.padParameters(pad).getTree().getChildWithName(ids::padInstrument).isValid();
}

void LibraryBrowserComponent::toggleAuditionForRow(int64_t sampleId, const juce::String& path,
                                                   const juce::String& name)
{
    if (mAudition == nullptr || path.isEmpty())
        return;
    if (selectedPadInMultiMode() || selectedPadHostsInstrument())
        return;
    const int pad = mServices.pads.getSelectedPad();
    if (!isValidPadNumber(pad))
        return;
    // Stored before the request, because both banner updates, the one below and the one in the
    // callback, read it.
    mAuditionName = name;
    // The callback may come after the panel has been closed; the weak reference then reads as null
    // and nothing is touched.
    const juce::WeakReference<LibraryBrowserComponent> weak(this);
    mAudition->auditionSampleOnPad(pad, juce::File(path), sampleId,
                                   [weak](bool ok)
                                   {
                                       if (weak == nullptr)
                                           return;
                                       if (!ok)
                                           weak->mAuditionName.clear();
                                       weak->updateAuditionBanner();
                                   });
    updateAuditionBanner();
}

void LibraryBrowserComponent::stopAudition()
{
    if (mAudition != nullptr)
        mAudition->stopAudition();
    mAuditionName.clear();
    updateAuditionBanner();
}

// Serves the start and the end of an audition: the text changes only while one runs, but the
// layout and the list are refreshed either way.
void LibraryBrowserComponent::updateAuditionBanner()
{
    if (mAudition != nullptr && mAudition->isAuditioning() && mAuditionBanner != nullptr)
        mAuditionBanner->setText("Auditioning " + padLabel(mAudition->auditionPad()) + " - " + mAuditionName,
                                 juce::dontSendNotification);
    resized();
    mList->repaint();
}

void LibraryBrowserComponent::selectedPadChanged(int selectedPad)
{
    // An audition belongs to one pad, so selecting another ends it. Selecting the same pad again,
    // or a negative audition pad, changes nothing.
    if (mAudition != nullptr && mAudition->isAuditioning() && mAudition->auditionPad() >= 0 &&
        mAudition->auditionPad() != selectedPad)
        stopAudition();
}

void LibraryBrowserComponent::bankChanged(int)
{
    if (mAudition != nullptr && mAudition->isAuditioning())
        stopAudition();
}

void LibraryBrowserComponent::banksWillRebuild()
{
    if (mAudition != nullptr && mAudition->isAuditioning())
        stopAudition();
}

//==============================================================================
void LibraryBrowserComponent::notePadLoadedFromLibrary(int pad, int64_t sampleId, const juce::String& padSampleId)
{
    if (pad < 0 || sampleId < 0)
        return;
    // One entry per pad: a newer load replaces the older one, so the hash of a sample no longer
    // wanted is not waited for.
    mPendingPadLoads.erase(std::remove_if(mPendingPadLoads.begin(), mPendingPadLoads.end(),
                                          [pad](const PendingPadLoad& entry) { return entry.pad == pad; }),
                           mPendingPadLoads.end());
    mPendingPadLoads.push_back({pad, sampleId, padSampleId});
    // Tried at once, since the record may already have its hash; the entry then leaves the list in
    // this same call.
    syncPendingPadHashes();
}

void LibraryBrowserComponent::noteSampleFileMissing(int64_t sampleId)
{
    auto* writer = mViewModel.writer();
    if (sampleId < 0 || writer == nullptr)
        return;
    const juce::WeakReference<LibraryBrowserComponent> weak(this);
    // The id is captured by value because the write runs later, on the writer's side. The list is
    // refreshed only in the completion, when the store has the new state.
    writer->submitWrite([sampleId](library::LibraryStore& store) { store.setPresent(sampleId, false); },
                        [weak]
                        {
                            if (weak != nullptr)
                                weak->mViewModel.refresh();
                        });
}

// Settles each waiting pad: a known hash is written and the entry dropped, a "pending" analysis
// keeps the entry for the next call, and any other status drops it, as no hash is awaited.
void LibraryBrowserComponent::syncPendingPadHashes()
{
    auto* store = mServices.store;
    if (mPendingPadLoads.empty() || store == nullptr)
        return;
    std::vector<PendingPadLoad> kept;
    for (const auto& entry : mPendingPadLoads)
    {
        if (entry.pad >= numPads)
            continue;
        const auto record = store->getRecord(entry.sampleId);
        auto& pad = mServices.pads.padParameters(entry.pad);
        // If the pad has received another sample since, its id no longer matches; writing the hash
        // would label the new sound with the old one's content.
        if (!record || pad.sampleIdSnapshot() != entry.padSampleId)
            continue;
        // The null undo manager keeps this late write out of the undo history.
        if (record->hash)
            pad.getTree().setProperty(ids::padContentHash, static_cast<juce::int64>(*record->hash), nullptr);
        else if (record->analysisStatus == "pending")
            kept.push_back(entry);
    }
    mPendingPadLoads = std::move(kept);
}
} // namespace ovra::ui
