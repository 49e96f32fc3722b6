#pragma once

#include "effects/Effect.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <vector>

namespace ovra
{
// A convolution reverb over the 18 stored rooms: pre-delay, convolution with the chosen
// response (cut to 0.5, 1.5 or 3 s, or whole), a damping low-pass and a low cut, mid/side
// width, then its own dry and wet levels. The convolution engine, which runs its own loader
// thread, is made in the first prepare; a changed room or size is handed to that loader from
// process, and the previous response sounds until the new one is installed.
class ReverbEffect final : public Effect
{
public:
    static constexpr int irParam = 0;
    static constexpr int predelayParam = 1;
    static constexpr int sizeParam = 2;
    static constexpr int dampingParam = 3;
    static constexpr int lowCutParam = 4;
    static constexpr int widthParam = 5;
    static constexpr int dryParam = 6;
    static constexpr int wetParam = 7;

    ReverbEffect();
    ~ReverbEffect() override;

    int getType() const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void clearBuffers() noexcept override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;
    void prepareForStateRestore() override;
    void loadState(const juce::ValueTree& effectNode) override;
    // The pre-delay and the response the last block played: how long the room rings.
    int getTailSamples() const noexcept override { return mTailSamples.load(std::memory_order_relaxed); }
    // The pre-delay: the silence before the room answers.
    int getTailGapSamples() const noexcept override { return mPredelaySamples.load(std::memory_order_relaxed); }

    int roomIndex() const noexcept;
    int sizeIndex() const noexcept;
    // The room and size whose response was last handed to the engine (-1 before any), and
    // how many responses were handed over so far.
    int loadedRoom() const noexcept { return mLoadedRoom; }
    int loadedSize() const noexcept { return mLoadedSize; }
    int responseLoads() const noexcept { return mLoads; }
    // The length of the response the convolution plays now (it takes a new one over from its
    // loading thread at a later block), 0 before any.
    int responseLengthInUse() const noexcept { return mEngine != nullptr ? mEngine->getCurrentIRSize() : 0; }
    // The number of samples the response is cut to for a size index at the current rate
    // (0: whole).
    size_t keptLength(int size) const noexcept;
    int getPredelayLength() const noexcept { return mLength; }

private:
    void loadResponse() noexcept;

    std::unique_ptr<juce::dsp::Convolution> mEngine;
    juce::dsp::ProcessSpec mSpec{ 44100.0, 512, 2 };
    bool mPrepared = false;
    int mLength = 0;
    std::vector<float> mLines[2];
    int mWrite[2] = {};
    juce::AudioBuffer<float> mDry;
    float mDamp[2] = {};
    float mLowCut[2] = {};
    int mLoadedRoom = -1;
    int mLoadedSize = -1;
    bool mRestorePending = false;
    int mLoads = 0;
    std::atomic<int> mTailSamples{ 0 };
    std::atomic<int> mPredelaySamples{ 0 };
};
} // namespace ovra
