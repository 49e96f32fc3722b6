#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "midi/MidiClockSender.h"
#include "midi/MidiRouter.h"
#include "midi/PluginBufferMidiOutputPort.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "model/Identifiers.h"
#include "processor/BlockMidiWriter.h"
#include "processor/HostValueCourier.h"
#include "processor/PluginProcessorMidiMappingPusher.h"
#include "processor/RenderLockTaking.h"
#include "processor/settings/SettingsStore.h"

#include <thread>

namespace ovra
{
//==============================================================================
void PluginProcessor::waitForOfflineRenderToEnd()
{
    if (!mOfflineRendering.load())
        return;
    mOfflineRenderAbort.store(true);
    while (mOfflineRendering.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void PluginProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    prepareAudioPath(sampleRate, maximumExpectedSamplesPerBlock);
    if (mHostValueCourier != nullptr && !mHostTelling.isLetGo())
        mHostValueCourier->start();
    // The host hears of a new latency on its own thread, with no lock of the processor held:
    // it may prepare the plug-in again from inside the notice.
    mHostTelling.tellWhatWaits();
}

void PluginProcessor::prepareAudioPath(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const std::scoped_lock prepareGuard(mPrepareLock);
    waitForOfflineRenderToEnd();
    // Live input that arrives while the audio path is prepared again is dropped (and counted).
    mSampling.handOver().pause();

    const int engineBlockSize = mRender.setRates(sampleRate, maximumExpectedSamplesPerBlock,
                                                 static_cast<double>(mEngine->getEngineSettings().machineRate));
    const double engineRate = mRender.engineRate();
    mEngine->prepareToPlay(engineRate, engineBlockSize);
    mRender.prepareBuffers(std::max(2, outputChannelCount()), getTotalNumOutputChannels(), engineBlockSize);

    // The router works in engine blocks: the device slots place their messages at the engine rate.
    mMidiRouter->prepare(engineBlockSize, engineRate);
    mMidiMappingPusher->push();
    mMidiOutputs->prepare(engineRate, engineBlockSize);

    mHostTelling.tellLatencyOfPrepare(mRender.latencySamples());

    pushOutputRoutingToEngine();
    mEngine->republishAllChains();
    refreshSongMixChains();
    prepareLiveInputConverter();
    mSampling.handOver().resume();

    if (mStockKit.firstPrepare([this] { return stockKitSettingAsks(); }))
        mActivityWake->raise();
}

void PluginProcessor::releaseResources()
{
    // The host may tear the instance down once it released it: nothing more goes to it.
    if (mHostValueCourier != nullptr)
        mHostValueCourier->stop();
    const std::scoped_lock prepareGuard(mPrepareLock);
    waitForOfflineRenderToEnd();
    mSampling.handOver().pause();
    mEngine->releaseResources();
    mMidiOutputs->release();
}

bool PluginProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto main = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.outputBuses[0];
    if (main != juce::AudioChannelSet::mono() && main != juce::AudioChannelSet::stereo())
        return false;
    bool earlierDisabled = false;
    for (int bus = 1; bus < layouts.outputBuses.size(); ++bus)
    {
        const auto& set = layouts.outputBuses.getReference(bus);
        if (set.isDisabled())
        {
            earlierDisabled = true;
            continue;
        }
        if (set != juce::AudioChannelSet::mono() && set != juce::AudioChannelSet::stereo())
            return false;
        if (bus >= 32 || earlierDisabled)
            return false;
    }
    return true;
}

//==============================================================================
// Audio thread.

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    // A block of no samples (a host flushing its parameters, a cycle split at its end) holds no
    // event: what waits to be sent keeps waiting for the next block.
    if (buffer.getNumSamples() <= 0)
    {
        midi.clear();
        return;
    }
    // A host that plays a passage again (a second export, a loop) hears it as it did the first
    // time: a play that starts with nothing sounding starts on the converter's grid afresh.
    if (!isStandalone())
        if (auto* head = getPlayHead(); head != nullptr && mHostPlayStart.startsAt(head->getPosition(), buffer.getNumSamples()))
            mRender.restartIfAtRest();
    mRender.renderInChunks(buffer, midi,
                           [this](float* const* channels, int numChannels, int numSamples, juce::MidiBuffer& chunkMidi)
                           { renderChunk(channels, numChannels, numSamples, chunkMidi); });
}

void PluginProcessor::renderChunk(float* const* channels, int numChannels, int numSamples,
                                  juce::MidiBuffer& midi) noexcept
{
    struct LockRelease
    {
        juce::SpinLock& lock;
        bool held;
        ~LockRelease()
        {
            if (held)
                lock.exit();
        }
    } const lock{mRenderLock, mRenderLock.tryEnter()};
    BlockMidiWriter writer(midi, mMidiOutputs->pluginBufferPort());

    if (!lock.held || isSuspended() || mRender.deviceRate() <= 0.0)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::clear(channels[ch], numSamples);
        return;
    }

    mRender.describeChunk(writer, numSamples);
    mSampling.deliver();
    mTransport.choose(*mEngine, isStandalone(), getPlayHead(), mRender.chunkOffset(), mRender.deviceRate());
    mRender.renderChunk(*mEngine, channels, numChannels, numSamples, midi);
}

//==============================================================================
// Message thread.

bool PluginProcessor::applyPendingPrepareNow()
{
    if (mOfflineRendering.load())
        return false;
    if (!mPreparePending.exchange(false) || mRender.deviceRate() <= 0.0)
        return false;

    suspendProcessing(true);
    takeRenderLockSpinning(mRenderLock);
    if (auto* port = getPluginBufferPort())
        port->sendAllNotesOff();
    // The host hears of a new latency after the render lock is given back (HostNotices).
    prepareAudioPath(mRender.deviceRate(), mRender.preparedBlockSize());
    mEngine->stopAllVoices();
    mRenderLock.exit();
    suspendProcessing(false);
    return true;
}

void PluginProcessor::setRestoringState(bool restoring)
{
    mHostTelling.setRestoring(restoring);
}

void PluginProcessor::beginOfflineRender()
{
    mOfflineRenderAbort.store(false);
    suspendProcessing(true);
    takeRenderLockSpinning(mRenderLock);
    mEngine->getInternalTransport().playing.store(false);
    mEngine->stopPreview();
    mEngine->stopAudition();
    mEngine->resetEffectChains(true);
    mEngine->setOfflineRender(true);
    mSampling.handOver().pause();
    mOfflineRendering.store(true);
    mRenderLock.exit();
}

void PluginProcessor::endOfflineRender()
{
    takeRenderLockSpinning(mRenderLock);
    mEngine->stopAllVoices();
    mEngine->resetEffectChains(false);
    mEngine->setOfflineRender(false);
    mRender.restart();
    mSampling.handOver().resume();
    mOfflineRendering.store(false);
    mRenderLock.exit();
    suspendProcessing(false);
}
} // namespace ovra
