/*
 * Checks a pad verb against the pad's present state, then carries it out or passes it on. Delete,
 * normalize and resample stop at opening a prompt; reverse, mute and solo act at once; the rest go
 * to the attached services. Loading runs through two waits, the file chooser and the asynchronous
 * loader, and their callbacks hold a weak reference because this object can be gone by then. The
 * models are read again at each call, so a verb must test for null the ones it uses.
 */
#include "ui/frontpanel/PanelPadActions.h"

#include "engine/ISampleLoader.h"
#include "library/AudioFileTypes.h"
#include "model/BankMultiMode.h"
#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/MixerEditCommand.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/PadSampleServices.h"
#include "ui/frontpanel/PadSampleEditContext.h"
#include "ui/kit/SampleChooserStart.h"
#include "ui/kit/ShellDialogs.h"

#include "frontpanel/LcdTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
namespace
{
// Gives the bank's multi mode only while it is active (mode other than 0), else null. It tests
// neither the manager nor the pad number, so callers do that first.
const ovra::BankMultiMode* multiOfPadsBank(const ovra::IPadManager* pads, int pad)
{
    const auto* multi = pads->bankMultiMode(ovra::bankOfPad(pad));
    return multi != nullptr && multi->getActiveMode() != 0 ? multi : nullptr;
}

// The shared guard of the verbs that are merely passed on. The link needs no null test, since its
// Unattached answers stand in when there is no owner.
void callWithPadNumber(const ServiceLink<PanelPadServices>& verbs, void (PanelPadServices::*verb)(int), int pad)
{
    if (ovra::isValidPadNumber(pad))
        ((*verbs).*verb)(pad);
}
} // namespace

PanelPadActions::PanelPadActions(const PanelModels& models, const PanelPadLinks& services,
                                 const frontpanel::OpenPages& pages, Panel panel)
    : mModels(models), mServices(services), mPages(pages), mPanel(std::move(panel))
{
}

PanelPadActions::~PanelPadActions() = default;

juce::String PanelPadActions::sampleIdText(const IPadManager* pads, int pad)
{
    if (pads == nullptr || !ovra::isValidPadNumber(pad))
        return {};
    // In an active multi mode the pad's own number is replaced by the source pad's: asked for pad
    // 5 with source pad 2, this reads the id of pad 2.
    if (const auto* multi = multiOfPadsBank(pads, pad))
        pad = multi->getSourcePadNumber();
    return pads->padParameters(pad).sampleIdSnapshot();
}

// An instrument shows as a padInstrument child in the pad's tree. The pad is taken as given, with
// no step to a multi bank's source pad.
bool PanelPadActions::padHostsInstrument(int pad) const
{
    return mModels.padManager != nullptr && ovra::isValidPadNumber(pad) &&
           mModels.padManager->padParameters(pad).getTree().getChildWithName(ovra::ids::padInstrument).isValid();
}

// Without a pad manager the answer is false, so the prompts are not refused for want of one. With
// a manager, an invalid pad counts as lacking a sample, because its id text is empty.
bool PanelPadActions::padLacksSample(int pad) const
{
    return mModels.padManager != nullptr && sampleIdText(mModels.padManager, pad).isEmpty();
}

ovra::PadSampleServices PanelPadActions::padSampleServices() const
{
    ovra::PadSampleServices services;
    const auto* context = mModels.padEditContext;
    if (context == nullptr)
        return services;
    services.createCheckpoint = context->createCheckpoint;
    services.padManager = context->padManager;
    services.sampleCache = context->sampleCache;
    services.committer = context->sampleCommitter;
    // The context's own history goes first and the panel's is the fallback. The derived-sample
    // ledger comes from the panel's models, not from the context.
    services.history = context->editHistory != nullptr ? context->editHistory : mModels.editHistory;
    services.derived = mModels.derivedSamples;
    return services;
}

void PanelPadActions::requestLoadSound(int pad)
{
    if (!ovra::isValidPadNumber(pad) || padHostsInstrument(pad))
        return;
    // The pad is selected before the chooser opens because launchSampleFromFilePicker loads to the
    // selected pad, not to a pad passed to it.
    if (mModels.padManager != nullptr && mModels.padManager->getSelectedPad() != pad)
        mModels.padManager->setSelectedPad(pad);
    if (mServices.loadSampleHook)
        return mServices.loadSampleHook(pad);
    launchSampleFromFilePicker();
}

void PanelPadActions::chooseAudioFile(const juce::String& title, std::function<void(const juce::File&)> chosen) const
{
    // The callback goes by reference and is moved from only after a false answer, so a service
    // that declines must leave it intact for the native chooser below.
    if (mServices.verbs->chooseAudioFile(title, ovra::library::makeAudioFileWildcard(), chosen))
        return;
    // A file in a folder of any name (platform/FolderLinks.h): the shell's chooser makes it usable.
    ShellDialogs::makeNative()->chooseFile(
        {title, sampleChooserStart(), ovra::library::makeAudioFileWildcard(), false, false, false}, std::move(chosen));
}

void PanelPadActions::launchSampleFromFilePicker()
{
    if (mModels.sampleLoader == nullptr || mModels.padManager == nullptr)
        return;
    // The pad is fixed when the chooser opens: selecting another one while the dialog stands does
    // not redirect the load.
    const int pad = mModels.padManager->getSelectedPad();
    juce::WeakReference<PanelPadActions> self(this);
    chooseAudioFile("Load sample to pad " + frontpanel::padLabel(pad),
                    [self, pad](const juce::File& file)
                    {
                        // A cancelled chooser hands over an empty file, which fails existsAsFile,
                        // so nothing is loaded.
                        if (auto* actions = self.get(); actions != nullptr && file.existsAsFile())
                            actions->dispatchSampleFromFileLoad(juce::URL(file), pad);
                    });
}

void PanelPadActions::dispatchSampleFromFileLoad(const juce::URL& url, int pad)
{
    if (!ovra::isValidPadNumber(pad) || mModels.sampleLoader == nullptr)
        return;
    juce::WeakReference<PanelPadActions> self(this);
    mModels.sampleLoader->assignSampleToPadAsync(
        pad, url,
        [self, pad](ovra::LoadResult result)
        {
            // The load can end after these actions are destroyed; its result is then dropped
            // without a message.
            auto* actions = self.get();
            if (actions == nullptr)
                return;
            const auto text = result.ok ? "Loaded to pad " + frontpanel::padLabel(pad) : "Load failed: " + result.error;
            if (actions->mPanel.tell)
                actions->mPanel.tell(text);
            if (!result.ok)
                actions->mServices.verbs->onLoadFailed(text);
        });
}

void PanelPadActions::requestDeleteSound(int pad)
{
    using frontpanel::Page;
    if (!ovra::isValidPadNumber(pad) || padLacksSample(pad) || mPages.isOpen(Page::deletePrompt))
        return;
    // The faders of a multi bank play its instances: the pad's sound stays until the bank
    // leaves its multi mode, as on the set-up menu's delete.
    if (mModels.padManager != nullptr && multiOfPadsBank(mModels.padManager, pad) != nullptr)
        return mPanel.tell("Exit Multi mode first");
    mPanel.openPrompt(Page::deletePrompt, pad);
}

void PanelPadActions::requestNormalizeSound(int pad)
{
    using frontpanel::Page;
    if (!ovra::isValidPadNumber(pad) || padLacksSample(pad) || mPages.isOpen(Page::normalizePrompt))
        return;
    mPanel.openPrompt(Page::normalizePrompt, pad);
}

void PanelPadActions::requestReverseSound(int pad)
{
    // Reversing rewrites sample data, so it needs the pad edit context, and a pad that hosts an
    // instrument is refused.
    if (!ovra::isValidPadNumber(pad) || mModels.padEditContext == nullptr || padHostsInstrument(pad))
        return;
    auto services = padSampleServices();
    const int result = ovra::reversePadSample(services, pad);
    // Result 0 means the sound was reversed and 1 that the earlier sound came back; other results
    // leave the LCD as it is.
    if (result == 0)
        mPanel.tell("Reversed Pad " + frontpanel::padLabel(pad));
    else if (result == 1)
        mPanel.tell("Pad " + frontpanel::padLabel(pad) + " Restored");
}

void PanelPadActions::requestResamplePad(int pad)
{
    using frontpanel::Page;
    if (!ovra::isValidPadNumber(pad) || mPages.isOpen(Page::resamplePrompt))
        return;
    // A pad still loading is refused as well as an empty one. Without a pad manager neither can be
    // asked, and the prompt opens.
    if (mModels.padManager != nullptr &&
        (padLacksSample(pad) || mModels.padManager->padParameters(pad).isLoading()))
        return;
    mPanel.openPrompt(Page::resamplePrompt, pad);
}

void PanelPadActions::requestEditWaveform(int pad)
{
    if (ovra::isValidPadNumber(pad) && !padHostsInstrument(pad))
        mServices.verbs->onEditWaveform(pad);
}

void PanelPadActions::toggleMixerFlag(int pad, int kind)
{
    auto* sequencer = mModels.sequencerState;
    if (sequencer == nullptr || !ovra::isValidPadNumber(pad))
        return;
    const bool mute = kind == ovra::MixerEditCommand::muteKind;
    // A kind other than muteKind is treated as solo. The flag's present value becomes the
    // command's old value and its opposite the new one, so a muted pad gives true to false under
    // the name "Unmute Pad".
    const bool now = mute ? sequencer->isPadMuted(pad) : sequencer->isPadSoloed(pad);
    juce::WeakReference<PanelPadActions> self(this);
    // The callback is weak because the command can stay in the edit history longer than this
    // object lives.
    auto* command = new ovra::MixerEditCommand(*sequencer, pad, kind, now, !now,
                                               [self]
                                               {
                                                   if (auto* actions = self.get();
                                                       actions != nullptr && actions->mPanel.muteSoloChanged)
                                                       actions->mPanel.muteSoloChanged();
                                               });
    const juce::String name = mute ? (now ? "Unmute Pad" : "Mute Pad") : (now ? "Unsolo Pad" : "Solo Pad");
    if (mModels.editHistory != nullptr)
        mModels.editHistory->perform(command, pad, name);
    else
    {
        // Without a history nobody else would free the command, so it is owned here for its single
        // run and cannot be undone.
        std::unique_ptr<juce::UndoableAction> once(command);
        once->perform();
    }
}

void PanelPadActions::requestMutePad(int pad)
{
    toggleMixerFlag(pad, ovra::MixerEditCommand::muteKind);
}

void PanelPadActions::requestSoloPad(int pad)
{
    toggleMixerFlag(pad, ovra::MixerEditCommand::soloKind);
}

bool PanelPadActions::isPadMuted(int pad) const
{
    return mModels.sequencerState != nullptr && ovra::isValidPadNumber(pad) && mModels.sequencerState->isPadMuted(pad);
}

bool PanelPadActions::isPadSoloed(int pad) const
{
    return mModels.sequencerState != nullptr && ovra::isValidPadNumber(pad) && mModels.sequencerState->isPadSoloed(pad);
}

void PanelPadActions::requestRenamePad(int pad)
{
    callWithPadNumber(mServices.verbs, &PanelPadServices::onRenamePad, pad);
}

void PanelPadActions::requestAssignMidi(int pad)
{
    callWithPadNumber(mServices.verbs, &PanelPadServices::onAssignPadMidi, pad);
}

void PanelPadActions::requestMidiNote(int pad)
{
    callWithPadNumber(mServices.verbs, &PanelPadServices::onPadMidiNote, pad);
}

void PanelPadActions::requestLoadInstrument(int pad)
{
    callWithPadNumber(mServices.verbs, &PanelPadServices::onLoadInstrument, pad);
}

void PanelPadActions::requestOpenInstrument(int pad)
{
    callWithPadNumber(mServices.verbs, &PanelPadServices::onOpenInstrument, pad);
}

void PanelPadActions::requestClearInstrument(int pad)
{
    callWithPadNumber(mServices.verbs, &PanelPadServices::onClearInstrument, pad);
}

bool PanelPadActions::isInstrumentReady(int pad) const
{
    // The number is tested first, so the service is never asked about a pad outside the range.
    return ovra::isValidPadNumber(pad) && mServices.verbs->queryInstrumentReady(pad);
}

juce::String PanelPadActions::instrumentStatusText(int pad) const
{
    return ovra::isValidPadNumber(pad) ? mServices.verbs->queryInstrumentStatus(pad) : juce::String();
}
} // namespace ovra::ui
