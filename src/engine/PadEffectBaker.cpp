#include "engine/PadEffectBaker.h"

#include "engine/PadRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovra
{
PadEffectBaker::PadEffectBaker(juce::AudioBuffer<float> input, double sampleRate, juce::ValueTree chainState,
                               Callback onDone, Settings settings)
    : mInput(std::move(input))
    , mSampleRate(sampleRate)
    , mChainState(std::move(chainState))
    , mSettings(settings)
    , mOnDone(std::move(onDone))
{
}

PadEffectBaker::~PadEffectBaker()
{
    stopTimer();
    mChain.releaseResources(false);
}

bool PadEffectBaker::hostedEffectsReady() const
{
    return mChain.allHostedEffectsReady();
}

void PadEffectBaker::processStretch(juce::AudioBuffer<float>& stretch, int numSamples,
                                    const EffectTransportInfo& transport)
{
    mChain.process(stretch, numSamples, 0, &transport);
}

void PadEffectBaker::start()
{
    if (mStarted)
        return;
    mStarted = true;

    if (mInput.getNumChannels() == 0 || mInput.getNumSamples() == 0)
    {
        // Nothing to bake: handed back as it is. A baker without a callback finishes too, so
        // that its owner can let go of it.
        mFinished = true;
        if (mOnDone)
            mOnDone(Result{mInput, false, {}});
        return;
    }

    mChain.setDocumentContext(mSettings.documentContext);
    mChain.setTree(mChainState);
    mChain.prepare(mSettings.blockSize, mSampleRate); // rebuilds the slots from the tree
    mChain.resetEffects();

    mMaxPolls = std::max(1, mSettings.waitTimeoutMs / std::max(1, mSettings.pollIntervalMs));

    if (hostedEffectsReady())
        bake(false);
    else
        startTimer(std::max(1, mSettings.pollIntervalMs));
}

void PadEffectBaker::timerCallback()
{
    ++mPollCount;
    const bool ready = hostedEffectsReady();
    if (!ready && mPollCount < mMaxPolls)
        return;
    stopTimer();
    bake(!ready);
}

void PadEffectBaker::bake(bool timedOut)
{
    if (mFinished)
        return;
    mFinished = true;
    stopTimer();

    const int n = mInput.getNumSamples();
    const double tailSamples = mSettings.maxTailSeconds * mSampleRate;
    int tailBudget = tailSamples > 0.0 ? static_cast<int>(std::min(tailSamples, 1.0e9)) : 0;
    const int block = std::max(1, mSettings.blockSize);
    // What the chain says of its tail, as the live render takes it: at most the longest tail a
    // pad's chain may ring.
    const int longestTail = static_cast<int>(PadRenderer::maxReportedTailSeconds * mSampleRate);
    const auto chainTail = [&] { return std::min(mChain.publishedTailSamples(), longestTail); };
    const auto chainGap = [&] { return std::min(mChain.publishedTailGapSamples(), longestTail); };

    Result result;
    result.timedOut = timedOut;
    for (const auto id : mChain.collectSlots())
        result.bakedEffectIds.push_back(static_cast<uint64_t>(id));

    // The input and room for the whole tail, allocated once.
    auto& work = result.audio;
    work.setSize(2, n + tailBudget);
    work.clear();
    if (!mInput.hasBeenCleared() && mInput.getNumChannels() > 0)
    {
        work.copyFrom(0, 0, mInput, 0, 0, n);
        work.copyFrom(1, 0, mInput, mInput.getNumChannels() > 1 ? 1 : 0, 0, n);
    }

    const double quartersPerSample = mSettings.tempo > 0.0 ? mSettings.tempo / (60.0 * mSampleRate) : 0.0;
    EffectTransportInfo transport{mSettings.tempo, mSettings.position, mSettings.playing};
    const auto runStretch = [&](int start, int length)
    {
        juce::AudioBuffer<float> stretch(work.getArrayOfWritePointers(), 2, start, length);
        processStretch(stretch, length, transport);
        transport.ppqPosition += length * quartersPerSample;
        return stretch.hasBeenCleared() ? 0.0f : stretch.getMagnitude(0, length);
    };

    for (int done = 0; done < n; done += block)
        runStretch(done, std::min(block, n - done));

    // The tail runs at least as long as the chain says its effects may ring (an echo seconds
    // after the sound, a hosted plug-in that tells no tail), and is not taken for ended by a
    // silence its effects may still sound after.
    if (tailBudget > 0 && chainTail() > tailBudget)
    {
        tailBudget = chainTail();
        work.setSize(2, n + tailBudget, true, true, false);
    }

    // The tail: rendered until it stays silent for the hold, or the budget is used up.
    const float silenceLevel = mSettings.silenceThresholdDb > -100.0
                                   ? static_cast<float>(std::pow(10.0, 0.05 * mSettings.silenceThresholdDb))
                                   : 0.0f;
    const int settingsHold = std::max(1, static_cast<int>(mSettings.silenceHoldMs * 0.001 * mSampleRate));
    int tail = 0;
    int lastLoud = 0;
    int silentRun = 0;
    while (tail < tailBudget)
    {
        const int length = std::min(block, tailBudget - tail);
        const float peak = runStretch(n + tail, length);
        tail += length;
        const int hold = std::max(settingsHold, chainGap());
        if (!(peak < 1.0e30f) || !(peak < silenceLevel))
        {
            lastLoud = tail;
            silentRun = 0;
        }
        else
        {
            silentRun += length;
            if (silentRun >= hold)
                break;
        }
    }

    // Cut off: the budget ran out while the tail still sounded (within the settings' hold).
    const bool cutOff = tailBudget > 0 && lastLoud > 0 && tail >= tailBudget && silentRun < settingsHold;
    const int keptTail = cutOff ? tailBudget : lastLoud;
    const int length = n + keptTail;

    if (cutOff)
    {
        // A tail that never died away is cut at the budget and faded linearly.
        const int fade = std::min(keptTail, static_cast<int>(mSettings.fadeOutMs * 0.001 * mSampleRate));
        for (int ch = 0; fade > 0 && ch < 2; ++ch)
        {
            float* samples = work.getWritePointer(ch, length - fade);
            for (int k = 0; k < fade; ++k)
                samples[k] *= 1.0f - static_cast<float>(k) / static_cast<float>(fade);
        }
    }

    // Shortened to what is kept; the spare tail room is given back.
    work.setSize(2, std::max(1, length), true, false, false);

    if (mOnDone)
        mOnDone(std::move(result));
}
} // namespace ovra
