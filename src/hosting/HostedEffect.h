#pragma once

#include "effects/DocumentContext.h"
#include "effects/Effect.h"
#include "effects/IHostedEffect.h"
#include "hosting/HostedPluginHolder.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
// A VST3 effect plug-in in an effect slot (type 22). To the chain it is one more effect: it is
// prepared, reset, run and saved like a built-in one, reports its latency and output level,
// and exposes up to 16 of the plug-in's parameters as its own, six of which the user can put on
// the faceplate's knobs.
//
// The plug-in is created asynchronously (after a trial run in a scanner child, see
// CreationTrials, through the holder every hosted plug-in shares) and reaches the audio thread
// only once it is prepared. Until then, and when
// it is not installed, blacklisted or failed, audio passes through unchanged and the slot's
// tree (description, parameter values and state text) is written back as it was read.
//
// Threads: loading, the creation callback, saving, knob assignment and setParameter on the
// message thread; process on the audio thread. Every call into the plug-in is guarded: an
// exception it throws is caught and the plug-in counts as failed.
class HostedEffect : public Effect,
                     public hosted::HostedPluginHolder,
                     public IHostedEffect
{
public:
    static constexpr int maxExposed = 16;
    static constexpr int knobCount = 6;
    static constexpr float meterFloorDb = meterFloor;

    HostedEffect();
    ~HostedEffect() override;

    int getType() const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void reset() override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;
    int getLatencySamples() const noexcept override { return HostedPluginHolder::getLatencySamples(); }
    float getMeterDb() const override { return mMeterDb.load(std::memory_order_relaxed); }
    // The tail the plug-in reports (taken on the message thread); unreportedTailSeconds when
    // it reports none, as many do whatever they hold.
    int getTailSamples() const noexcept override
    {
        const int reported = getReportedTailSamples();
        return reported > 0 ? reported : static_cast<int>(unreportedTailSeconds * getSampleRate());
    }
    static constexpr double unreportedTailSeconds = 2.0;

    void loadState(const juce::ValueTree& effectNode) override;
    void saveState(juce::ValueTree& effectNode) const override;
    // The live plug-in's state, or the stored state while there is no instance.
    juce::MemoryBlock getStateBlob() const override;
    void setStateBlob(const juce::MemoryBlock& blob) override;
    void setParameter(int index, float value) override;

    // IEditableHostedPlugin / IHostedEffect
    bool isLoaded() const noexcept override { return HostedPluginHolder::isLoaded(); }
    bool isLoading() const noexcept override { return HostedPluginHolder::isLoading(); }
    int32_t getPluginUid() const noexcept override { return mLoadedUid; }
    void setDocumentContext(const DocumentContext& context) noexcept override { mContext = context; }
    void setReadyCallback(std::function<void()> callback) override { mOnLoaded = std::move(callback); }
    const DocumentContext& getDocumentContext() const noexcept { return mContext; }

    // The load step of loadState: resolves the slot's plug-in and asks for an instance.
    void beginAsyncLoad(const juce::ValueTree& effectNode) { HostedPluginHolder::beginAsyncLoad(effectNode); }

    // The value of exposed parameter i: the plug-in's own value while loaded, else the stored
    // one; 0 outside the table.
    float getParameterValue(int index) const;

    // The six knob ids of a slot tree (`hostedKnobParams`, lines), cut or padded to six.
    static juce::StringArray readKnobParameterList(const juce::ValueTree& slot);
    // Writes six knob ids (cut or padded); all empty removes the property.
    static void writeKnobParameterList(juce::ValueTree& slot, const juce::StringArray& ids,
                                       juce::UndoManager* undoManager);

    // Screen state.
    bool isNotFound() const noexcept { return mNotFound; }
    bool hasNoAudioOutput() const noexcept { return mNoAudioOutput; }
    const juce::PluginDescription& getDescription() const noexcept { return mDescription; }
    int getExposedCount() const noexcept { return mExposedCount; }
    int getExposedIndex(int i) const noexcept;
    const EffectParamTable& getPluginParameterTable() const noexcept { return mPluginTable; }
    // What a knob may drive: the parameters the plug-in offers to the user (automatable and
    // writable; no meter, hidden or program-change parameter), in the plug-in's order.
    EffectParamTable getKnobChoices() const;

    // Makes plug-in slots of every chain hold a HostedEffect (see setHostedEffectMaker).
    static void installAsEffectMaker() noexcept;

private:
    bool adoptInstance(std::unique_ptr<juce::AudioPluginInstance>& instance) override;
    void applyKnobAssignment();

    // What the slot held when it was read, written back while no plug-in runs.
    juce::ValueTree mStoredParams;
    juce::var mStoredStateText;
    // The stored state is still the one the slot's text gave (no state was set since).
    bool mStateTextCurrent = false;
    int mMainInputChannels = 2;
    juce::MidiBuffer mEmptyMidi;
    EffectParamTable mPluginTable;
    std::vector<juce::AudioProcessorParameter*> mPluginParameters;
    std::vector<bool> mPluginEnabled;
    std::array<std::atomic<int>, maxExposed> mExposedIndex{};
    int mExposedCount = 0;
    std::array<int, maxExposed> mSyncedIndex{};
    std::array<std::atomic<float>, maxExposed> mLastSent{};
    juce::StringArray mKnobIds;
};
} // namespace ovra
