#include "processor/PluginProcessor.h"

#include "controls/ControlSurfaceBinder.h"
#include "controls/EffectTargetRegistrar.h"
#include "controls/HostSlots.h"
#include "controls/assign/MidiAssignController.h"
#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "effectcontrol/InstrumentController.h"
#include "library/LibraryImportService.h"
#include "library/LibraryStore.h"
#include "hosting/PluginSettings.h"
#include "hosting/ScanController.h"
#include "hosting/SubprocessScanTransport.h"
#include "midi/BindingEngine.h"
#include "midi/MidiClockSender.h"
#include "midi/MidiClockTransportSource.h"
#include "midi/MidiConnectAckStore.h"
#include "midi/MidiFeedbackPort.h"
#include "midi/MidiLearnController.h"
#include "midi/MidiMappingEditor.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "midi/PluginBufferMidiOutputPort.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "model/HostParams.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/UndoableSampleLoader.h"
#include "performance/PerformanceModeManager.h"
#include "processor/ActiveSongPublisher.h"
#include "processor/ActivityRaisers.h"
#include "processor/EditPublisher.h"
#include "processor/HostStateExchange.h"
#include "processor/HostValueCourier.h"
#include "processor/LiveProcessorList.h"
#include "processor/MakerFeeds.h"
#include "processor/PluginProcessorMidiMappingPusher.h"
#include "processor/PluginProcessorSongRecompileTrigger.h"
#include "processor/Recorder.h"
#include "processor/settings/OutputRouting.h"
#include "processor/settings/SettingsStore.h"
#include "project/AutosaveController.h"
#include "project/HostContainerWriter.h"
#include "project/HostState.h"
#include "project/ProjectDocument.h"
#include "project/ProjectMetadata.h"
#include "project/TurntableState.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace ovra
{
namespace
{
constexpr int numOutputBuses = 32;

std::unique_ptr<SettingsStore> makeSettingsStore(const juce::PropertiesFile::Options* options)
{
    if (options != nullptr)
        return std::make_unique<SettingsStore>(options->getDefaultFile());
    return std::make_unique<SettingsStore>();
}

std::unique_ptr<PluginSettings> makePluginSettings(const juce::PropertiesFile::Options* options)
{
    if (options != nullptr)
        return std::make_unique<PluginSettings>(options->getDefaultFile());
    return std::make_unique<PluginSettings>();
}
} // namespace

juce::String outputPairLabel(int pair)
{
    return "Out " + juce::String(2 * pair + 1) + "-" + juce::String(2 * pair + 2);
}

// Bus 0 is the main pair; buses 1..31 are "Out 3-4" .. "Out 63-64", enabled by default only
// under a VST3 host.
juce::AudioProcessor::BusesProperties PluginProcessor::makeBusLayout()
{
    const bool enableAuxiliary =
        juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_VST3;
    auto buses = BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true);
    for (int n = 1; n < numOutputBuses; ++n)
        buses = buses.withOutput(outputPairLabel(n), juce::AudioChannelSet::stereo(), enableAuxiliary);
    return buses;
}

namespace
{
juce::File& scannerExecutableOverride()
{
    static juce::File executable;
    return executable;
}
} // namespace

void PluginProcessor::setPluginScannerExecutable(const juce::File& executable)
{
    scannerExecutableOverride() = executable;
}

juce::File PluginProcessor::pluginScannerExecutable()
{
    const auto& chosen = scannerExecutableOverride();
    return chosen != juce::File() ? chosen
                                  : juce::File::getSpecialLocation(juce::File::currentExecutableFile);
}

PluginProcessor::EditorFactory& PluginProcessor::editorFactory()
{
    static EditorFactory factory;
    return factory;
}

void PluginProcessor::setEditorFactory(EditorFactory factory)
{
    editorFactory() = std::move(factory);
}

PluginProcessor::LifetimeHooks& PluginProcessor::lifetimeHooks()
{
    static LifetimeHooks hooks;
    return hooks;
}

void PluginProcessor::setLifetimeHooks(LifetimeHooks hooks)
{
    lifetimeHooks() = std::move(hooks);
}

PluginProcessor::LifetimeHookCaller::LifetimeHookCaller()
{
    // The destroyed hook runs only for a processor whose constructed hook ran.
    if (const auto& constructed = lifetimeHooks().constructed)
    {
        constructed();
        mCalled = true;
    }
}

PluginProcessor::LifetimeHookCaller::~LifetimeHookCaller()
{
    if (!mCalled)
        return;
    if (const auto& destroyed = lifetimeHooks().destroyed)
        destroyed();
}

// The machine is built in steps, each on what the ones before it made.
PluginProcessor::PluginProcessor(const juce::PropertiesFile::Options* settingsOptions)
    : juce::AudioProcessor(makeBusLayout())
    , mProjectState(ids::projectState)
{
    LiveProcessorList::add(this);
    createActivityWake();
    createProjectModels(settingsOptions);
    createEngineAndRecorder();
    createMidiInputAndOutput();
    createMidiControlObjects();
    wireSettingsBindings();
    createControllers(settingsOptions);
    createPluginScansAndSampling();
    createDocument();
    createHostState();
    createPadEditing();
    mFeeds = std::make_unique<MakerFeeds>();
}

// The project tree's models, the machine settings and the plug-in settings.
void PluginProcessor::createProjectModels(const juce::PropertiesFile::Options* settingsOptions)
{
    mPadManager = std::make_unique<PadManager>(mProjectState);
    mSequencerState = std::make_unique<SequencerState>(mProjectState);
    mSequencerState->ensure();
    mSongState = std::make_unique<SongState>(mProjectState);
    mSongState->ensure();
    mStoredMixes = std::make_unique<MixPool>(mProjectState);
    mStoredMixes->ensure();
    mMixerGroups = std::make_unique<MixerGroups>(mProjectState);
    mMixerGroups->ensure();
    mMasterStrip = std::make_unique<MasterStrip>(mProjectState);
    mMasterStrip->ensure();
    mMasterStrip->ensureDefaults();
    mSettingsStore = makeSettingsStore(settingsOptions);
    mPluginSettings = makePluginSettings(settingsOptions);
    if (isStandalone())
    {
        // Before its first creation here, each plug-in runs once in a scanner child.
        const auto program = pluginScannerExecutable();
        mPluginSettings->creationTrials().setTransportFactory(
            [program](const std::atomic<bool>* cancel) -> std::unique_ptr<IPluginScanTransport>
            { return std::make_unique<SubprocessScanTransport>(cancel, program); });
    }
    mOutputRouting = std::make_unique<OutputRouting>(mProjectState);
}

// The engine with the project's tempo, mix and metronome, and the live recorder.
void PluginProcessor::createEngineAndRecorder()
{
    mEngine = std::make_unique<AudioEngine>(*mPadManager);
    mEngine->attachDocumentContext(mPluginSettings->hostContext());
    mEngine->republishAllChains();

    mSongRecompileTrigger = std::make_unique<SongRecompileTrigger>(*this);
    mRecorder = std::make_unique<Recorder>(*mSequencerState, mEditHistory, *mEngine, [this] { publishSequence(); });
    mRecorder->remainingNoteCapacity = [this] { return mRemainingNoteCapacity.load(); };
    mRecorder->noteLimitActive = [this] { return getSp1200Mode(); };
    mRecorder->followWake(mActivityWake.get());
    mEditPublisher = std::make_unique<EditPublisher>(mEditHistory, *mRecorder, *mSequencerState, *mEngine, *this);
    mActiveSongPublisher = std::make_unique<ActiveSongPublisher>(mProjectState, *this);

    project::ensureMetadata(mProjectState);
    project::ensureTurntableState(mProjectState);
    HostParams::ensure(mProjectState);

    applyProjectTempoToEngine();
    mMasterStrip->setEngine(mEngine.get());
    pushMixStateToEngine(true);
    mEngine->applyMetronomeSettings(mSequencerState->getRecorderTree());
}

void PluginProcessor::createMidiInputAndOutput()
{
    // The physical controls of an external surface come first among the control targets.
    mControlRegistry.registerBuiltinControls();

    // The MIDI input: the router plays pads from incoming notes, by the pad tree's note map.
    mMidiRouter = std::make_unique<MidiRouter>();
    mMidiRouter->setRenderCounters(&mEngine->getRenderCounters());
    mEngine->setMidiIntentSource(mMidiRouter.get());
    mMidiMappingPusher = std::make_unique<MidiMappingPusher>(*this);

    // The MIDI output: the plug-in host's buffer, or a hardware device in the application.
    mMidiOutputs = std::make_unique<MidiOutputs>(isStandalone(), mPadManager.get());
    mMidiOutputs->connect(*mEngine, *mMidiRouter, mBlockClock);
}

// The effects and instrument controllers with the control targets, and the sample library.
void PluginProcessor::createControllers(const juce::PropertiesFile::Options* settingsOptions)
{
    mEffectsController = std::make_unique<EffectsController>(mProjectState, *mPadManager, *mEngine, mEditHistory);
    if (settingsOptions != nullptr)
        mEffectsController->setPresetStoreFile(settingsOptions->getDefaultFile());
    createControlTargets();
    // The instrument controller keeps the pads' instrument trees; the engine's instrument host
    // builds what they name.
    mInstrumentController = std::make_unique<InstrumentController>(*mPadManager, *mEngine, mEditHistory);
    rebuildAllPadInstruments();

    createSampleLibrary();
}

// The plug-in scans, the live sampling input, and the housekeeping with what wakes it.
void PluginProcessor::createPluginScansAndSampling()
{
    // Plug-ins a later scan finds get their chance to load.
    mPluginSettings->knownPlugins().addChangeListener(this);
    mScanController = std::make_unique<ScanController>(*mPluginSettings, isStandalone());
    mScanController->setHelperExecutable(pluginScannerExecutable());
    mSampling.attach({*mEngine, *mSettingsStore, *mPadManager, mRenderLock}, isStandalone());

    startTimer(housekeepingMs);
    listenForMidiArrival();
}

// The host's notices, the project document and its autosave.
void PluginProcessor::createDocument()
{
    if (!isStandalone())
        mHostTelling.createNotices();
    mProjectDocument = std::make_unique<project::ProjectDocument>(*this);
    mProjectDocument->setDiskInterchange(&mDiskInterchange);
    if (mProjectDocument->isDirty())
    {
        mProjectDocument->clearModified();
        mProjectDocument->notifyDocumentStateChanged();
    }
    mAutosave = std::make_unique<project::AutosaveController>(*mProjectDocument, *mSettingsStore);
    // Inside a host the host's session keeps the project (the state it asks for) and every
    // instance starts from the state its host hands it: a plug-in writes no snapshot of its
    // own, which another instance, or the program, could offer as its own unsaved work.
    if (isStandalone())
        mAutosave->start();
}

PluginProcessor::~PluginProcessor()
{
    // The host is destroying the plug-in: from here on nothing reaches the host's objects (the
    // host slots' gestures and values, the notices), and the binding engine's tick that tells
    // the host of its targets stops before anything else is taken down.
    mHostTelling.letGo();
    if (mHostValueCourier != nullptr)
        mHostValueCourier->stop();
    mBindingEngine->stopTimer();
    LiveProcessorList::remove(this);
    // Silence first: no offline render, no timer, no MIDI left hanging; then undo the wiring
    // between members, so that none of them reaches a member already freed. The members go
    // in reverse order of declaration.
    waitForOfflineRenderToEnd();
    mSampling.close();
    releaseActivityWake();
    stopTimer();
    mScanController.reset();
    mPluginSettings->knownPlugins().removeChangeListener(this);
    mBindingEngine->afterTick = nullptr;
    mBindingEngine->learnSink = nullptr;
    // The performance model goes after the ledger it keeps sources in: it lets go of it first.
    mSurfaceBinder->detach();
    mPerformanceMode->setDerivedSamples(nullptr);
    mMidiFeedback->stopTimer();
    mMappingEditor->attachLearn(nullptr);
    mEngine->setMidiIntentSource(nullptr);
    mEngine->setLibraryLookupHook({});
    mMidiOutputs->disconnect(*mEngine, *mMidiRouter);
    mMidiRouter->setRenderCounters(nullptr);
    mSettingsStore->eraseBinding(ids::midiOutputDevice);
}

bool PluginProcessor::isStandalone() const noexcept
{
    return wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

const juce::String PluginProcessor::getName() const
{
    return "Ovra";
}

bool PluginProcessor::hasEditor() const
{
    return static_cast<bool>(editorFactory());
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    if (auto& factory = editorFactory())
    {
        // The wrapper type is known only once the processor is built.
        mFeeds->start(wrapperType == juce::AudioProcessor::wrapperType_AudioUnitv3);
        return factory(*this);
    }
    return nullptr;
}

int PluginProcessor::outputChannelCount() const noexcept
{
    const int device = mDeviceOutputChannels.load();
    return device >= 0 ? device : getTotalNumOutputChannels();
}
} // namespace ovra
