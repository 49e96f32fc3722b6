#pragma once

#include "model/HostSlotMappingSnapshot.h"
#include "project/UnresolvedReceipts.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>

namespace ovra
{
class AudioEngine;
class EditHistory;
class MasterStrip;
class MixPool;
class MixerGroups;
class PadManager;
class SequencerState;
class SettingsStore;
class SongState;
} // namespace ovra

namespace ovra::project
{
class History;
class IOfflineRenderHost;

// The SP-1200 images a project was imported from, with the flag that travels with them.
struct HeldOriginals
{
    juce::MemoryBlock sp12Original;
    bool originalsFlag = false;
    juce::MemoryBlock hfeOriginal;
};

// The turntable values a read hands to the engine (already clamped).
struct TurntableMixerValues
{
    int selectedPad = 0;
    float crossfaderPosition = 0.5f;
    float crossfaderCurve = 1.0f;
    float upfaderCh1 = 1.0f;
    float upfaderCh2 = 1.0f;
    std::array<float, 6> eq{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}; // ch0 hi, mid, low, ch1 hi, mid, low
    bool crossfaderHamster = true;
};

// What capturing a project from the running processor and applying a bundle back to it
// need of the processor: its project tree and model objects, the engine, and the steps the
// processor, its controllers, its host automation slots and its document take part in.
// Message thread only. The processor implements it; nothing here owns anything.
class IProjectProcessor
{
public:
    virtual ~IProjectProcessor() = default;

    // The live project tree and the model objects over it.
    virtual juce::ValueTree& getProjectState() = 0;
    virtual PadManager& getPadManager() = 0;
    virtual SequencerState& getSequencerState() = 0;
    virtual SongState& getSongState() = 0;
    virtual MixPool& getStoredMixes() = 0;
    virtual MixerGroups& getMixerGroups() = 0;
    virtual MasterStrip& getMasterStrip() = 0;
    virtual EditHistory& getEditHistory() = 0;
    // Sample cache, pad cuts, internal transport, mute and solo flags, metronome.
    virtual AudioEngine& getEngine() = 0;

    // Engine values the project carries.
    virtual bool getEffectiveOutputStageEnabled() = 0; // the project override's while one is active
    virtual void setOutputStageEnabled(bool enabled) = 0;
    virtual float getMasterMixGain() = 0;
    virtual void setMasterMixGain(float gain) = 0; // listeners hear a change
    virtual int getEngineRate() = 0;               // Hz
    virtual int getSp1200Mode() = 0;               // 0 = off
    virtual int getTurntablePad() = 0;

    // Output-stage override of a project's own settings.
    virtual void restoreMachineOutputStage() = 0;
    virtual void applyProjectOutputStageOverride(const juce::ValueTree& projectSettings) = 0;

    // Prepare.
    virtual double getLastPreparedRate() = 0;
    virtual void requestReprepare() = 0;
    virtual void applyPendingPrepare() = 0;

    // Quiescing before a project is replaced.
    virtual void stopLiveSampling() = 0;
    virtual bool isRecorderRecording() = 0;
    virtual void stopRecorder() = 0;
    virtual void advanceSampleCacheGeneration() = 0;

    // Effects and hosted instruments.
    virtual void captureHostedStates() = 0; // chains' and instruments' plug-in states into the tree
    virtual void detachAllChains() = 0;
    virtual bool hasInstrumentController() = 0;
    virtual void dropPadInstrument(int pad) = 0; // rebuilds the pad from an invalid tree
    virtual void rebindAllChains() = 0;
    virtual void rebuildAllPadInstruments() = 0;
    virtual void raiseNextEffectInstanceId(int64_t atLeast) = 0;

    // Host automation slots.
    // Values the host wrote that have not reached their targets yet go there now, so that a
    // capture holds every value the host has set.
    virtual void applyPendingHostWrites() {}
    virtual void beginStateRestore() = 0;
    virtual void endStateRestore() = 0;
    virtual std::array<float, HostSlotMappingSnapshot::slotCount> macroMapSnapshot() = 0;
    virtual void setMacroMap(const HostSlotMappingSnapshot& map) = 0;
    virtual void syncHostSlotsFromTargets(bool notifyHost) = 0;

    // Steps that push project state into the engine.
    virtual void pushOutputRoutingToEngine() = 0;
    virtual void applyProjectTempoToEngine() = 0;
    virtual void applyTurntableToEngine(const TurntableMixerValues& values) = 0;
    virtual void applyActiveSegmentTimeSignature() = 0;
    virtual void publishSequence() = 0;
    virtual void pushMixStateToEngine(bool immediate) = 0;
    virtual void conformProjectToMachineMode() = 0;

    // Project-scoped settings and the held hardware images.
    virtual bool holdsProjectSettings() = 0;
    virtual void setHoldsProjectSettings(bool holds) = 0;
    virtual HeldOriginals getHeldOriginals() = 0;
    virtual void setHeldOriginals(const HeldOriginals& originals) = 0;

    // The document's unresolved receipts and history.
    virtual std::shared_ptr<const UnresolvedReceipts> getUnresolvedReceipts() = 0;
    virtual std::shared_ptr<const History> getHistory() = 0;
    virtual void adoptReadResults(std::shared_ptr<const UnresolvedReceipts> receipts,
                                  std::set<juce::String> keptReceipts, std::shared_ptr<const History> history) = 0;
    // Checkpoints of a history whose blobs are all present.
    virtual int countRestorableCheckpoints(const History& history) = 0;

    // What the project document asks of the rest of the processor.
    virtual SettingsStore& getSettingsStore() = 0;
    virtual bool isStandaloneApplication() = 0;
    virtual bool isRenderingOffline() = 0;
    virtual bool padLoadInFlight() = 0; // a pad has a load pending or names a sound not cached yet
    virtual bool anyPadBusy() = 0;      // a pad has a load pending or its busy bit set
    virtual void cancelPendingStockKitLoad() = 0;
    // The project was changed by an edit (not by a load): a plug-in tells its host, whose
    // session then needs saving.
    virtual void projectEdited() {}

    // The processor's side of offline renders and real-time capture; null where there is
    // none (the exports then find the audio not ready).
    virtual IOfflineRenderHost* getOfflineRenderHost() { return nullptr; }
};
} // namespace ovra::project
