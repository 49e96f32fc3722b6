#pragma once

#include "dsp/CaptureBuffer.h"
#include "dsp/ImportConditioner.h"
#include "dsp/InputGainStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace ovra
{
// Where a finished live take goes: the sample cache implements it for the engine.
class ILiveTakeStore
{
public:
    virtual ~ILiveTakeStore() = default;

    // Conditions a take like an imported sound but without the analogue input stage (the take
    // has already passed it live). Must hold the same lock that every other conditioning run
    // of the store holds, so that no other run sees the skip switch; conditionAsLiveTake does
    // the work once the lock is held.
    virtual ConditionedSample conditionLiveTake(juce::AudioBuffer<float>& take, double rate) = 0;

    // Files a conditioned take as the pad's own sample ("pad:" and the pad number). True when
    // it was stored.
    virtual bool storePadRender(int pad, std::unique_ptr<juce::AudioBuffer<float>> buffer, double rate) = 0;
};

// One conditioning run of a live take: switches the input stage model off for this run only
// and restores the switch afterwards. The caller holds its conditioning lock.
ConditionedSample conditionAsLiveTake(ImportConditioner& conditioner, juce::AudioBuffer<float>& take,
                                      double rate);

// Records a new sound for one pad from an audio input: each input sample is scaled by the
// input and sample gains and passed through the model of the machine's analogue input stage;
// every block is measured; a recording starts at once (recordNow) or when the level reaches
// the threshold (armed), then begins with up to 30 ms of what came before the trigger. A
// take lasts at most 60 seconds, or less with a maximum length.
//
// Threads: processInputBlock runs on one input side at a time (the input device's thread or
// the engine's render) and is real-time safe. Everything else runs on the message thread.
// The capture state is the only value both sides change, always by compare-and-swap, and only
// the message thread writes idle back (with the length cleared first, so an idle capture
// always has length 0). The preparations re-allocate and may run only while no input side
// is inside processInputBlock.
class LiveSampler
{
public:
    // Input-stage switches, copied from the machine settings by the engine.
    using InputStageSwitches = InputStageModelSwitches;

    // A read-only view of one input block.
    struct InputBlock
    {
        int numChannels = 0;
        int numSamples = 0;
        const float* const* channels = nullptr;
    };

    static constexpr uint32_t firstChannelNoiseSeed = 12345;
    static constexpr uint32_t secondChannelNoiseSeed = 67890;
    static constexpr double captureSeconds = 60.0;
    static constexpr double preRollSeconds = 0.03;
    static constexpr int minimumScratchSamples = 8192;
    static constexpr double defaultRate = 44100.0;
    static constexpr int defaultBlockSize = 512;
    static constexpr int padCount = 32;

    LiveSampler();

    LiveSampler(const LiveSampler&) = delete;
    LiveSampler& operator=(const LiveSampler&) = delete;

    //==============================================================================
    // Preparation (message thread, no input side running).

    // For a device or a file source: 1 or 2 channels at the rate. Rates of 0 or less are
    // ignored. Sizes the 60-second capture, the block scratch and the pre-roll, all cleared.
    void prepare(int channels, double rate);

    // The engine's prepare: its block size and rate. Does nothing while sampling is active.
    void prepareForDevice(int blockSize, double rate);

    //==============================================================================
    // Starting and stopping (message thread).

    // Starts live sampling for the pad (clamped to 0..31). Takes effect only once prepared:
    // resets the input stage, disarms, empties the pre-roll, clears the maximum length.
    void beginSampling(int pad);

    // Ends live sampling; a recording or take in hand is dropped.
    void endSampling();

    //==============================================================================
    // Controls (message thread).
    void setInputStageSwitches(const InputStageSwitches& switches);
    InputStageSwitches getInputStageSwitches() const noexcept;
    void setTargetPad(int pad);
    void setInputGain(float gain);     // 0..10
    void setSampleGain(float gain);    // 0..2
    void setThreshold(float level);    // 0.001..16
    void setMaxSeconds(float seconds); // 0 = no limit but the capture, at most 60
    void setArmed(bool shouldArm);
    void recordNow();
    void stopRecording();
    void discardTake();

    bool isRecording() const noexcept;
    bool hasTake() const noexcept;
    bool isArmed() const noexcept { return mArmed.load(std::memory_order_relaxed); }
    float getLevel() const noexcept { return mLevel.load(std::memory_order_relaxed); }
    bool isActive() const noexcept { return mActive.load(std::memory_order_acquire); }
    bool isPrepared() const noexcept { return mPrepared; }
    int getTargetPad() const noexcept { return mTargetPad.load(std::memory_order_relaxed); }
    int getChannelCount() const noexcept { return mChannels; }
    double getRate() const noexcept { return mRate; }
    int getBlockSize() const noexcept { return mBlockSize; }
    int getPreRollSize() const noexcept { return mPreRollSize; }
    float getMaxSeconds() const noexcept { return mMaxSeconds.load(std::memory_order_relaxed); }
    float getThreshold() const noexcept { return mThreshold.load(std::memory_order_relaxed); }
    float getInputGain() const noexcept { return mInputGain.load(std::memory_order_relaxed); }
    float getSampleGain() const noexcept { return mSampleGain.load(std::memory_order_relaxed); }
    float getMaxSlewPerSample() const noexcept { return mMaxSlewPerSample; }
    int getRecordedLength() const noexcept { return mCapture.recordedLength.load(std::memory_order_acquire); }

    // The take as recorded so far (a copy); empty when nothing was recorded. Message thread.
    juce::AudioBuffer<float> copyRecorded() const { return mCapture.takeRecorded(); }

    //==============================================================================
    // Input side (real time: no allocation, no lock).

    // Processes one input block: gains, input stage, level, threshold, pre-roll and capture.
    // The processed signal is added to the monitor buffer's channels (as many as both have).
    void processInputBlock(const InputBlock& input, juce::AudioBuffer<float>& monitor);

    //==============================================================================
    // Committing (message thread).

    // Conditions the take and hands it to the store for the target pad. Returns the store's
    // answer; the capture is idle and empty afterwards whatever the outcome.
    bool commitLiveTake(ILiveTakeStore& store);

private:
    void preparePreRoll(double rate);
    void resetChannelStates();
    void flushPreRoll(int channelCount);
    void writePreRoll(int channelCount, int numSamples);
    void appendScratch(int channelCount, int numSamples);
    void finishIfFull();
    void dropTake();

    std::atomic<bool> mInputStageEnabled{true};
    std::atomic<bool> mSaturation{true};
    std::atomic<bool> mSlew{true};
    std::atomic<bool> mPreampNoise{true};
    std::atomic<bool> mHfDroop{true};
    std::atomic<bool> mPhaseInversion{false};
    std::array<InputStageChannelState, 2> mChannelStates{};
    float mMaxSlewPerSample = 0.0f;
    CaptureBuffer mCapture;
    juce::AudioBuffer<float> mScratch;
    int mChannels = 2;
    juce::AudioBuffer<float> mPreRoll;
    int mPreRollSize = 0;
    int mPreRollWrite = 0;
    int mPreRollFill = 0;
    std::atomic<bool> mActive{false};
    std::atomic<int> mTargetPad{0};
    std::atomic<float> mInputGain{1.0f};
    std::atomic<float> mSampleGain{1.0f};
    std::atomic<float> mLevel{0.0f};
    std::atomic<bool> mArmed{false};
    std::atomic<float> mThreshold{0.001f};
    std::atomic<float> mMaxSeconds{0.0f};
    double mRate = defaultRate;
    int mBlockSize = defaultBlockSize;
    bool mPrepared = false;
};
} // namespace ovra
