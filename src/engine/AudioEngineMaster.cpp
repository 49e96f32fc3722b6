#include "engine/AudioEngine.h"

#include "engine/ClickSounds.h"
#include "model/PadMirrorField.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
// The second half of every block (audio thread): turntable deck and mixer, master strip and
// chain, metronome, preview, output stage, bus activity, meters around the master volume,
// capture, separate metronome, input monitor, polarity and load meter. Also the file step
// of the first half, and the engine's sampling and metronome operations.

bool AudioEngine::renderMasterSection(float* const* outputs, int numOutputs,
                                      const BlockContext& block) noexcept
{
    const int n = block.numSamples;
    if (n <= 0)
        return false;
    // At rest the outputs hold +0.0 only, and stay so while every step below finds nothing to
    // do; the steps after the last one that could make a sound are then left out.
    bool resting = block.resting;

    // The output view: the main pair (or the one channel there is).
    const int viewChannels = std::min(numOutputs, 2);
    float* const* view = outputs;
    const auto stage = mMaster.readStage();

    if (mMasterSideReset.load(std::memory_order_relaxed) &&
        mMasterSideReset.exchange(false, std::memory_order_acq_rel))
    {
        mMaster.resetStrip();
        mMaster.resetOutputStage(stage);
        mDeck.snapGate();
        resetMeters();
    }

    if (!block.offline && viewChannels > 0)
    {
        const int64_t deckRests = mDeck.restBlocks();
        mDeck.render(view, viewChannels, n, mDeckHost);
        resting = resting && mDeck.restBlocks() != deckRests;
    }

    // In a mix block the stored mix's master strip and chain stand in for the project's (with
    // no record for the mix: a neutral strip and no chain), stretch by stretch of the block.
    for (int i = 0; i < mBlock.stretchCount; ++i)
    {
        const auto& stretch = mBlock.stretches[static_cast<size_t>(i)];
        const int from = stretch.start;
        const int length = mBlock.stretchEnd(i) - from;
        if (length <= 0)
            continue;
        float* part[2] = {viewChannels > 0 ? view[0] + from : nullptr, viewChannels > 1 ? view[1] + from : nullptr};
        const MixOverlay* mix = stretch.mixBlock ? stretch.mix : nullptr;
        if (mix != nullptr)
            mMaster.applyStripSettings(true, mix->getStrip(MixOverlay::masterStrip).values.data(),
                                       mix->getSerial());
        else
            mMaster.applyStripSettings(stretch.mixBlock, nullptr, 0);
        mMaster.processStrip(part, viewChannels, length, mRenderer.getStripOrderCompressorFirst());
        // A neutral strip leaves the samples alone.
        resting = resting && mMaster.strip().isNeutral();

        EffectChain* chain =
            stretch.mixBlock ? (mix != nullptr ? mix->getMasterChain() : nullptr) : &mMaster.masterChain();
        if (chain != nullptr && viewChannels > 0)
        {
            // A view of the main pair; it keeps its channel pointers inside the object.
            juce::AudioBuffer<float> mainPair(part, viewChannels, length);
            // A chain with no active effect leaves the samples alone; the list it ran is the one
            // seen before and after (a replaced list waits for the render to leave the block).
            const auto* list = chain->getPublishedList();
            chain->process(mainPair, length, from, &mBlockTransport);
            resting = resting && list == chain->getPublishedList() && (list == nullptr || list->count == 0);
        }
    }

    // While a capture is armed, running or ringing out the click is kept out of it and added
    // afterwards.
    const int32_t captureState = mCaptureTap.getState();
    MasterStage::MetronomeBlock click;
    click.position = {block.position.isPlaying, block.position.ppqPosition, mBlockTransport.bpm,
                      block.position.timeSigNumerator, block.position.timeSigDenominator};
    click.sampleRate = block.rate;
    click.recording = mRecorder.isRecording();
    click.offline = block.offline;
    click.separate = captureState == CaptureTap::armed || captureState == CaptureTap::capturing ||
                     captureState == CaptureTap::ringingOut;
    mMaster.renderMetronome(view, viewChannels, n, click);
    resting = resting && !mMaster.clickVoice().renderedAny();

    if (!block.offline)
    {
        // A preview that neither played at the block's start nor started in it added nothing.
        const bool previewWasPlaying = mPreview.isPlaying();
        const int32_t previewStarts = mPreview.startCount();
        renderPreviewStep(view, viewChannels, n, false);
        resting = resting && !previewWasPlaying && mPreview.startCount() == previewStarts;
    }

    // The extra pairs' stages touch neither the main pair nor its stage.
    mMaster.updateBusActivity(mRenderer.getBusBits(), n, stage);
    mMaster.processExtraPairs(outputs, numOutputs, n, stage);

    // At rest the view holds +0.0 only up to the output stage. A pair at rest gives +0.0 back
    // for +0.0 and keeps its state; one that rings out plays what it rings (the block still
    // rests: the ringing is all it plays).
    // The master fader: the desk's, or in a mix block the stored mix's (unity without a record),
    // as loading the mix on the desk would set it; stretch by stretch when they differ.
    const float deskVolume = mMasterOutputGain.load(std::memory_order_relaxed);
    const auto volumeOf = [this, deskVolume](int i)
    {
        const auto& stretch = mBlock.stretches[static_cast<size_t>(i)];
        if (!stretch.mixBlock)
            return deskVolume;
        return stretch.mix != nullptr ? stretch.mix->getStrip(MixOverlay::masterStrip)[StripField::fader] : 1.0f;
    };
    const float volume = volumeOf(0);
    bool oneVolume = true;
    for (int i = 1; i < mBlock.stretchCount; ++i)
        oneVolume = oneVolume && volumeOf(i) == volume;
    if (oneVolume)
        renderMainPairStage(view, viewChannels, n, stage, volume, resting);
    else
    {
        renderMainPairStage(view, viewChannels, n, stage, 1.0f, false);
        for (int i = 0; i < mBlock.stretchCount; ++i)
        {
            const int from = mBlock.stretches[static_cast<size_t>(i)].start;
            for (int ch = 0; ch < viewChannels; ++ch)
                juce::FloatVectorOperations::multiply(view[ch] + from, volumeOf(i), mBlock.stretchEnd(i) - from);
        }
    }

    // A capture that is not running takes a stopped block without a change; one that runs or
    // rings out takes every block (the silent ones end its tail).
    if (const int32_t state = mCaptureTap.getState();
        !resting || state == CaptureTap::capturing || state == CaptureTap::ringingOut)
        mCaptureTap.writeBlock(view, viewChannels, n, block.position.isPlaying, stage.invert);

    mMaster.addSeparateMetronome(view, viewChannels, n, volume);
    mMonitorRing.mixMonitor(view, viewChannels, n);

    if (stage.invert)
        for (int ch = 0; ch < numOutputs; ++ch)
            juce::FloatVectorOperations::negate(outputs[ch], outputs[ch], n);

    if (resting)
        mMaster.updateLoad(n, block.rate, 0.0);
    else if (block.startMs > 0.0)
        mMaster.updateLoad(n, block.rate, juce::Time::getMillisecondCounterHiRes() - block.startMs);
    return resting;

    // The sidechain key buses exchange once per block, where the block begins (the render's
    // first steps end the previous block's keys and begin this one's).
}

bool AudioEngine::renderMainPairStage(float* const* view, int viewChannels, int n,
                                      const MasterStage::StageSwitches& stage, float volume, bool resting) noexcept
{
    bool mainPairSilent = false;
    if (stage.runs && viewChannels > 0)
        mainPairSilent = mMaster.processPair(0, view[0], viewChannels > 1 ? view[1] : nullptr, n, stage);
    // A view of +0.0 only raises no meter, and a finite volume keeps every sample +0.0.
    const bool viewSilent = resting && (!stage.runs || mainPairSilent || viewChannels <= 0);
    if (!viewSilent || !std::isfinite(volume))
    {
        mMaster.applyVolumeBetweenMeters(view, viewChannels, n, volume, mainPairSilent);
        return false;
    }
    return true;
}

void AudioEngine::renderFileSamplingStep(int numSamples) noexcept
{
    mFileSampler.renderFileStep(numSamples);
}

//==============================================================================
// Live and file sampling (message thread).

std::shared_ptr<const juce::AudioFormatManager> AudioEngine::makeSamplingFormats()
{
    // The same formats, in the same order, as the sample cache registers.
    auto formats = std::make_shared<juce::AudioFormatManager>();
    formats->registerBasicFormats();
#if JUCE_USE_MP3AUDIOFORMAT
    if (formats->findFormatForFileExtension("mp3") == nullptr)
        formats->registerFormat(new juce::MP3AudioFormat(), false);
#endif
    return formats;
}

bool AudioEngine::beginFileSampling(bool inputDeviceOpen)
{
    return mFileSampler.beginFileSampling(mPadManager.getSelectedPad(), inputDeviceOpen);
}

bool AudioEngine::commitLiveSample()
{
    return mTakeCommitter.commitLiveSample(mLiveSampler);
}

//==============================================================================
// Metronome (message thread).

void AudioEngine::applyMetronomeSettings(const juce::ValueTree& recorderNode)
{
    mMaster.setMetronome(MetronomeSettings::fromRecorderNode(recorderNode));
}

bool AudioEngine::setMetronomeSound(const juce::String& kind)
{
    return mMaster.changeClickSound(kind, getEngineRate());
}

juce::File AudioEngine::customMetronomeSoundFile()
{
    return clicks::customMetronomeSoundFile();
}

bool AudioEngine::writeCustomMetronomeSound(const juce::File& source)
{
    return clicks::writeCustomMetronomeSound(mMaster.clickFormats(), source);
}
} // namespace ovra
