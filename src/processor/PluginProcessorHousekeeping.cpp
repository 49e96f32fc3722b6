#include "processor/PluginProcessor.h"

#include "hosting/PluginSettings.h"

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "midi/MidiRouter.h"
#include "model/Identifiers.h"
#include "model/MachineMode.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "processor/StripValuesPush.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectDocument.h"
#include "project/ProjectMetadata.h"
#include "sequencer/ActiveSegmentTimeSignature.h"
#include "sequencer/ProjectSequencingLookups.h"
#include "sequencer/SequencePublisher.h"

#include <cmath>
#include <limits>

namespace ovra
{
namespace
{

// Equal within a relative step of the larger magnitude (or the smallest normal double);
// values that are not finite are equal only when they compare equal.
bool temposEqual(double a, double b) noexcept
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return a == b;
    const double difference = std::abs(a - b);
    return difference <= std::numeric_limits<double>::min() ||
           difference <= std::numeric_limits<double>::epsilon() * std::max(std::abs(a), std::abs(b));
}
} // namespace

void PluginProcessor::cancelPendingStockKitLoad()
{
    mStockKit.cancel();
}

bool PluginProcessor::stockKitSettingAsks() const
{
    return static_cast<bool>(mSettingsStore->get(ids::loadStockSamplesOnStartup));
}

void PluginProcessor::requestStockKitAfterRestore()
{
    if (mStockKit.requestAfterRestore())
        mActivityWake->raise();
}

void PluginProcessor::timerCallback()
{
    // A host preparing on its own thread has the engine: housekeeping comes again next tick.
    const std::unique_lock prepareGuard(mPrepareLock, std::try_to_lock);
    if (!prepareGuard.owns_lock())
        return;
    // Nothing left to do and nothing woke it lately: the next raise of the wake starts it again.
    const juce::ScopeGuard stopWhenIdle{[this] { mHousekeepingTick->tickEnded(housekeepingPending()); }};
    mEngine->runHousekeeping(static_cast<uint64_t>(juce::Time::getMillisecondCounterHiRes()));
    mEngine->getChainRegistry().rebuildDirty();
    mMidiRouter->releaseRetiredTables();
    followMidiOutputForFeedback();
    followTempo();
    applyPendingPrepareNow();

    if (mStockKit.takeRequest())
    {
        // The kit is not an edit: neither its load nor the assignment notices it posts to the
        // message thread mark the document modified. The quiet scope ends with a message
        // posted after those notices, so it ends after they are delivered.
        mProjectDocument->beginQuietChange();
        mEngine->loadStockSamples();
        const bool posted = juce::MessageManager::callAsync([weak = juce::WeakReference<PluginProcessor>(this)] {
            if (auto* processor = weak.get())
                processor->mProjectDocument->endQuietChange();
        });
        if (!posted)
            mProjectDocument->endQuietChange();
    }
}

void PluginProcessor::followTempo()
{
    double followed = 0.0;
    if (mEngine->isTransportExternal())
        followed = mEngine->getLastBlockTempo();
    else if (!isStandalone() && mEngine->getInternalTransport().playing.load())
        followed = mTransport.hostTempo();
    else
        return;
    if (!(followed > 0.0))
        return;

    const double compared = freeTempoRange.clamp(followed);
    if (temposEqual(getProjectBpm(), compared))
        return;
    mProjectDocument->beginQuietChange();
    setProjectBpm(followed);
    mProjectDocument->endQuietChange();
}

void PluginProcessor::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (mPluginSettings != nullptr && source == &mPluginSettings->knownPlugins())
        reattachPluginHosts();
}

void PluginProcessor::reattachPluginHosts()
{
    mEngine->attachDocumentContext(mPluginSettings->hostContext());
    rebindAllChains();
    rebuildAllPadInstruments();
}

void PluginProcessor::pushMixStateToEngine(bool applyImmediately)
{
    pushStripValuesToEngine(*mEngine, *mPadManager, *mMixerGroups, *mMasterStrip, applyImmediately);
}

void PluginProcessor::applyProjectTempoToEngine()
{
    const auto metadata = mProjectState.getChildWithName(ids::metadata);
    double bpm = metadata.isValid()
                     ? static_cast<double>(metadata.getProperty(ids::bpm, project::defaultProjectBpm))
                     : project::defaultProjectBpm;
    if (!(bpm > 0.0))
        bpm = project::defaultProjectBpm;
    mEngine->getInternalTransport().bpm.store(bpm);
}

void PluginProcessor::publishSequence()
{
    SequencePublishContext context;
    context.engine = &mEngine->getSequencerEngine();
    context.sequencer = mSequencerState.get();
    context.songs = mSongState.get();
    context.root = mProjectState;
    context.songModeOn = mSongModeOn.load();
    context.refreshSongMixChains = [this] { refreshSongMixChains(); };
    ovra::publishSequence(context);
}

void PluginProcessor::refreshSongMixChains()
{
    // The chains of the mixes the active song's steps name are kept ready outside song mode
    // too: a song that starts plays its first step's mix, hosted plug-ins loaded, from its
    // first block.
    auto& registry = mEngine->getChainRegistry();
    const auto& songs = mSongState->getSongsTree();
    if (songs.getNumChildren() > 0 && mSongState->songHasSteps(mSongState->getActiveSong()))
    {
        registry.rebuild(activeSongTree(*mSongState).getChildWithName(ids::steps),
                         mProjectState.getChildWithName(ids::mixes),
                         mEngine->getBlockSize(), mEngine->getEngineRate());
        return;
    }
    registry.reset();
}

void PluginProcessor::applyActiveSegmentTimeSignature()
{
    ovra::applyActiveSegmentTimeSignature(mSequencerState->getSequencerTree(), mEngine->getInternalTransport());
}
} // namespace ovra
