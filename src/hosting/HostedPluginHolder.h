#pragma once

#include "realtime/AudioThreadWake.h"

#include "hosting/HostContext.h"
#include "hosting/HostedChangeWatch.h"
#include "hosting/IEditableHostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace ovra::hosted
{
// The life of one hosted plug-in instance, as the hosted effect and the hosted instrument
// share it: the plug-in a stored node names is matched against the scanned plug-ins and
// created through the guarded asynchronous creation; the new instance is checked and laid
// out by the owner (adoptInstance), prepared when a block size is known, and only then
// published to the audio thread through a plain atomic pointer. The stored state, the
// latency, the status flags and every way the instance goes away (destruction, a plug-in
// that throws) live here too.
//
// Threads: loading, the creation result, the state and destruction on the message thread;
// preparing where the owner prepares (render stopped); the published pointer and the meter
// on the audio thread.
class HostedPluginHolder : public juce::AudioProcessorListener, public IEditableHostedPlugin
{
public:
    enum class Kind
    {
        effect,
        instrument
    };

    explicit HostedPluginHolder(Kind kind);
    ~HostedPluginHolder() override;

    HostedPluginHolder(const HostedPluginHolder&) = delete;
    HostedPluginHolder& operator=(const HostedPluginHolder&) = delete;

    // juce::AudioProcessorListener: the latency it reports, and what the plug-in says of its
    // settings (its editor's gestures, parameters and state), for the change watch.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int parameterIndex, float) override
    {
        mChangeWatch.parameterChanged(parameterIndex);
    }
    void audioProcessorChanged(juce::AudioProcessor* processor, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int parameterIndex) override
    {
        mChangeWatch.gestureBegan(parameterIndex);
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int parameterIndex) override
    {
        mChangeWatch.gestureEnded(parameterIndex);
    }

    // IEditableHostedPlugin
    bool hasInstance() const noexcept override { return mInstance != nullptr; }
    bool isLoaded() const noexcept override { return mPublished.load(std::memory_order_acquire) != nullptr; }
    juce::AudioPluginInstance* getInstanceIfLoaded() const noexcept override;
    int getLatencySamples() const noexcept override { return mLatency.load(std::memory_order_relaxed); }
    uint64_t getInstanceSerial() const noexcept override { return mInstance != nullptr ? mSerial : 0; }

    // The result of a creation request (public for tests that hand over their own instance):
    // the owner adopts it, it is prepared when a block size is known and then published.
    void onInstanceCreated(std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error);

    // The live plug-in's state when an instance exists, else the stored state.
    juce::MemoryBlock pluginState() const;

    // True while the holder lives; a creation request keeps a copy and drops a late result
    // once it reads false.
    std::shared_ptr<std::atomic<bool>> getLivenessFlag() const { return mAlive; }

    bool isLoading() const noexcept { return mLoading; }
    const juce::String& getErrorText() const noexcept { return mErrorText; }

    // Any thread: the tail the plug-in last reported, in samples at its rate (an endless tail
    // as maxReportedTailSeconds); 0 without an instance.
    int getReportedTailSamples() const noexcept { return mTailSamples.load(std::memory_order_relaxed); }
    // The longest tail taken from a plug-in's report.
    static constexpr double maxReportedTailSeconds = 30.0;

protected:
    // Resolves the plug-in an owner node names and asks for an instance (nothing happens when
    // the node names none; a plug-in that is not installed, or blacklisted, is "not found").
    void beginAsyncLoad(const juce::ValueTree& ownerNode);

    // Checks and lays out a new instance and takes it (through takeInstance). False leaves
    // the instance unpublished (the owner has set the flag that says why); an exception the
    // plug-in throws here counts as its failure.
    virtual bool adoptInstance(std::unique_ptr<juce::AudioPluginInstance>& instance) = 0;
    // The instance was dropped after the plug-in threw: pointers into it are forgotten.
    virtual void instanceDropped() {}

    // For adoptInstance: prepares a new instance at the holder's rate and block size when the
    // block size is known (may throw).
    void prepareNewInstance(juce::AudioPluginInstance& instance);
    // For adoptInstance: the new instance replaces the old one, reports its latency and is
    // listened to.
    void takeInstance(std::unique_ptr<juce::AudioPluginInstance> instance);

    // Prepares the owned instance again at the given rate and block size; false when the
    // plug-in threw (it is then dropped).
    bool prepareInstance(double sampleRate, int blockSize);
    // Resets the owned instance; a plug-in that throws is dropped.
    void resetInstance();
    // Hands the owned, prepared instance to the render, after one silent block the render does
    // not hear: the framework's VST3 host sizes what it passes a plug-in (the lists of channel
    // pointers) at its first process call, which then happens here and not on the audio thread.
    // Nothing is published when the plug-in throws (it is then dropped).
    void publish();
    // Drops the instance after the plug-in threw; the owner passes audio through or falls
    // silent.
    void failWithException(std::exception_ptr error);
    // Before the owned instance goes (destroyed, replaced or given up): its editors close.
    void announceInstanceEnd();
    // Hands the stored state to the owned instance, unless the framework's wrapper could not
    // read it safely (a state in its XML form that is too deep or crafted): then the plug-in
    // keeps its own defaults, and the log says why. The change watch is quiet meanwhile. May
    // throw what the plug-in throws.
    void restoreStoredState();
    // The owner's view of a report of the change watch (message thread); nothing by default.
    virtual void pluginChangedItsSettings(const ChangeWatch::Report& report) { (void)report; }

    // Message thread: asks the owned instance for its tail (after it was prepared, or after a
    // parameter changed); a plug-in that throws reports none.
    void takeReportedTail() noexcept;

    // Sizes the scratch buffer for the current channel count and block size, cleared.
    void sizeScratch();
    // Copies the scratch buffer's first `count` samples into every channel of the buffer,
    // channel by channel as far as the plug-in's main output reaches, its last channel after.
    void copyScratchInto(juce::AudioBuffer<float>& buffer, int channels, int count) const noexcept;
    // Audio thread: sets every sample of the first `channels` channels whose magnitude is not
    // below 1e30 (NaN included) to 0 and stores the peak of the rest in dB (floored at -120)
    // as the meter.
    void sanitiseAndMeter(juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept;

    static constexpr float meterFloor = -120.0f;

    const Kind mKind;
    // The stored description; for an effect, the scanned entry it was matched to once found.
    juce::PluginDescription mDescription;
    // The installed plug-in the description was matched to.
    juce::PluginDescription mResolved;
    int mLoadedUid = 0;
    juce::ValueTree mStoredPluginNode;
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    uint64_t mSerial = 0;
    WakingAtomic<juce::AudioPluginInstance*> mPublished{nullptr};
    juce::MemoryBlock mStoredState;
    std::atomic<float> mMeterDb{meterFloor};
    HostContext mContext;
    std::function<void()> mOnLoaded;
    std::shared_ptr<std::atomic<bool>> mAlive;
    bool mLoading = false;
    bool mNotFound = false;
    juce::String mErrorText;
    bool mNoAudioOutput = false;
    bool mPrepared = false;
    double mPluginSampleRate = 44100.0;
    double mPreparedSampleRate = 0.0;
    int mBlockSize = 0;
    std::atomic<int> mLatency{0};
    std::atomic<int> mTailSamples{0};
    juce::AudioBuffer<float> mScratch;
    int mScratchChannels = 2;
    int mMainOutputChannels = 2;
    // What the plug-in says of its settings; quiet while the host writes into it.
    ChangeWatch mChangeWatch;
};
} // namespace ovra::hosted
