#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "midi/MidiClockSender.h"
#include "midi/MidiRouter.h"
#include "midi/PluginBufferMidiOutputPort.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "model/Identifiers.h"
#include "model/MachineMode.h"
#include "processor/PluginProcessorMidiMappingPusher.h"
#include "processor/settings/SettingsStore.h"

#include <cmath>
#include <thread>

namespace ovra
{
namespace
{
constexpr int midiBufferBytes = 16384;
constexpr int midiEventOverhead = 8;
constexpr int engineBlockMargin = 64;

bool isUnityRatio(double ratio) noexcept
{
    return std::abs(ratio - 1.0) <= 1e-12;
}
} // namespace

// Made at the start of a chunk, acts when the chunk is left: the chunk's MIDI input has been
// consumed, and the plug-in output port writes what is due in the chunk (or, for a chunk
// that was not rendered, only the note-offs it carried) followed by its immediate messages.
class PluginProcessor::BlockMidiWriter
{
public:
    BlockMidiWriter(juce::MidiBuffer& midi, PluginBufferMidiOutputPort* port) noexcept
        : mMidi(midi)
        , mPort(port)
    {
    }

    ~BlockMidiWriter()
    {
        mMidi.clear();
        if (mPort == nullptr)
            return;
        if (rendered)
            mPort->renderBlock(mMidi, length, delay, ratio);
        else
            mPort->renderBlock(mMidi, 0, 0.0, 1.0);
        mPort->drainInto(mMidi);
    }

    BlockMidiWriter(const BlockMidiWriter&) = delete;
    BlockMidiWriter& operator=(const BlockMidiWriter&) = delete;

    bool rendered = false;
    double ratio = 1.0;
    int length = 0;
    double delay = 0.0; // output samples

private:
    juce::MidiBuffer& mMidi;
    PluginBufferMidiOutputPort* mPort;
};

//==============================================================================
void PluginProcessor::waitForOfflineRenderToEnd()
{
    if (!mOfflineRendering.load())
        return;
    mOfflineRenderAbort.store(true);
    while (mOfflineRendering.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void PluginProcessor::takeRenderLockSpinning()
{
    for (int attempt = 0; !mRenderLock.tryEnter(); ++attempt)
        if (attempt >= 20)
            std::this_thread::yield();
}

void PluginProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    prepareAudioPath(sampleRate, maximumExpectedSamplesPerBlock);
    // The host hears of a new latency on its own thread, with no lock of the processor held:
    // it may prepare the plug-in again from inside the notice.
    tellHostWhatWaits();
}

void PluginProcessor::prepareAudioPath(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const std::scoped_lock prepareGuard(mPrepareLock);
    waitForOfflineRenderToEnd();
    // Live input that arrives while the audio path is prepared again is dropped (and counted).
    mLiveInput.pause();

    mDeviceSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    mPreparedBlockSize = maximumExpectedSamplesPerBlock >= 2 ? maximumExpectedSamplesPerBlock : 1;
    mEngineSampleRate = static_cast<double>(mEngine->getEngineSettings().machineRate);

    const auto scaled = static_cast<int>(std::ceil(mPreparedBlockSize * mEngineSampleRate / mDeviceSampleRate));
    const int engineBlockSize = std::max(mPreparedBlockSize, scaled) + engineBlockMargin;
    mEngine->prepareToPlay(mEngineSampleRate, engineBlockSize);

    const int channels = std::max(2, outputChannelCount());
    mOutputConverter.setMode(RateConverter::HeldSinc);
    mOutputConverter.prepare(channels, mPreparedBlockSize, mEngineSampleRate, mDeviceSampleRate);
    mEngineSamplesRendered = 0;
    mOutputSamplesRendered = 0;
    if (mRenderBuffer.getNumChannels() != channels || mRenderBuffer.getNumSamples() != engineBlockSize)
        mRenderBuffer.setSize(channels, engineBlockSize, false, false, true);
    mRenderChannels.assign(static_cast<size_t>(channels), nullptr);
    for (int ch = 0; ch < channels; ++ch)
        mRenderChannels[static_cast<size_t>(ch)] = mRenderBuffer.getWritePointer(ch);
    // Grown only: the chunk loop fills it before every use.
    if (const auto needed = static_cast<size_t>(std::max(channels, getTotalNumOutputChannels()));
        mChunkChannels.size() < needed)
        mChunkChannels.assign(needed, nullptr);

    mEngineMidi.ensureSize(midiBufferBytes);
    mChunkMidi.ensureSize(midiBufferBytes);
    mCollectedMidi.ensureSize(midiBufferBytes);

    // The router works in engine blocks: the device slots place their messages at the engine rate.
    mMidiRouter->prepare(engineBlockSize, mEngineSampleRate);
    mMidiMappingPusher->push();
    if (mPluginBufferPort != nullptr)
    {
        mPluginBufferPort->sendAllNotesOff();
        mPluginBufferPort->prepare(mEngineSampleRate, engineBlockSize);
    }
    if (mDevicePort != nullptr)
    {
        mDevicePort->sendAllNotesOff();
        mDevicePort->prepare(mEngineSampleRate, engineBlockSize);
    }

    const int latency = mOutputConverter.latencySamples();
    if (mRestoringState && juce::MessageManager::existsAndIsCurrentThread())
        mPendingLatency = latency;
    else
        tellHostLatency(latency);

    pushOutputRoutingToEngine();
    mEngine->republishAllChains();
    refreshSongMixChains();
    prepareLiveInputConverter();
    mLiveInput.resume();

    if (!mFirstPrepareDone.exchange(true) && mStockKitDue.load()
        && (mStockKitForced.load() || static_cast<bool>(mSettingsStore->get(ids::loadStockSamplesOnStartup))))
    {
        mStockKitRequested.store(true);
        mActivityWake->raise();
    }
}

void PluginProcessor::releaseResources()
{
    const std::scoped_lock prepareGuard(mPrepareLock);
    waitForOfflineRenderToEnd();
    mLiveInput.pause();
    mEngine->releaseResources();
    if (mMidiClockSender != nullptr)
        mMidiClockSender->sendStopNow();
    if (mPluginBufferPort != nullptr)
    {
        mPluginBufferPort->sendAllNotesOff();
        mPluginBufferPort->reset();
    }
    if (mDevicePort != nullptr)
    {
        mDevicePort->sendAllNotesOff();
        mDevicePort->reset();
    }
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
    const int total = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    float* const* channels = buffer.getArrayOfWritePointers();

    // A block of no samples (a host flushing its parameters, a cycle split at its end) holds no
    // event: what waits to be sent keeps waiting for the next block.
    if (total <= 0)
    {
        midi.clear();
        return;
    }

    if (mPreparedBlockSize <= 0 || total <= mPreparedBlockSize)
    {
        mChunkOffset = 0;
        renderChunk(channels, numChannels, total, midi);
        return;
    }

    const int viewChannels = std::min(numChannels, static_cast<int>(mChunkChannels.size()));
    mCollectedMidi.clear();
    for (int offset = 0; offset < total; offset += mPreparedBlockSize)
    {
        const int length = std::min(mPreparedBlockSize, total - offset);
        for (int ch = 0; ch < viewChannels; ++ch)
            mChunkChannels[static_cast<size_t>(ch)] = channels[ch] + offset;
        mChunkMidi.clear();
        for (auto it = midi.findNextSamplePosition(offset); it != midi.cend(); ++it)
        {
            const auto event = *it;
            if (event.samplePosition >= offset + length)
                break;
            mChunkMidi.addEvent(event.data, event.numBytes, event.samplePosition - offset);
        }
        mChunkOffset = offset;
        renderChunk(mChunkChannels.data(), viewChannels, length, mChunkMidi);
        for (const auto event : mChunkMidi)
            if (event.samplePosition >= 0 && event.samplePosition < length)
                mCollectedMidi.addEvent(event.data, event.numBytes, event.samplePosition + offset);
    }
    // Channels no chunk view covered stay silent.
    for (int ch = viewChannels; ch < numChannels; ++ch)
        juce::FloatVectorOperations::clear(channels[ch], total);
    mChunkOffset = 0;
    // Copied rather than swapped, so that the collecting buffer keeps its prepared room.
    midi.clear();
    midi.addEvents(mCollectedMidi, 0, -1, 0);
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
    BlockMidiWriter writer(midi, mPluginBufferPort);

    if (!lock.held || isSuspended() || mDeviceSampleRate <= 0.0)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::clear(channels[ch], numSamples);
        return;
    }

    const double ratio = mEngineSampleRate / mDeviceSampleRate;
    const bool direct = isUnityRatio(ratio);
    writer.rendered = true;
    writer.length = numSamples;
    writer.ratio = mEngineSampleRate > 0.0 ? mDeviceSampleRate / mEngineSampleRate : 1.0;
    // Engine sample e of the stream leaves the converter at output sample e x ratio (plus its
    // delay): the engine renders ahead of the output by a varying lead, which the MIDI of this
    // block keeps.
    writer.delay = direct ? 0.0
                          : mOutputConverter.latencySamples() +
                                static_cast<double>(mEngineSamplesRendered) * writer.ratio -
                                static_cast<double>(mOutputSamplesRendered);

    deliverLiveInput();
    chooseTransport();

    if (direct)
    {
        mEngine->renderBlock(channels, numChannels, numSamples, midi);
        return;
    }

    const int renderChannels = std::min(numChannels, static_cast<int>(mRenderChannels.size()));
    const int engineSamples = std::clamp(static_cast<int>(std::ceil(ratio * numSamples)) -
                                             mOutputConverter.waitingSamples() + 8,
                                         0, mRenderBuffer.getNumSamples());

    mEngineMidi.clear();
    int bytes = 0;
    const int lastPosition = std::max(engineSamples, 1) - 1;
    for (const auto event : midi)
    {
        bytes += event.numBytes + midiEventOverhead;
        if (bytes > midiBufferBytes)
            break;
        const auto position = std::llround(event.samplePosition * mEngineSampleRate / mDeviceSampleRate);
        mEngineMidi.addEvent(event.data, event.numBytes,
                             static_cast<int>(std::clamp<long long>(position, 0, lastPosition)));
    }

    mEngine->renderBlock(mRenderChannels.data(), renderChannels, engineSamples, mEngineMidi);
    mEngineSamplesRendered += engineSamples;
    mOutputSamplesRendered += numSamples;

    const uint32_t pairs = mEngine->getOutputPairMask();
    uint64_t mask = 0;
    for (int k = 0; k < 32; ++k)
        if ((pairs >> k) & 1u)
            mask |= uint64_t{3} << (2 * k);
    mOutputConverter.process(mRenderChannels.data(), renderChannels, engineSamples, channels, renderChannels,
                             numSamples, numSamples, mask);
    for (int ch = renderChannels; ch < numChannels; ++ch)
        juce::FloatVectorOperations::clear(channels[ch], numSamples);
}

void PluginProcessor::chooseTransport() noexcept
{
    auto& internal = mEngine->getInternalTransport();
    const bool internalPlaying = internal.playing.load();

    if (isStandalone())
    {
        auto* clock = mEngine->getMidiClockTransport();
        if (!internalPlaying && mFollowExternalClock.load() && clock != nullptr)
            mEngine->setCurrentTransport(clock);
        else
            mEngine->setCurrentTransport(&internal);
        return;
    }

    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* playHead = getPlayHead())
        position = playHead->getPosition();

    double tempo = 0.0;
    if (position.hasValue())
        if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite(*bpm) && *bpm > 0.0)
            tempo = *bpm;
    mHostTempo.store(tempo, std::memory_order_relaxed);

    if (internalPlaying)
    {
        if (tempo > 0.0)
        {
            const double clamped = tempoRangeForMode(mEngine->getMachineMode()).clamp(tempo);
            if (!juce::approximatelyEqual(clamped, internal.bpm.load()))
                internal.bpm.store(clamped);
        }
        mEngine->setCurrentTransport(&internal);
        return;
    }

    if (position.hasValue())
    {
        auto info = *position;
        if (mChunkOffset > 0 && mDeviceSampleRate > 0.0)
        {
            const double seconds = mChunkOffset / mDeviceSampleRate;
            const auto bpm = info.getBpm();
            const auto ppq = info.getPpqPosition();
            if (bpm.hasValue() && ppq.hasValue())
                info.setPpqPosition(*ppq + *bpm / 60.0 * seconds);
            if (const auto samples = info.getTimeInSamples(); samples.hasValue())
                info.setTimeInSamples(*samples + mChunkOffset);
            if (const auto time = info.getTimeInSeconds(); time.hasValue())
                info.setTimeInSeconds(*time + seconds);
        }
        mEngine->updateHostTransport(info);
        return;
    }
    mEngine->setCurrentTransport(&internal);
}

//==============================================================================
// Message thread.

bool PluginProcessor::applyPendingPrepareNow()
{
    if (mOfflineRendering.load())
        return false;
    if (!mPreparePending.exchange(false) || mDeviceSampleRate <= 0.0)
        return false;

    suspendProcessing(true);
    takeRenderLockSpinning();
    if (mPluginBufferPort != nullptr)
        mPluginBufferPort->sendAllNotesOff();
    // The host hears of a new latency after the render lock is given back (HostNotices).
    prepareAudioPath(mDeviceSampleRate, mPreparedBlockSize);
    mEngine->stopAllVoices();
    mRenderLock.exit();
    suspendProcessing(false);
    return true;
}

void PluginProcessor::setRestoringState(bool restoring)
{
    mRestoringState = restoring;
    if (!restoring && mPendingLatency.has_value())
    {
        tellHostLatency(*mPendingLatency);
        mPendingLatency.reset();
        tellHostWhatWaits();
    }
}

void PluginProcessor::beginOfflineRender()
{
    mOfflineRenderAbort.store(false);
    suspendProcessing(true);
    takeRenderLockSpinning();
    mEngine->getInternalTransport().playing.store(false);
    mEngine->stopPreview();
    mEngine->stopAudition();
    mEngine->resetEffectChains(true);
    mEngine->setOfflineRender(true);
    mLiveInput.pause();
    mOfflineRendering.store(true);
    mRenderLock.exit();
}

void PluginProcessor::endOfflineRender()
{
    takeRenderLockSpinning();
    mEngine->stopAllVoices();
    mEngine->resetEffectChains(false);
    mEngine->setOfflineRender(false);
    mOutputConverter.reset();
    mEngineSamplesRendered = 0;
    mOutputSamplesRendered = 0;
    mLiveInput.resume();
    mOfflineRendering.store(false);
    mRenderLock.exit();
    suspendProcessing(false);
}
} // namespace ovra
