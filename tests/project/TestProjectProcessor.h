/*
 * Gives project capture and read code a processor to work against. The state getters hand out
 * members of one ProjectModel, so the code under test changes real trees and a real engine. Most
 * remaining steps only append their name to `calls`, whose order a test can compare afterwards,
 * while flags and values sit in public fields that a test sets beforehand or reads later. A few
 * methods do more than record: the output stage override, the recorder stop, the turntable values
 * and the time signature change what later calls see. Read results go to an attached document if
 * there is one, and otherwise to the fields here.
 */
#pragma once

#include "processor/settings/SettingsStore.h"
#include "project/IProjectProcessor.h"
#include "project/ProjectDocument.h"
#include "project/UnresolvedReceipts.h"
#include "../support/ProjectModel.h"

#include "model/HostParams.h"
#include "model/SequencerState.h"

#include <map>
#include <vector>

// The processor side of capture and read for tests: the real project model and engine of
// ProjectModel, with the steps of the processor's other parts (effects, hosted instruments,
// host slots, output stage, prepare) recorded in order or kept as plain values.
struct TestProjectProcessor : ovra::project::IProjectProcessor
{
    // The model and its engine are already built when this body runs. The engine and
    // lastPreparedRate get the same rate, so a test that needs them to differ sets
    // lastPreparedRate itself.
    explicit TestProjectProcessor(double engineRate = 26040.0)
    {
        model.engine.prepareToPlay(engineRate, 512);
        lastPreparedRate = engineRate;
        ovra::HostParams::ensure(model.root);
    }

    // Stores a sound of `samples` frames in the sample cache under `id` and names it on the pad.
    void giveSound(int pad, const juce::String& id, int samples = 100, int channels = 1, float value = 0.25f)
    {
        auto buffer = std::make_unique<juce::AudioBuffer<float>>(channels, samples);
        // Each channel gets its own level, so mixed-up channels can be told apart: with the
        // default value, channel 0 holds 0.25 and channel 1 holds 0.35.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill(buffer->getWritePointer(c), value + 0.1f * c, samples);
        // The sound is stored under the engine's current rate, so the engine must have been
        // prepared first, as the constructor does.
        cache().insertProcessed(id, buffer, model.engine.getEngineRate());
        // The null undo manager keeps this setup step out of any undo history.
        model.padTree(pad).setProperty(ovra::ids::sampleId, id, nullptr);
    }

    ovra::SampleCache& cache() { return model.engine.getSampleCache(); }
    // Compares whole strings, so "syncHostSlots" does not count "syncHostSlots(notify)", nor does
    // "pushMixState" count "pushMixState(now)".
    int count(const juce::String& step) const { return static_cast<int>(std::count(calls.begin(), calls.end(), step)); }

    // IProjectProcessor
    juce::ValueTree& getProjectState() override { return model.root; }
    ovra::PadManager& getPadManager() override { return model.pads; }
    ovra::SequencerState& getSequencerState() override { return model.sequencer; }
    ovra::SongState& getSongState() override { return model.songs; }
    ovra::MixPool& getStoredMixes() override { return model.mixes; }
    ovra::MixerGroups& getMixerGroups() override { return model.groups; }
    ovra::MasterStrip& getMasterStrip() override { return model.master; }
    ovra::EditHistory& getEditHistory() override { return model.history; }
    ovra::AudioEngine& getEngine() override { return model.engine; }

    // The machine's own value survives under an override. With outputStage true and an active
    // override of false this gives false, and true again once the override is lifted.
    bool getEffectiveOutputStageEnabled() override { return overrideActive ? overrideOutputStage : outputStage; }
    // Writes the machine value only, so during an override the effective value stays as it was.
    void setOutputStageEnabled(bool enabled) override { outputStage = enabled; }
    float getMasterMixGain() override { return masterMixGain; }
    void setMasterMixGain(float gain) override { masterMixGain = gain; }
    // The cast drops any fraction: 44100.5 would be reported as 44100.
    int getEngineRate() override { return static_cast<int>(model.engine.getEngineRate()); }
    int getSp1200Mode() override { return sp1200Mode; }
    int getTurntablePad() override { return turntablePad; }

    // Only the flag falls; appliedOverride and overrideOutputStage keep their last values, so a
    // test can still look at them after the restore.
    void restoreMachineOutputStage() override
    {
        calls.push_back("restoreMachineOutputStage");
        overrideActive = false;
    }
    // The settings are kept but not interpreted: the value in force is whatever the test put in
    // overrideOutputStage. A ValueTree is a handle to shared data, so later edits to that tree
    // also show in appliedOverride.
    void applyProjectOutputStageOverride(const juce::ValueTree& settings) override
    {
        calls.push_back("applyProjectOutputStageOverride");
        overrideActive = true;
        appliedOverride = settings;
    }

    double getLastPreparedRate() override { return lastPreparedRate; }
    void requestReprepare() override { calls.push_back("requestReprepare"); }
    void applyPendingPrepare() override { calls.push_back("applyPendingPrepare"); }

    void stopLiveSampling() override { calls.push_back("stopLiveSampling"); }
    bool isRecorderRecording() override { return recording; }
    // Recorded even when nothing was recording; afterwards isRecorderRecording() answers false.
    void stopRecorder() override
    {
        calls.push_back("stopRecorder");
        recording = false;
    }
    void advanceSampleCacheGeneration() override { calls.push_back("advanceSampleCacheGeneration"); }

    void captureHostedStates() override { calls.push_back("captureHostedStates"); }
    void detachAllChains() override { calls.push_back("detachAllChains"); }
    bool hasInstrumentController() override { return true; }
    // Pads are listed in call order with repeats kept, but apart from `calls`, so their order
    // relative to the other steps is not visible.
    void dropPadInstrument(int pad) override { droppedInstruments.push_back(pad); }
    void rebindAllChains() override { calls.push_back("rebindAllChains"); }
    void rebuildAllPadInstruments() override { calls.push_back("rebuildAllPadInstruments"); }
    // The id can only rise: asking for 7 and then 3 leaves 7.
    void raiseNextEffectInstanceId(int64_t atLeast) override { nextEffectInstanceId = std::max(nextEffectInstanceId, atLeast); }

    void beginStateRestore() override { calls.push_back("beginStateRestore"); }
    void endStateRestore() override { calls.push_back("endStateRestore"); }
    // Returns macroValues, which setMacroMap does not touch. A test fills macroValues for capture
    // and looks in macroMap for what was read.
    std::array<float, ovra::HostSlotMappingSnapshot::slotCount> macroMapSnapshot() override { return macroValues; }
    void setMacroMap(const ovra::HostSlotMappingSnapshot& map) override { macroMap = map; }
    // The argument is folded into the recorded name, so a test can tell a sync that notifies the
    // host from a silent one.
    void syncHostSlotsFromTargets(bool notifyHost) override
    {
        calls.push_back(notifyHost ? "syncHostSlots(notify)" : "syncHostSlots");
    }

    void pushOutputRoutingToEngine() override { calls.push_back("pushOutputRoutingToEngine"); }
    void applyProjectTempoToEngine() override { calls.push_back("applyProjectTempoToEngine"); }
    // The selected pad is copied out as well, so that getTurntablePad() agrees with the values
    // just applied.
    void applyTurntableToEngine(const ovra::project::TurntableMixerValues& values) override
    {
        turntable = values;
        turntablePad = values.selectedPad;
    }
    // Does the real work and leaves no entry in `calls`. The sequencer child is looked up on each
    // call, so a tree that replaced the earlier one is found. The ovra:: prefix is needed because
    // the plain name would find this member instead of the free function.
    void applyActiveSegmentTimeSignature() override
    {
        ovra::applyActiveSegmentTimeSignature(model.root.getChildWithName(ovra::ids::sequencer),
                                              model.engine.getInternalTransport());
    }
    void publishSequence() override { calls.push_back("publishSequence"); }
    void pushMixStateToEngine(bool immediate) override { calls.push_back(immediate ? "pushMixState(now)" : "pushMixState"); }
    void conformProjectToMachineMode() override { calls.push_back("conformProjectToMachineMode"); }

    bool holdsProjectSettings() override { return projectSettings; }
    void setHoldsProjectSettings(bool holds) override { projectSettings = holds; }
    ovra::project::HeldOriginals getHeldOriginals() override { return originals; }
    void setHeldOriginals(const ovra::project::HeldOriginals& o) override { originals = ovra::project::HeldOriginals(o); }

    // With a document attached, the receipts and the history are the document's, as in the
    // processor.
    std::shared_ptr<const ovra::project::UnresolvedReceipts> getUnresolvedReceipts() override
    {
        return document != nullptr ? document->unresolvedReceipts() : unresolved;
    }
    std::shared_ptr<const ovra::project::History> getHistory() override
    {
        return document != nullptr ? document->history() : history;
    }
    // The results land in one place only. With a document attached, the fields `unresolved`,
    // `keptReceipts` and `history` stay untouched, so a test must ask the document.
    void adoptReadResults(std::shared_ptr<const ovra::project::UnresolvedReceipts> receipts,
                          std::set<juce::String> kept, std::shared_ptr<const ovra::project::History> h) override
    {
        if (document != nullptr)
        {
            document->setUnresolvedReceipts(std::move(receipts), std::move(kept));
            document->replaceHistory(std::move(h));
            return;
        }
        unresolved = std::move(receipts);
        keptReceipts = std::move(kept);
        history = std::move(h);
    }
    // The history is not examined: the answer is 0 even for one that holds checkpoints.
    int countRestorableCheckpoints(const ovra::project::History&) override { return 0; }

    ovra::SettingsStore& getSettingsStore() override { return settings; }
    bool isStandaloneApplication() override { return standalone; }
    bool isRenderingOffline() override { return renderingOffline; }
    bool padLoadInFlight() override { return padLoading; }
    bool anyPadBusy() override { return padBusy; }
    void cancelPendingStockKitLoad() override { calls.push_back("cancelPendingStockKitLoad"); }

    // Declared first, so it is built before the other members and destroyed after them.
    ProjectModel model;
    // Step names in the order they were called. Tests match these strings exactly, so renaming one
    // here means changing the tests that expect it.
    std::vector<juce::String> calls;
    std::vector<int> droppedInstruments;
    bool outputStage = true;
    bool overrideActive = false;
    // Set by the test alone; no method here changes it.
    bool overrideOutputStage = false;
    juce::ValueTree appliedOverride;
    float masterMixGain = 1.0f;
    int sp1200Mode = 0;
    int turntablePad = 0;
    double lastPreparedRate = 0.0;
    bool recording = false;
    bool projectSettings = false;
    int64_t nextEffectInstanceId = 0;
    std::array<float, ovra::HostSlotMappingSnapshot::slotCount> macroValues{};
    ovra::HostSlotMappingSnapshot macroMap;
    ovra::project::TurntableMixerValues turntable;
    ovra::project::HeldOriginals originals;
    std::shared_ptr<const ovra::project::UnresolvedReceipts> unresolved;
    std::shared_ptr<const ovra::project::History> history;
    std::set<juce::String> keptReceipts;
    // Not owned. Whoever attaches a document must keep it alive for as long as this object may be
    // asked for receipts or history.
    ovra::project::ProjectDocument* document = nullptr;
    ovra::SettingsStore settings;
    bool standalone = true;
    bool renderingOffline = false;
    bool padLoading = false;
    bool padBusy = false;
};
