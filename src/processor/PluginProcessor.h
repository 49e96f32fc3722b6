#pragma once

#include "controls/ControlRegistry.h"
#include "controls/DeskButtonRegistrar.h"
#include "controls/DeskSlotRegistrar.h"
#include "controls/MachineActionRegistrar.h"
#include "disk/DiskInterchange.h"
#include "disk/SpModeBudget.h"
#include "engine/AudioInputManager.h"
#include "engine/LoadResult.h"
#include "framework/feeds/NewsFeedClient.h"
#include "model/EditHistory.h"
#include "model/EffectChainTarget.h"
#include "processor/ActivityWake.h"
#include "processor/DeviceRateRender.h"
#include "processor/HostPlayStart.h"
#include "processor/MixerStripSteps.h"
#include "processor/HostTelling.h"
#include "processor/IAudioOutputs.h"
#include "processor/IMachineFaceHost.h"
#include "processor/IMacroMapping.h"
#include "processor/IPluginPlacement.h"
#include "processor/LiveProcessorList.h"
#include "processor/LiveSamplingInput.h"
#include "processor/MacroSlotMapping.h"
#include "processor/MakerFeeds.h"
#include "processor/MidiOutputs.h"
#include "processor/ProjectOutputStageOverride.h"
#include "processor/StockKitSchedule.h"
#include "processor/TransportChoice.h"
#include "project/IOfflineRenderHost.h"
#include "project/IProjectProcessor.h"
#include "realtime/BlockClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace ovra
{
// The name of output pair n (0..31): "Out 1-2", "Out 3-4" .. "Out 63-64".
juce::String outputPairLabel(int pair);

class ActivityRaisers;
class AudioEngine;
class DerivedSampleLedger;
class BindingEngine;
class ControlSurfaceBinder;
class EffectTargetRegistrar;
class EffectsController;
class HostStateExchange;
class HostSlots;
class HostValueCourier;
class InstrumentController;
class MasterStrip;
class MidiClockSender;
class MidiClockTransportSource;
class MidiConnectAckStore;
class MidiFeedbackPort;
class MidiAssignController;
class MidiLearnController;
class MidiMappingEditor;
class MidiMappingStore;
class MidiOutputPort;
class MidiRouter;
class MixPool;
class MixerGroups;
class OutputRouting;
class IPadManager;
class PadManager;
class PluginBufferMidiOutputPort;
class PluginSettings;
class ScanController;
class Recorder;
class ActiveSongPublisher;
class EditPublisher;
class SequencerState;
class SettingsStore;
class SongState;
class StandaloneDeviceMidiOutputPort;
class UndoableSampleLoader;

namespace library
{
class LibraryImportService;
class LibraryStore;
} // namespace library

namespace project
{
class AutosaveController;
class ProjectDocument;
struct ProjectBundle;
} // namespace project

namespace performance
{
class PerformanceModeManager;
} // namespace performance

// The one object that owns the whole machine: the project tree and its models, the machine
// settings, the edit history, the engine with its sequencer, the live recorder, the MIDI
// output objects, the effects and instrument controllers, and the project document with its
// autosave. It answers the framework's prepare, process and release calls at the device
// rate while the engine runs at the machine rate, and routes the engine's output pairs to
// up to 64 outputs.
//
// Members are built in declaration order and freed in reverse; the destructor first
// silences the audio thread and the MIDI output and undoes the wiring between members.
// Views hold the processor by reference only.
//
// Threads: construction, destruction, prepare, release, the timer and every setter run on
// the message thread. processBlock runs on the audio thread: it takes no lock it could wait
// on (one try of the render lock per chunk), allocates nothing and never waits.
class PluginProcessor : public juce::AudioProcessor,
                        public juce::Timer,
                        public juce::ChangeListener,
                        public project::IProjectProcessor,
                        public project::IOfflineRenderHost,
                        public IMachineFaceHost,
                        public IMacroMapping,
                        public IPluginPlacement,
                        public IAudioOutputs
{
public:
    // The editor comes from the user-interface layer, which installs this factory at start-up;
    // without it the processor has no editor.
    using EditorFactory = std::function<juce::AudioProcessorEditor*(PluginProcessor&)>;
    static void setEditorFactory(EditorFactory factory);
    // Run by every processor's constructor (first) and destructor (last): the user-interface
    // layer installs them with its editor factory to keep its shared drawing assets loaded
    // while a processor lives. Either may be empty.
    struct LifetimeHooks
    {
        std::function<void()> constructed;
        std::function<void()> destroyed;
    };
    static void setLifetimeHooks(LifetimeHooks hooks);

    // Null options open the machine settings file; other options name another settings file.
    explicit PluginProcessor(const juce::PropertiesFile::Options* settingsOptions = nullptr);
    ~PluginProcessor() override;

    PluginProcessor(const PluginProcessor&) = delete;
    PluginProcessor& operator=(const PluginProcessor&) = delete;

    //==============================================================================
    // The framework's audio-processor contract.
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // Starts the news client's thread and the update check (once each), then makes the editor.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    // The editor closes (on the host's thread, in its destructor): the host slots' open
    // gestures end while the host can still hear it.
    void editorClosing();

    const juce::String getName() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    //==============================================================================
    // Housekeeping (message thread).
    void timerCallback() override;

    // What wakes the machine's watchers on the message thread (the face, the bindings, the
    // housekeeping): raised for transport starts, recordings, MIDI arriving, project edits and
    // the screen's input; inside a host they never sleep.
    ActivityWake& getActivityWake() noexcept { return *mActivityWake; }
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    //==============================================================================
    // The owned parts (message thread unless a part says otherwise).
    AudioEngine& getEngine() override { return *mEngine; }
    PadManager& getPadManager() override { return *mPadManager; }
    SettingsStore& getSettingsStore() override { return *mSettingsStore; }
    EditHistory& getEditHistory() override { return mEditHistory; }
    juce::ValueTree& getProjectState() override { return mProjectState; }
    SequencerState& getSequencerState() override { return *mSequencerState; }
    SongState& getSongState() override { return *mSongState; }
    MixPool& getStoredMixes() override { return *mStoredMixes; }
    MixerGroups& getMixerGroups() override { return *mMixerGroups; }
    MasterStrip& getMasterStrip() override { return *mMasterStrip; }
    OutputRouting& getOutputRouting() override { return *mOutputRouting; }
    Recorder& getRecorder() { return *mRecorder; }
    EffectsController& getEffectsController() { return *mEffectsController; }
    InstrumentController& getInstrumentController() { return *mInstrumentController; }
    project::ProjectDocument& getProjectDocument() { return *mProjectDocument; }
    project::AutosaveController& getAutosave() { return *mAutosave; }
    // The pads' sample loader as the user reaches it: loads and deletes as undo steps.
    UndoableSampleLoader& getSampleLoader() { return *mSampleLoader; }
    // Where the derived sounds in the engine's cache came from.
    DerivedSampleLedger& getDerivedSamples() { return *mDerivedSamples; }
    // The MIDI output the engine writes (a plug-in host's buffer); null while none exists.
    MidiOutputPort* getMidiOutputPort() const noexcept { return mMidiOutputs->port(); }
    PluginBufferMidiOutputPort* getPluginBufferPort() const noexcept { return mMidiOutputs->pluginBufferPort(); }
    // The hardware MIDI output of the standalone application; null in a plug-in.
    StandaloneDeviceMidiOutputPort* getDeviceMidiOutputPort() const noexcept { return mMidiOutputs->devicePort(); }
    MidiClockSender& getMidiClockSender() { return mMidiOutputs->clockSender(); }
    // The control targets that MIDI bindings and host automation drive.
    ControlRegistry& getControlRegistry() noexcept { return mControlRegistry; }
    // The host's 66 automation slots (master volume, swing, 64 Macros) and what they drive.
    HostSlots* getHostSlots() const noexcept { return mHostSlots.get(); }
    // Maps the physical controls of an external surface onto the machine's targets.
    ControlSurfaceBinder& getControlSurfaceBinder() noexcept { return *mSurfaceBinder; }
    // The hub of the MIDI input, the engine's source of pad intents.
    MidiRouter& getMidiRouter() { return *mMidiRouter; }
    // The transport that follows incoming MIDI clock; null in a plug-in build.
    MidiClockTransportSource* getMidiClockTransport() const noexcept { return mMidiOutputs->clockTransport(); }
    // Drives the bound controls from incoming MIDI every 16 ms; its after-tick runs the host
    // slot synchronisation.
    BindingEngine& getBindingEngine() { return *mBindingEngine; }
    MidiLearnController& getMidiLearn() { return *mMidiLearn; }
    // The maker's news, fetched once per run on a thread of its own; null when there is none.
    qoru::news::NewsFeedClient* newsClient() const noexcept { return mFeeds->newsClient(); }
    // Sends the bound controls' values back to the controllers while a device output is open.
    MidiFeedbackPort& getMidiFeedbackPort() { return *mMidiFeedback; }
    // One mapping file per controller; the undoable edits of the live bindings (learned ones
    // included), each saved to the edited device's file; the devices not to prompt about.
    MidiMappingStore& getMidiMappingStore() { return *mMappingStore; }
    MidiMappingEditor& getMidiMappingEditor() { return *mMappingEditor; }
    // The assign mode on screen: learn on a clicked control, or a waiting Macro mapped to it.
    MidiAssignController& getMidiAssignController() { return *mAssignController; }
    // The mixer desk on screen: what it shows at each position (a resolver), and what to tell it
    // after a target's mute, solo or group step; empty functions when it goes, which keeps what
    // it showed last with the project.
    using DeskSlotResolver = DeskSlotRegistrar::SlotResolver;
    void setDeskView(DeskSlotResolver shows, std::function<void()> changed);
    // The performance section's model: the face's section shows it, the faders' targets drive it.
    performance::PerformanceModeManager& getPerformanceMode() { return *mPerformanceMode; }
    MidiConnectAckStore& getMidiConnectAcks() { return *mConnectAcks; }
    // The edited slot's device map is saved (slot 0, the host's input, never is).
    void autoSaveMidiMapping(int slot);
    // The courier of the host slots' values (null in the program, which has no host).
    HostValueCourier* getHostValueCourier() const noexcept { return mHostValueCourier.get(); }
    // The map of the host's own MIDI input as text (empty: no route or binding), and its return.
    static constexpr int hostMidiSlot = 0;
    juce::String hostMidiMapText() const;
    void restoreHostMidiMap(const juce::String& text);

    // The sample library and its import thread; both null in a plug-in build.
    library::LibraryStore* getLibraryStore() const noexcept { return mLibraryStore.get(); }
    library::LibraryImportService* getLibraryImportService() const noexcept
    {
        return mLibraryImportService.get();
    }
    // What the user should hear about opening the library (a damaged file set aside, a library
    // left closed), once: empty afterwards, and when there is nothing to say.
    juce::String takeLibraryNotice();
    // The program started as scanner child for scans and plug-in trials: this program itself
    // unless replaced (before the processor is built; tests name the built program).
    static void setPluginScannerExecutable(const juce::File& executable);
    static juce::File pluginScannerExecutable();
    // What makes the standalone program's hardware MIDI output (before the processor is built):
    // the framework's devices unless replaced (tests give scripted devices).
    using DeviceMidiOutputPortMaker = MidiOutputs::DevicePortMaker;
    static void setDeviceMidiOutputPortMaker(DeviceMidiOutputPortMaker maker)
    {
        MidiOutputs::setDevicePortMaker(std::move(maker));
    }

    // What the program knows of the installed plug-ins, and the scans that find them.
    PluginSettings& getPluginSettings() noexcept { return *mPluginSettings; }
    ScanController& getScanController() noexcept { return *mScanController; }

    // Appends a plug-in effect slot for the described plug-in to the chain of a pad (0..31), a
    // group (1..32) or the master as one undo step (the effects controller's addHostedEffect at
    // the lowest free position). The new slot's instance id, or 0 when the description names no
    // plug-in or the chain is full.
    int64_t addHostedEffect(EffectChainTarget target, int index,
                            const juce::PluginDescription& description) override;
    // Puts the described instrument plug-in on a pad (0..31) as one undo step; false when the
    // instrument controller refused.
    bool setPadInstrument(int pad, const juce::PluginDescription& description) override;

    // True when the framework's wrapper is the standalone application.
    bool isStandalone() const noexcept;
    // Whether any processor of this process has its editor open now. Message thread.
    static bool isAnyEditorOpen() { return LiveProcessorList::anyEditorOpen(); }

    //==============================================================================
    // Audio callback state as the message thread sees it.
    double getDeviceSampleRate() const noexcept { return mRender.deviceRate(); }
    int getPreparedBlockSize() const noexcept override { return mRender.preparedBlockSize(); }
    double getEngineSampleRate() const noexcept { return mRender.engineRate(); }
    double getHostTempo() const noexcept { return mTransport.hostTempo(); }
    // Written by the standalone multi-output player when the device starts; -1 uses the total
    // of the output buses.
    void setDeviceOutputChannelCount(int channels) noexcept { mDeviceOutputChannels.store(channels); }
    int getDeviceOutputChannelCount() const noexcept { return mDeviceOutputChannels.load(); }
    // Written by the standalone multi-output player: false while it prepared the processor
    // without a device (none opened) or after its device stopped; a plug-in's host runs it.
    void setAudioDeviceRunning(bool running) noexcept { mAudioDeviceRunning.store(running); }
    bool isAudioDeviceRunning() const override { return mAudioDeviceRunning.load(); }
    // The number of output channels the callback serves.
    int outputChannelCount() const noexcept override;
    // The MIDI clock sync source is external (its settings applier writes it).
    void setFollowExternalClock(bool follow) noexcept { mTransport.setFollowExternalClock(follow); }
    bool isFollowingExternalClock() const noexcept { return mTransport.isFollowingExternalClock(); }
    // The output pair that carries the main mix (its settings applier writes it).
    void setMainOutputChannel(int channel);
    int getMainOutputChannel() const noexcept override
    {
        return mMainOutputChannel.load(std::memory_order_relaxed);
    }

    // Output routing. Output-bus numbers count the processor's outputs, channels 0 and 1
    // always the main pair. In the standalone application with the main pair on device
    // channels m and m + 1 (m even, m + 1 below the output count), device channels 0 and 1
    // take bus numbers m and m + 1; every other channel keeps its number.
    using OutputChoice = ovra::OutputChoice;
    // The first device channel of the main pair (0 in a plug-in).
    int mainPairDeviceChannel() const;
    // The output bus that the device channel plays, and the reverse (the same swap).
    int outputBusOfDeviceChannel(int deviceChannel) const;
    // The group numbers 1..32 that at least one pad is assigned to, ascending.
    std::vector<int> groupChannelList() const override;
    // The outputs a group can be sent to: the main pair, the other pairs, then every channel.
    std::vector<OutputChoice> outputChannelPairNames() const override;

    // A change of the engine rate asks for a re-prepare, done by the next timer tick.
    void requestReprepare() override
    {
        mPreparePending.store(true);
        if (mActivityWake != nullptr)
            mActivityWake->raise();
    }
    bool isReprepareRequested() const noexcept { return mPreparePending.load(); }
    // Message thread: re-prepares at the device rate when one was requested; false when
    // nothing was done.
    bool applyPendingPrepareNow();
    void applyPendingPrepare() override { applyPendingPrepareNow(); }
    double getLastPreparedRate() override { return mRender.deviceRate(); }

    // A host state restore runs (message thread): a prepare meanwhile holds its latency
    // back, and the end of the restore reports it to the host.
    void setRestoringState(bool restoring);
    bool isRestoringState() const noexcept { return mHostTelling.isRestoring(); }

    // Offline render: the message thread hands the engine to an export, which holds the
    // render lock while it drives the engine, lets go of it and ends with endOfflineRender.
    void beginOfflineRender() override;
    void endOfflineRender();
    bool isRenderingOffline() override { return mOfflineRendering.load(); }
    bool isOfflineRenderAbortRequested() const noexcept { return mOfflineRenderAbort.load(); }
    juce::SpinLock& getRenderLock() noexcept { return mRenderLock; }

    // project::IOfflineRenderHost: what the exports' offline render and real-time capture use
    // (PluginProcessorExportHost.cpp). The render lock is the callback lock; the offline
    // rendering flag is both the rendering and the offline-render flag; the abort request is
    // the export cancel flag.
    project::IOfflineRenderHost* getOfflineRenderHost() override { return this; }
    juce::SpinLock& getCallbackLock() override { return mRenderLock; }
    void leaveOfflineRender() override;
    void clearRenderingFlag() override;
    bool isExportCancelRequested() override { return mOfflineRenderAbort.load(); }
    void requestExportCancel() override { mOfflineRenderAbort.store(true); }
    void flushMidiInputs() override;
    bool isSongMode() override { return isSongModeOn(); }
    int getConverterMode() override { return mRender.converterMode(); }
    int getOutputChannelCount() override { return outputChannelCount(); }
    bool isTurntableEngaged() override;

    //==============================================================================
    // Model pushes (message thread).
    void pushMixStateToEngine(bool applyImmediately) override;
    void applyProjectTempoToEngine() override;
    void pushOutputRoutingToEngine() override;
    void publishSequence() override;
    void applyActiveSegmentTimeSignature() override;
    // Rebuilds the chains of the stored mixes the active song's steps name (in song mode or not),
    // or resets them when the active song has no steps.
    void refreshSongMixChains();
    // The machine face's song-mode switch: publishing plays the active song while it is on.
    void setSongModeOn(bool on) noexcept override { mSongModeOn.store(on); }
    bool isSongModeOn() const noexcept override { return mSongModeOn.load(); }

    // Project tempo and machine mode.
    double getProjectBpm() override;
    void setProjectBpm(double bpm);
    int getSp1200Mode() override;
    // Rewrites the open project to the machine's limits (tempo, grid, swing, step overrides,
    // pad decay and, when asked, the pad filter stages); returns how many pads had their
    // decay reset.
    int conformProjectToMachineMode(bool refreshPadFilters);
    void conformProjectToMachineMode() override { conformProjectToMachineMode(false); }
    // Every pad's filter stage from its output channel.
    void applyPadFilterTypes();
    // Machine samples a new sound on the pad may still use: -1 when no machine mode is on,
    // 2147483647 when the kit cannot be measured yet.
    int sp1200RegionAllowanceSpSamples(int pad) override;
    // The length of each pad's sound as the sample cache holds it, for the memory budget.
    disk::SpModeBudget::LengthFunction padLengthFunction();

    //==============================================================================
    // Hooks of the front panel and the machine targets.
    void setPlaying(bool want);
    bool isPlaying();
    void setRecordArmed(bool want);
    bool isRecordArmed();
    int swingIndex();
    void setSwingIndex(int index);
    // Every pad falls silent (the machine face's run/stop override).
    void stopAllPads() override;
    // The hits that still fit in the machine's sequence memory (written by the main view).
    void setRemainingNoteCapacity(int capacity) noexcept { mRemainingNoteCapacity.store(capacity); }
    int getRemainingNoteCapacity() const noexcept { return mRemainingNoteCapacity.load(); }

    // Installed by the machine face after construction; each may stay empty.
    std::function<void()> faceRecordToggle;
    std::function<bool()> faceRecordQuery;
    std::function<bool()> faceRunStopOverride;
    std::function<void()> faceSwingChanged;
    std::function<void()> faceKnobsChanged;
    // IMachineFaceHost: its other functions are the processor's own of those names.
    void setFaceRunStopOverride(std::function<bool()> overrides) override
    {
        faceRunStopOverride = std::move(overrides);
    }
    bool faceOverridesRunStop() override { return faceRunStopOverride && faceRunStopOverride(); }
    void setFaceSwingChanged(std::function<void()> changed) override
    {
        faceSwingChanged = std::move(changed);
    }
    void setFaceKnobsChanged(std::function<void()> changed) override { faceKnobsChanged = std::move(changed); }
    // Called after a machine-mode change conformed the project (with the new mode).
    std::function<void(int)> onMachineModeConformed;

    //==============================================================================
    // project::IProjectProcessor: what the document asks of the rest of the processor.
    bool getEffectiveOutputStageEnabled() override;
    void setOutputStageEnabled(bool enabled) override;
    float getMasterMixGain() override;
    void setMasterMixGain(float gain) override;
    int getEngineRate() override;
    int getTurntablePad() override;
    void restoreMachineOutputStage() override;
    void applyProjectOutputStageOverride(const juce::ValueTree& projectSettings) override;
    void stopLiveSampling() override { mSampling.stop(); }
    bool isRecorderRecording() override;
    void stopRecorder() override;
    void advanceSampleCacheGeneration() override;
    void captureHostedStates() override;
    void detachAllChains() override;
    bool hasInstrumentController() override { return mInstrumentController != nullptr; }
    void dropPadInstrument(int pad) override;
    void rebindAllChains() override;
    void rebuildAllPadInstruments() override;
    void raiseNextEffectInstanceId(int64_t atLeast) override;
    void applyPendingHostWrites() override;
    void beginStateRestore() override;
    void endStateRestore() override;
    std::array<float, HostSlotMappingSnapshot::slotCount> macroMapSnapshot() override;
    void setMacroMap(const HostSlotMappingSnapshot& map) override;
    void syncHostSlotsFromTargets(bool notifyHost) override;
    void applyTurntableToEngine(const project::TurntableMixerValues& values) override;
    bool holdsProjectSettings() override;
    void setHoldsProjectSettings(bool holds) override;
    project::HeldOriginals getHeldOriginals() override;
    void setHeldOriginals(const project::HeldOriginals& originals) override;
    std::shared_ptr<const project::UnresolvedReceipts> getUnresolvedReceipts() override;
    std::shared_ptr<const project::History> getHistory() override;
    void adoptReadResults(std::shared_ptr<const project::UnresolvedReceipts> receipts,
                          std::set<juce::String> keptReceipts,
                          std::shared_ptr<const project::History> history) override;
    int countRestorableCheckpoints(const project::History& history) override;
    bool isStandaloneApplication() override { return isStandalone(); }
    bool padLoadInFlight() override;
    bool anyPadBusy() override;
    void cancelPendingStockKitLoad() override;
    // Inside a host: the host hears that its session changed (VST3: the component handler's
    // setDirty), once per turn of the event loop however many values the edit wrote.
    void projectEdited() override;

    class SongRecompileTrigger;
    // Copies the pad tree's MIDI trigger mode and active bank into the router.
    class MidiMappingPusher;
    MidiMappingPusher& getMidiMappingPusher() { return *mMidiMappingPusher; }

    //==============================================================================
    // Host state: the whole project as the plug-in host's state chunk (HostStateExchange.h).
    // Either operation may be called from any thread.

    // The body of a restore once the chunk was read: applies the bundle as a load, composes
    // the notice and keeps a container chunk as the cached host chunk. Message thread, or the
    // calling thread when there is no message thread at all.
    LoadResult applyRestoredBundle(project::ProjectBundle& bundle, const void* data, int size,
                                   bool callerIsMessageThread, bool hostThreadWaits);
    // The notice for the user that the last restore or load left; empty once taken.
    std::optional<juce::String> takePendingProjectNotice();
    void setPendingProjectNotice(const juce::String& notice);

    //==============================================================================
    // Machine settings bindings (PluginProcessorSettingsBindings.cpp).

    // Binds every setting that drives the engine, the pads, the sequencer, the MIDI objects or
    // the processor; called once by the constructor.
    void wireSettingsBindings();

    //==============================================================================
    // Live sampling input (PluginProcessorLiveInput.cpp). Message thread.

    // The device manager the sampling input opens; the program leaves it to the platform's
    // device types, tests install their own before constructing the processor.
    static void setSamplingDeviceManagerFactory(AudioInputManager::DeviceManagerFactory factory)
    {
        LiveSamplingInput::setDeviceManagerFactory(std::move(factory));
    }
    bool openSamplingInputDevice() { return mSampling.open(); }
    bool cycleSamplingInputDevice(int direction) { return mSampling.cycle(direction); }
    void prepareLiveInputConverter() { mSampling.prepareConverter(); }
    bool isSamplingInputOpen() const noexcept { return mSampling.isOpen(); }
    LiveSamplingInput& getLiveSamplingInput() noexcept { return mSampling; }
    // Null in a plug-in build.
    AudioInputManager* getSamplingInput() const noexcept { return mSampling.input(); }
    LiveInputHandOver& getLiveInputHandOver() noexcept { return mSampling.handOver(); }

    //==============================================================================
    // Macro slots and small services (PluginProcessorMacros.cpp). Message thread.

    using MacroMapAction = ovra::MacroMapAction;

    // Checks a batch of Macro changes and performs it as one undoable step named after the
    // action; false when refused or when nothing would change.
    bool mapMacroTargets(std::vector<HostSlotMappingChange> changes, MacroMapAction action) override;
    // The host slots' 16 ms synchronisation: host values to targets, targets to the host, the
    // slots' names; tells the host when parameter information changed. Skipped while a
    // restore runs.
    void runHostSlotSync();
    // Starts learning Macro 1..64 by touching a control on screen; false when nothing can
    // take the assignment (this build has no assign controller yet).
    bool beginMacroAssign(int macro) override;
    // The lower machine face's record button; empty functions uninstall them.
    void setFaceCallbacks(std::function<void()> recordToggle, std::function<bool()> recordQuery) override;

    //==============================================================================
    // The project's own settings (PluginProcessorProjectSettings.cpp).
    ProjectOutputStageOverride& getOutputStageOverride() noexcept { return mOutputStageOverride; }

private:
    // Runs the constructed hook before every member and the destroyed hook after them.
    struct LifetimeHookCaller
    {
        LifetimeHookCaller();
        ~LifetimeHookCaller();
        LifetimeHookCaller(const LifetimeHookCaller&) = delete;
        LifetimeHookCaller& operator=(const LifetimeHookCaller&) = delete;
        bool mCalled = false;
    };

    // The main pair and 31 further stereo output buses.
    static BusesProperties makeBusLayout();
    // The constructor's steps, in order (PluginProcessor.cpp).
    void createProjectModels(const juce::PropertiesFile::Options* settingsOptions);
    void createEngineAndRecorder();
    void createMidiInputAndOutput();
    void createControllers(const juce::PropertiesFile::Options* settingsOptions);
    void createPluginScansAndSampling();
    void createDocument();

    void renderChunk(float* const* channels, int numChannels, int numSamples, juce::MidiBuffer& midi) noexcept;
    void waitForOfflineRenderToEnd();
    void followTempo();
    // Hands the plug-in settings to the engine, rebuilds every chain and pad instrument.
    void reattachPluginHosts();

    // Declaration order is construction order (the destructor frees in reverse).
    LifetimeHookCaller mLifetimeHookCaller;
    // Which transport the engine follows, and the host's tempo (audio thread).
    TransportChoice mTransport;
    std::atomic<int> mDeviceOutputChannels{-1};
    std::atomic<bool> mAudioDeviceRunning{true};
    juce::ValueTree mProjectState;
    std::unique_ptr<PadManager> mPadManager;
    std::unique_ptr<SequencerState> mSequencerState;
    std::unique_ptr<SongState> mSongState;
    std::unique_ptr<MixPool> mStoredMixes;
    std::unique_ptr<MixerGroups> mMixerGroups;
    std::unique_ptr<MasterStrip> mMasterStrip;
    std::unique_ptr<SettingsStore> mSettingsStore;
    // Outlives the engine: every hosted plug-in holds references into it.
    std::unique_ptr<PluginSettings> mPluginSettings;
    std::unique_ptr<OutputRouting> mOutputRouting;
    // Read by the standalone player on the audio thread once per block.
    std::atomic<int> mMainOutputChannel{0};

    // Audio callback state: the device's rate and blocks, the engine's output taken to them.
    DeviceRateRender mRender;
    HostPlayStart mHostPlayStart;
    juce::SpinLock mRenderLock;
    // A host may prepare and release the processor on its own thread while the message thread
    // runs housekeeping over the same engine state: the two never overlap. Housekeeping only
    // tries it and skips a round while a prepare runs (never the audio thread's business).
    std::recursive_mutex mPrepareLock;
    std::unique_ptr<ActivityWake> mActivityWake;
    std::unique_ptr<ActivityRaisers> mActivityHooks;
    static constexpr int housekeepingMs = 100;
    static constexpr int bindingTickMs = 16;
    std::unique_ptr<ActivityTick> mHousekeepingTick;
    std::unique_ptr<ActivityTick> mBindingTick;
    std::atomic<bool> mPreparePending{false};
    std::atomic<bool> mOfflineRendering{false};
    std::atomic<bool> mOfflineRenderAbort{false};

    EditHistory mEditHistory;
    ControlRegistry mControlRegistry;
    // The audio block's one reading of the clock, for the router and the device output port.
    BlockClock mBlockClock;
    std::unique_ptr<MidiRouter> mMidiRouter;
    std::unique_ptr<MidiMappingPusher> mMidiMappingPusher;
    std::unique_ptr<MidiOutputs> mMidiOutputs;
    std::unique_ptr<BindingEngine> mBindingEngine;
    std::unique_ptr<MidiLearnController> mMidiLearn;
    std::unique_ptr<MidiFeedbackPort> mMidiFeedback;
    std::unique_ptr<MidiMappingStore> mMappingStore;
    std::unique_ptr<MidiConnectAckStore> mConnectAcks;
    std::unique_ptr<MidiMappingEditor> mMappingEditor;
    void createMidiControlObjects();
    // The wake, what raises it and how the housekeeping and the bindings follow it
    // (PluginProcessorActivity.cpp).
    void createActivityWake();
    void listenForMidiArrival();
    void releaseActivityWake();
    bool housekeepingPending() const;
    void bindingTickEnded();
    // Runs controller feedback while the device output is open (housekeeping).
    void followMidiOutputForFeedback();
    std::atomic<bool> mSongModeOn{false};
    std::unique_ptr<AudioEngine> mEngine;
    // The machine's disk formats, lent to the document for its disk imports and exports.
    disk::DiskInterchange mDiskInterchange;
    // Tells the host of edits, of its parameters' new names and of the latency; outlives the
    // document, whose change tracking calls it.
    HostTelling mHostTelling{*this};
    std::unique_ptr<project::ProjectDocument> mProjectDocument;
    std::unique_ptr<project::AutosaveController> mAutosave;
    std::unique_ptr<SongRecompileTrigger> mSongRecompileTrigger;
    std::unique_ptr<Recorder> mRecorder;
    // Tells the engine after every edit, undo and redo; goes before the recorder and the engine.
    std::unique_ptr<EditPublisher> mEditPublisher;
    std::unique_ptr<ActiveSongPublisher> mActiveSongPublisher;
    std::unique_ptr<EffectsController> mEffectsController;
    std::unique_ptr<InstrumentController> mInstrumentController;
    // Effect parameters as control targets.
    std::unique_ptr<EffectTargetRegistrar> mEffectTargets;
    std::unique_ptr<HostSlots> mHostSlots;
    // Inside a host: the road of the slots' values to a host that does not drive the message
    // thread; it sends while the host processes the plug-in.
    std::unique_ptr<HostValueCourier> mHostValueCourier;
    // The sample library (standalone only): the store, then its import thread, which goes first.
    void createSampleLibrary();
    std::unique_ptr<library::LibraryStore> mLibraryStore;
    std::unique_ptr<library::LibraryImportService> mLibraryImportService;
    bool mLibraryNoticeTaken = false;
    // The performance section's model (fader mode and positions), which the faders' targets and
    // the face's section share; before the surface binder, which listens to it.
    std::unique_ptr<performance::PerformanceModeManager> mPerformanceMode;
    void createPerformanceMode();
    int machineSpanFramesOf(int pad);
    // The face's controls that drive sound (faders, mode, bank, the three knobs) as targets of
    // the processor, registered for its whole life.
    MachineActionRegistrar mFaceSoundTargets;
    void registerFaceSoundTargets();
    // The desk's buttons and positions as targets of the processor (PluginProcessorDeskTargets.cpp).
    static constexpr int deskSlotCount = 32;
    DeskButtonRegistrar mDeskButtonTargets;
    DeskSlotRegistrar mDeskSlotTargets;
    struct DeskView
    {
        DeskSlotResolver shows;
        std::function<void()> changed;
    } mDeskView;
    void registerDeskTargets();
    MixerStripSteps stripSteps();
    std::function<void()> afterDeskStep(bool muteSolo);
    bool resolveDeskSlot(int slot, assignTargets::DeskTier& tier, int& index);
    void rememberDeskSlots();
    void knobsMoved();
    std::unique_ptr<ControlSurfaceBinder> mSurfaceBinder;
    void createControlTargets();
    // The machine's own targets (pads, transport, swing) and the mixer strips' fields.
    void registerMachineAndStripTargets();
    void createAssignController();
    std::unique_ptr<MidiAssignController> mAssignController;
    std::unique_ptr<ScanController> mScanController;
    std::atomic<int> mRemainingNoteCapacity{2147483647};
    // The stock kit of the project an instance starts with (StockKitSchedule.h).
    StockKitSchedule mStockKit;
    bool stockKitSettingAsks() const;
    void requestStockKitAfterRestore();
    // The default of the control surface's LED colour setting; nothing reads it yet.
    juce::String mApcLedColour{"green"};

    static EditorFactory& editorFactory();
    static LifetimeHooks& lifetimeHooks();

    //==============================================================================
    // Project settings: the machine's output stage comes back when this is destroyed, before
    // the engine goes.
    ProjectOutputStageOverride mOutputStageOverride;
    bool mHoldsProjectSettings = false;

    // Live sampling input.
    LiveSamplingInput mSampling;

    //==============================================================================
    // Host state.
    void createHostState();
    // prepareToPlay's work, with the host told nothing yet (a re-prepare on the message thread
    // holds the render lock meanwhile).
    void prepareAudioPath(double sampleRate, int maximumExpectedSamplesPerBlock);
    std::unique_ptr<HostStateExchange> mHostState;

    //==============================================================================
    // Pad editing (PluginProcessorPadEditing.cpp): freed first, before everything they use.
    void createPadEditing();
    std::unique_ptr<DerivedSampleLedger> mDerivedSamples;
    std::unique_ptr<UndoableSampleLoader> mSampleLoader;

    // The maker's news and the update check, started with the first editor; freed first.
    std::unique_ptr<MakerFeeds> mFeeds;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginProcessor)
};
} // namespace ovra
