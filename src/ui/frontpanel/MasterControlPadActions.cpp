// The verbs of the pads' context menu as the panel performs them: the sample verbs with their
// prompt or message on the LCD, mute and solo as undo steps, the dialogs through the owner.
#include "ui/frontpanel/MasterControlComponent.h"

#include "engine/ISampleLoader.h"
#include "library/AudioFileTypes.h"
#include "model/BankMultiMode.h"
#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/MixerEditCommand.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "model/PadNumbering.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/PadSampleServices.h"
#include "processor/PluginProcessor.h"
#include "ui/frontpanel/PadSampleEditContext.h"

namespace ovra::ui
{
namespace
{
// Carries out the pad menu's requests, each of which names its pad by a number from 0 to 31 and
// does nothing for a number outside that range. Deleting, normalizing and resampling open a prompt
// and leave the work to its answer, while reversing, muting and soloing act at once. Renaming,
// MIDI and instrument requests are passed to optional owner callbacks. Loading runs
// asynchronously, so its callbacks carry the pad number and a weak reference to the panel.
bool isPadNumber(int pad)
{
    return pad >= 0 && pad <= 31;
}
} // namespace

// A pad hosts an instrument when its parameter tree has a valid instrument child; a missing pad
// manager or a bad number reads as no.
bool MasterControlComponent::padHostsInstrument(int pad) const
{
    return mPadManager != nullptr && isPadNumber(pad) &&
           mPadManager->padParameters(pad).getTree().getChildWithName(ovra::ids::padInstrument).isValid();
}

// Without a pad manager this answers false, so false does not prove that the pad has a sample.
bool MasterControlComponent::padLacksSample(int pad) const
{
    return mPadManager != nullptr && padSampleIdText(mPadManager, pad).isEmpty();
}

// Gathers what the sample edits need from the edit context. Without a context the bundle comes
// back as constructed, which is why requestReverseSound tests the context first.
ovra::PadSampleServices MasterControlComponent::padSampleServices() const
{
    ovra::PadSampleServices services;
    if (mPadEditContext == nullptr)
        return services;
    services.createCheckpoint = mPadEditContext->createCheckpoint;
    services.padManager = mPadEditContext->padManager;
    services.sampleCache = mPadEditContext->sampleCache;
    services.committer = mPadEditContext->sampleCommitter;
    // The history of the edit context goes first and the panel's own one is the fallback, so an
    // edit lands in the history its context names.
    services.history = mPadEditContext->editHistory != nullptr ? mPadEditContext->editHistory : mEditHistory;
    if (mProcessor != nullptr)
        services.derived = &mProcessor->getDerivedSamples();
    return services;
}

void MasterControlComponent::requestLoadSound(int pad)
{
    if (!isPadNumber(pad) || padHostsInstrument(pad))
        return;
    // The pad is selected before the picker opens, because launchSampleFromFilePicker loads to the
    // selected pad and takes no argument.
    if (mPadManager != nullptr && mPadManager->getSelectedPad() != pad)
        mPadManager->setSelectedPad(pad);
    // An owner with its own loading hook takes over completely, and the panel's picker stays
    // closed.
    if (services.pads.loadSampleHook)
        return services.pads.loadSampleHook(pad);
    launchSampleFromFilePicker();
}

// Prefers the owner's chooser and falls back on the JUCE one. In the fallback a cancelled dialog
// also calls back, with an empty file, so the receiver has to test what it gets.
void MasterControlComponent::chooseAudioFile(const juce::String& title,
                                             std::function<void(const juce::File&)> chosen)
{
    if (services.pads.chooseAudioFile)
        return services.pads.chooseAudioFile(title, ovra::makeAudioFileWildcard(), std::move(chosen));
    auto chooser = std::make_shared<juce::FileChooser>(
        title, juce::File::getSpecialLocation(juce::File::userMusicDirectory), ovra::makeAudioFileWildcard(), true);
    // The callback holds a share of the chooser, which keeps it alive while the dialog is open; a
    // plain local one would end with this method and take the dialog with it.
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [chooser, chosen = std::move(chosen)](const juce::FileChooser& done)
                         {
                             if (chosen)
                                 chosen(done.getResults().isEmpty() ? juce::File() : done.getResults().getFirst());
                         });
}

void MasterControlComponent::launchSampleFromFilePicker()
{
    if (mSampleLoader == nullptr || mPadManager == nullptr)
        return;
    // The pad is fixed when the dialog opens. If it opens for pad 4 and pad 9 is selected
    // meanwhile, the file still goes to pad 4, as the title says.
    const int pad = mPadManager->getSelectedPad();
    juce::WeakReference<MasterControlComponent> self(this);
    chooseAudioFile("Load sample to pad " + padLabel(pad),
                    [self, pad](const juce::File& file)
                    {
                        // The file test turns away the empty file of a cancelled dialog as well as
                        // a path that is no longer there.
                        if (auto* panel = self.get(); panel != nullptr && file.existsAsFile())
                            panel->dispatchSampleFromFileLoad(juce::URL(file), pad);
                    });
}

// Starts the load and returns at once; the loader reports later, and the result is dropped if the
// panel is gone by then.
void MasterControlComponent::dispatchSampleFromFileLoad(const juce::URL& url, int pad)
{
    if (pad < 0 || pad >= 32 || mSampleLoader == nullptr)
        return;
    juce::WeakReference<MasterControlComponent> self(this);
    mSampleLoader->assignSampleToPadAsync(
        pad, url,
        [self, pad](ovra::LoadResult result)
        {
            auto* panel = self.get();
            if (panel == nullptr)
                return;
            panel->showLcdMessageTransient(
                result.ok ? "Loaded to pad " + padLabel(pad) : "Load failed: " + result.error, transientMs);
        });
}

// A bad number, an empty pad or an open delete prompt is ignored without a word, while a bank in
// multi mode gets a message.
void MasterControlComponent::requestDeleteSound(int pad)
{
    if (!isPadNumber(pad) || padLacksSample(pad) || isPageOpen(Page::deletePrompt))
        return;
    // The faders of a multi bank play its instances: the pad's sound stays until the bank
    // leaves its multi mode, as on the set-up menu's delete.
    if (mPadManager != nullptr)
        if (const auto* multi = mPadManager->bankMultiMode(ovra::bankOfPad(pad));
            multi != nullptr && multi->getActiveMode() != 0)
            return showLcdMessageTransient("Exit Multi mode first", transientMs);
    mTransientTimer.reset();
    mDeletePad = pad;
    openPage(Page::deletePrompt);
    showDeletePadPrompt();
}

// Stores the pad for the later answer, since the text on the LCD does not name it. An empty pad or
// an open normalize prompt leaves everything as it is.
void MasterControlComponent::requestNormalizeSound(int pad)
{
    if (!isPadNumber(pad) || padLacksSample(pad) || isPageOpen(Page::normalizePrompt))
        return;
    // Ends a timed message first, so that its timer cannot run out over the prompt.
    mTransientTimer.reset();
    mPages.normalizePad = pad;
    openPage(Page::normalizePrompt);
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Normalize Sound", alignCentre);
    mLcd->setLine(3, "Confirm? (yes/no)", alignCentre);
}

// Acts without a prompt. Result 0 is reported as reversed and 1 as restored; with any other result
// the LCD is left alone.
void MasterControlComponent::requestReverseSound(int pad)
{
    if (!isPadNumber(pad) || mPadEditContext == nullptr || padHostsInstrument(pad))
        return;
    auto services = padSampleServices();
    const int result = ovra::reversePadSample(services, pad);
    if (result == 0)
        showLcdMessageTransient("Reversed Pad " + padLabel(pad), transientMs);
    else if (result == 1)
        showLcdMessageTransient("Pad " + padLabel(pad) + " Restored", transientMs);
}

void MasterControlComponent::requestResamplePad(int pad)
{
    if (!isPadNumber(pad) || isPageOpen(Page::resamplePrompt))
        return;
    // A pad whose sample is still loading is refused along with an empty one. Both tests need the
    // pad manager and are skipped without it.
    if (mPadManager != nullptr && (padLacksSample(pad) || mPadManager->padParameters(pad).isLoading()))
        return;
    mTransientTimer.reset();
    mPages.resamplePad = pad;
    openPage(Page::resamplePrompt);
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Resample Pad " + padLabel(pad), alignCentre);
    mLcd->setLine(3, "Confirm? (yes/no)", alignCentre);
}

void MasterControlComponent::requestEditWaveform(int pad)
{
    if (isPadNumber(pad) && !padHostsInstrument(pad) && services.pads.onEditWaveform)
        services.pads.onEditWaveform(pad);
}

// Flips the mute or solo flag of a pad through a command that carries the old and the new value.
// For a muted pad, now is true, so the command goes from true to false and is named "Unmute Pad".
void MasterControlComponent::toggleMixerFlag(int pad, int kind)
{
    if (mSequencerState == nullptr || !isPadNumber(pad))
        return;
    const bool mute = kind == ovra::MixerEditCommand::muteKind;
    const bool now = mute ? mSequencerState->isPadMuted(pad) : mSequencerState->isPadSoloed(pad);
    juce::WeakReference<MasterControlComponent> self(this);
    // The callback tells the owner about the change and holds the panel weakly, because a command
    // kept in the history may outlive the panel.
    auto* command = new ovra::MixerEditCommand(*mSequencerState, pad, kind, now, !now,
                                               [self]
                                               {
                                                   if (auto* panel = self.get();
                                                       panel != nullptr && panel->services.mixes.onMuteSoloChanged)
                                                       panel->services.mixes.onMuteSoloChanged();
                                               });
    const juce::String name = mute ? (now ? "Unmute Pad" : "Mute Pad") : (now ? "Unsolo Pad" : "Solo Pad");
    if (mEditHistory != nullptr)
        mEditHistory->perform(command, pad, name);
    else
    {
        // Without a history the command is performed once and freed at the end of the block, so
        // the flag changes but leaves no undo step.
        std::unique_ptr<juce::UndoableAction> once(command);
        once->perform();
    }
}

void MasterControlComponent::requestMutePad(int pad)
{
    toggleMixerFlag(pad, ovra::MixerEditCommand::muteKind);
}

void MasterControlComponent::requestSoloPad(int pad)
{
    toggleMixerFlag(pad, ovra::MixerEditCommand::soloKind);
}

// A missing sequencer state or a bad pad number reads as not muted, so a menu can ask without
// testing first.
bool MasterControlComponent::isPadMuted(int pad) const
{
    return mSequencerState != nullptr && isPadNumber(pad) && mSequencerState->isPadMuted(pad);
}

bool MasterControlComponent::isPadSoloed(int pad) const
{
    return mSequencerState != nullptr && isPadNumber(pad) && mSequencerState->isPadSoloed(pad);
}

namespace
{
// Common guard of the owner requests below: an unset callback or a number outside the pad range
// makes the request do nothing.
void callWithPad(const std::function<void(int)>& callback, int pad)
{
    if (isPadNumber(pad) && callback)
        callback(pad);
}
} // namespace

void MasterControlComponent::requestRenamePad(int pad)
{
    callWithPad(services.pads.onRenamePad, pad);
}

void MasterControlComponent::requestAssignMidi(int pad)
{
    callWithPad(services.pads.onAssignPadMidi, pad);
}

void MasterControlComponent::requestMidiNote(int pad)
{
    callWithPad(services.pads.onPadMidiNote, pad);
}

void MasterControlComponent::requestLoadInstrument(int pad)
{
    callWithPad(services.pads.onLoadInstrument, pad);
}

void MasterControlComponent::requestOpenInstrument(int pad)
{
    callWithPad(services.pads.onOpenInstrument, pad);
}

void MasterControlComponent::requestClearInstrument(int pad)
{
    callWithPad(services.pads.onClearInstrument, pad);
}

// Without the owner's query the instrument counts as not ready.
bool MasterControlComponent::isInstrumentReady(int pad) const
{
    return isPadNumber(pad) && services.pads.queryInstrumentReady && services.pads.queryInstrumentReady(pad);
}

juce::String MasterControlComponent::instrumentStatusText(int pad) const
{
    // Both tests together choose the branch, so a bad number or a missing query gives an empty
    // text.
    return isPadNumber(pad) && services.pads.queryInstrumentStatus ? services.pads.queryInstrumentStatus(pad) : juce::String();
}
} // namespace ovra::ui
