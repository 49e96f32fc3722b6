#pragma once

#include "realtime/AudioThreadWake.h"

#include "effects/EffectParamDescriptor.h"
#include "effects/EffectTransportInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
// The base of every effect that can sit in an effect chain: the built-in effects and the
// hosted plug-in effect. It carries what they share: a table of float parameters with their
// current values, one linear smoother per parameter (0.02 s ramps), a small noise generator,
// and the way an effect's state is written into and read back from its `effectSlot` node.
//
// Threads: prepare, the state operations and setParameter run on the message thread;
// process, getLatencySamples and clearBuffers on the thread that runs the effect (the audio
// thread, or the owner's while nothing else runs it); requestClear on any thread. Parameter
// values and the wet share are atomics that the message thread writes and the audio thread
// reads once per block.
class Effect
{
public:
    static constexpr int maxParams = 16;
    static constexpr uint64_t defaultNoiseSeed = 0x1234567u;
    static constexpr uint32_t noiseStateBase = 0x9e3779b9u;
    static constexpr double smoothingSeconds = 0.02;
    // The largest state blob an `opaqueState` text may announce (64 MiB).
    static constexpr uint64_t maxStateBytes = 64ull * 1024 * 1024;

    Effect();
    virtual ~Effect();

    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // The effect's type number (EffectType).
    virtual int getType() const = 0;
    virtual bool usesSidechain() const { return false; }
    // False for a parameter that the effect's other settings make irrelevant, so that an
    // editor can disable its control.
    virtual bool isParameterEnabled(int index) const;

    // Stores rate and block size, snaps every smoother to its value with a ramp of
    // floor(rate * 0.02) samples and reseeds the noise generator. Overrides run this first.
    virtual void prepare(double sampleRate, int maxBlockSize);

    // Empties the effect's memory of what it was fed and of where it was: delay lines, filter,
    // detector and envelope states, oversamplers, the reverb's response, captured slices; LFOs
    // begin their cycle again, every smoother stands at its parameter's value and the noise
    // generator starts again from its seed. Afterwards the effect gives, for the same input,
    // what a freshly prepared effect with the same settings gives. Real-time safe: no
    // allocation, no lock, no wait. Called on the thread that runs process (or while nothing
    // runs it), never beside a process call. Every override runs the base's definition (the
    // smoothers and the noise generator) first.
    virtual void clearBuffers() noexcept = 0;
    // Any thread, real-time safe: the effect's memory is to be emptied before it next
    // processes. The chain carries a request out on the render (takeClearRequest, then
    // clearBuffers) before the effect's next block; the hosted plug-in answers it its own way.
    virtual void requestClear() noexcept { mClearRequested.store(true, std::memory_order_release); }
    // The same, once the effect's output has stayed silent for as long as its tail may hold a
    // silence (its chain's tail ended by itself): nothing it holds can sound any more. An effect
    // whose emptying waits for another thread (a hosted plug-in reset from a live render) may
    // then run as it is when its next block comes first; a built-in effect is emptied as always.
    virtual void requestClearAfterSilence() noexcept { requestClear(); }
    // The thread that runs process: true, once, when a request is pending.
    bool takeClearRequest() noexcept
    {
        return mClearRequested.load(std::memory_order_relaxed) &&
               mClearRequested.exchange(false, std::memory_order_acq_rel);
    }
    bool isClearRequested() const noexcept { return mClearRequested.load(std::memory_order_acquire); }
    // clearBuffers by the name the engine's resets use (message thread, the render stopped).
    void reset() noexcept { clearBuffers(); }

    // Audio thread: processes the first numSamples samples of the buffer in place.
    // transport may be null; sidechain is a mono signal of numSamples samples, or null.
    virtual void process(juce::AudioBuffer<float>& buffer, int numSamples,
                         const EffectTransportInfo* transport, const float* sidechain) noexcept = 0;

    virtual int getLatencySamples() const { return 0; }
    // Audio thread: how long the effect may still sound after its input has ended, in
    // samples, silent stretches within that time included (an echo that comes later than the
    // input's end, say); 0 when its output falls silent with its input. No lock, no call
    // that may block.
    virtual int getTailSamples() const noexcept { return 0; }
    // Audio thread: the longest silence within that tail, after which the effect may still
    // sound again (the gap before an echo); once its output has stayed silent this long,
    // nothing more comes. 0 when its output, once silent, stays silent. No lock, no call that
    // may block.
    virtual int getTailGapSamples() const noexcept { return 0; }
    virtual float getMeterDb() const { return -120.0f; }
    // Called by the chain on a newly created built-in effect just before prepare and the
    // loadState that restores it, so work that depends on the restored values waits for them.
    virtual void prepareForStateRestore() {}

    // Writes the parameter values into the node's `effectParams` child (replacing it) and
    // the state blob into its `opaqueState` property.
    virtual void saveState(juce::ValueTree& effectNode) const;
    // Reads `effectParams` (values clamped to each parameter's range, each followed by
    // setParameter; a value that is not a number is skipped) and hands a present
    // `opaqueState` to setStateBlob. A text that is not a well-formed encoding within
    // maxStateBytes is not decoded: the effect keeps its state and the next save writes the
    // text back as it was.
    virtual void loadState(const juce::ValueTree& effectNode);
    virtual juce::MemoryBlock getStateBlob() const { return {}; }
    virtual void setStateBlob(const juce::MemoryBlock& blob);
    // Called after a parameter value was written, for effects that forward parameters.
    virtual void setParameter(int index, float value);

    //==============================================================================
    // The parameter table, installed once by the factory (at most 16 are live). Every value
    // starts at its parameter's default.
    void setParameterTable(EffectParamTable table);
    const EffectParamTable& getParameterTable() const noexcept { return mParams; }
    int getParamCount() const noexcept { return mParamCount; }

    // The value set for a parameter (not the smoothed one); 0 outside the table.
    float getValue(int index) const noexcept;
    // Writes a parameter value as it is (callers clamp); then call setParameter. Ignored
    // outside the table.
    void setValue(int index, float value) noexcept;
    // The value of the first parameter with that id; 0 when none has it.
    float getValueById(const juce::String& id) const noexcept;

    // The wet share 0..1 the chain applies around process, from the slot's wetDry.
    float getMix() const noexcept { return mMix.load(std::memory_order_relaxed); }
    void setMix(float mix) noexcept { mMix.store(mix, std::memory_order_relaxed); }

    // Decodes the text MemoryBlock::toBase64Encoding writes, after checking its count (at
    // most maxStateBytes) and its length and alphabet; false, with nothing allocated for
    // the block, when the text is not such an encoding.
    static bool decodeStateText(const juce::String& text, juce::MemoryBlock& blob);

    // The slot's effectInstanceId: the effect's identity across edits.
    int64_t getInstanceId() const noexcept { return mInstanceId; }
    void setInstanceId(int64_t id) noexcept { mInstanceId = id; }

    double getSampleRate() const noexcept { return mSampleRate; }
    int getMaxBlockSize() const noexcept { return mMaxBlockSize; }

    // The noise generator's seed (replace before prepare or reset) and state.
    uint64_t getNoiseSeed() const noexcept { return mNoiseSeed; }
    void setNoiseSeed(uint64_t seed) noexcept { mNoiseSeed = seed; }
    uint32_t getNoiseState() const noexcept { return mNoiseState; }

protected:
    // Audio thread: gives every smoother its parameter's value as the new target.
    void updateSmoothingTargets() noexcept;
    // Audio thread: one xorshift32 step; a value in [-1, 1).
    float nextNoise() noexcept;

    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    Smoother& smoother(int index) noexcept { return mSmoothers[static_cast<size_t>(index)]; }

    // Restarts the noise generator from the seed: ((seed >> 32) ^ seed) | noiseStateBase.
    void reseedNoise() noexcept;

private:
    int firstIndexWithId(const juce::String& id) const noexcept;

    double mSampleRate = 44100.0;
    int32_t mMaxBlockSize = 0;
    WakingAtomic<float> mMix{1.0f};
    int64_t mInstanceId = 0;
    uint64_t mNoiseSeed = defaultNoiseSeed;
    uint32_t mNoiseState = noiseStateBase;
    int32_t mParamCount = 0;
    EffectParamTable mParams;
    std::array<WakingAtomic<float>, maxParams> mValues{};
    std::array<Smoother, maxParams> mSmoothers{};
    juce::String mUndecodedState; // a damaged `opaqueState` text, kept for the next save
    std::atomic<bool> mClearRequested{false};
};
} // namespace ovra
