/*
 * Carries the processor's state to and from the host through one exchange object, which is handed
 * the document, the lock and a set of callbacks into the processor. Saving, restoring and pending
 * notices are all forwarded to it, so createHostState must run before any of them. The MIDI map of
 * the host's slot travels as text through two of the callbacks.
 */
#include "processor/PluginProcessor.h"

#include "midi/MidiMappingFile.h"
#include "midi/MidiMappingStore.h"
#include "processor/HostStateExchange.h"
#include "project/ProjectBundle.h"

namespace ovra
{
void PluginProcessor::createHostState()
{
    const auto settingAsks = [this] { return stockKitSettingAsks(); };
    // The slots and the assign controller are passed as the pointers they hold now, so they must
    // be created first; the callbacks capture this, so the exchange must not outlive the
    // processor.
    mHostState = std::make_unique<HostStateExchange>(HostStateExchange::Services{
        *mProjectDocument, mHostTelling, mHostSlots.get(), mAssignController.get(), mPrepareLock,
        [this] { waitForOfflineRenderToEnd(); }, [this] { return mOfflineRendering.load(); },
        [this, settingAsks] { return mStockKit.isPending(settingAsks); }, [this] { cancelPendingStockKitLoad(); },
        [this] { requestStockKitAfterRestore(); }, [this] { return hostMidiMapText(); },
        [this](const juce::String& text) { restoreHostMidiMap(text); }});
}

// The bindings learned from the host's own MIDI input (and its routes) belong to the host's
// session: they go with its state and come back with it.
juce::String PluginProcessor::hostMidiMapText() const
{
    const auto profile = mMappingStore->profileForSlot(hostMidiSlot, "Host");
    // A profile with neither routes nor bindings is written as empty text, which the restore reads
    // back as a bare profile.
    return profile.routes.empty() && profile.bindings.empty() ? juce::String() : writeMappingJson(profile);
}

void PluginProcessor::restoreHostMidiMap(const juce::String& text)
{
    MidiDeviceProfile profile;
    profile.device = "Host";
    // Text that is empty or cannot be read leaves the bare profile, and that is still applied to
    // the slot.
    if (text.isNotEmpty())
        if (auto read = readMappingJson(text))
            profile = std::move(read->profile);
    mMappingStore->applyProfileToSlots(profile, {hostMidiSlot});
}

// The host's session changed with an edit: one notice for all that a gesture writes.
void PluginProcessor::projectEdited()
{
    mHostTelling.tellSessionEdited();
}

std::optional<juce::String> PluginProcessor::takePendingProjectNotice()
{
    return mHostState->takePendingNotice();
}

void PluginProcessor::setPendingProjectNotice(const juce::String& notice)
{
    mHostState->setPendingNotice(notice);
}

void PluginProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    mHostState->getState(destData);
}

void PluginProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    mHostState->setState(data, sizeInBytes);
}

LoadResult PluginProcessor::applyRestoredBundle(project::ProjectBundle& bundle, const void* data, int size,
                                                bool callerIsMessageThread, bool hostThreadWaits)
{
    return mHostState->applyRestoredBundle(bundle, data, size, callerIsMessageThread, hostThreadWaits);
}
} // namespace ovra
