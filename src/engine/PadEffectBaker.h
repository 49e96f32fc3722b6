#pragma once

#include "effects/DocumentContext.h"
#include "effects/EffectChain.h"
#include "effects/EffectTransportInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra
{
// Runs a finished offline render of a pad through a private copy of the pad's effect chain
// and renders the effects' tail, so that a resampled sample carries the pad's effects. The
// live chain is never touched: the baker builds its own chain, with its own effect
// instances, from a copy of the chain's tree. Hosted plug-in effects load asynchronously, so
// the baker first polls, for a bounded time, until every one of them is ready; then it
// bakes in one go and hands the result to its callback.
//
// Message thread only: construction, start, the polls, the bake, the callback and the
// destruction. The owner keeps the baker until it has finished and its callback returned,
// and never deletes it from inside that callback.
class PadEffectBaker : public juce::Timer
{
public:
    struct Settings
    {
        DocumentContext documentContext; // handed to hosted effects of the private chain
        double tempo = 120.0;            // bpm, for tempo-synced effects
        double position = 0.0;           // quarter notes at the first input sample
        bool playing = false;
        int blockSize = 512;               // largest block handed to the chain
        double silenceThresholdDb = -90.0; // -100 or lower: every tail block counts as loud
        float silenceHoldMs = 1000.0f;     // silence that ends the tail (longer when the chain's
                                           // effects may sound again after a longer silence)
        double maxTailSeconds = 8.0;       // longest tail rendered after the input (longer when
                                           // the chain's effects report a longer tail)
        float fadeOutMs = 500.0f;          // longest fade of a tail that is cut off
        int pollIntervalMs = 25;           // while waiting for hosted effects
        int waitTimeoutMs = 5000;          // longest wait for hosted effects
    };

    struct Result
    {
        juce::AudioBuffer<float> audio; // two channels: the input plus the kept tail
        bool timedOut = false;          // a hosted effect was still loading when the wait ended
        std::vector<uint64_t> bakedEffectIds;
    };

    using Callback = std::function<void(Result)>;

    PadEffectBaker(juce::AudioBuffer<float> input, double sampleRate, juce::ValueTree chainState,
                   Callback onDone, Settings settings);
    ~PadEffectBaker() override;

    PadEffectBaker(const PadEffectBaker&) = delete;
    PadEffectBaker& operator=(const PadEffectBaker&) = delete;

    // Builds and prepares the private chain, then bakes at once when every hosted effect is
    // ready, else starts polling. An empty input is handed back as it is, at once. A second
    // call does nothing.
    void start();

    // One poll: bakes once the hosted effects are ready or the polls are used up.
    void timerCallback() override;

    // The bake itself; a second call does nothing.
    void bake(bool timedOut);

    bool isStarted() const noexcept { return mStarted; }
    bool isFinished() const noexcept { return mFinished; }
    int getPollCount() const noexcept { return mPollCount; }
    int getMaxPolls() const noexcept { return mMaxPolls; }

protected:
    // Whether the private chain's hosted effects are all ready to process.
    virtual bool hostedEffectsReady() const;
    // Runs the private chain over the first numSamples samples of a stretch.
    virtual void processStretch(juce::AudioBuffer<float>& stretch, int numSamples,
                                const EffectTransportInfo& transport);

private:
    juce::AudioBuffer<float> mInput;
    double mSampleRate;
    juce::ValueTree mChainState;
    Settings mSettings;
    Callback mOnDone;
    EffectChain mChain;
    int mPollCount = 0;
    int mMaxPolls = 0;
    bool mStarted = false;
    bool mFinished = false;
};
} // namespace ovra
