#include "hosting/HostedInstrument.h"

#include "effects/Effect.h"
#include "hosting/GuardedCreation.h"
#include "hosting/HostedBusLayout.h"
#include "hosting/HostedParameterTable.h"
#include "hosting/HostedPluginDescription.h"
#include "model/Identifiers.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr float nonFiniteLimit = 1.0e30f;
} // namespace

HostedInstrument::HostedInstrument()
    : mAlive(std::make_shared<std::atomic<bool>>(true))
{
    mNoteQueue.ensureSize(midiBufferBytes);
    mControlBuffer.ensureSize(midiBufferBytes);
}

HostedInstrument::~HostedInstrument()
{
    mAlive->store(false);
    mPublished.store(nullptr, std::memory_order_release);
    mParameters.clear();
    if (mInstance != nullptr)
    {
        mInstance->removeListener(this);
        try
        {
            if (mPrepared)
                mInstance->releaseResources();
            mInstance.reset();
        }
        catch (...)
        {
            mInstance.release(); // a plug-in that throws while going away is left alone
        }
    }
}

juce::AudioPluginInstance* HostedInstrument::getInstanceIfLoaded() const noexcept
{
    return isLoaded() ? mInstance.get() : nullptr;
}

void HostedInstrument::audioProcessorChanged(juce::AudioProcessor* processor, const ChangeDetails& details)
{
    if (details.latencyChanged && processor != nullptr)
        mLatency.store(processor->getLatencySamples(), std::memory_order_relaxed);
}

//==============================================================================
void HostedInstrument::loadFromTree(const juce::ValueTree& padInstrument)
{
    if (padInstrument.hasProperty(ids::opaqueState))
    {
        // The count a text announces is checked before anything is allocated; a damaged text
        // starts the plug-in from its own defaults and stays in the tree as it was.
        juce::MemoryBlock decoded;
        // Moved, not copied: copying an empty block hands memcpy a null source.
        if (Effect::decodeStateText(padInstrument.getProperty(ids::opaqueState).toString(), decoded))
            mStoredState = std::move(decoded);
        else
            mStoredState.reset();
    }
    if (isLoaded() || mLoading || mInstance != nullptr)
        return;
    beginAsyncLoad(padInstrument);
}

void HostedInstrument::beginAsyncLoad(const juce::ValueTree& padInstrument)
{
    if (!hosted::readStoredPlugin(padInstrument, mStoredPluginNode, mDescription, mLoadedUid))
        return;

    mNotFound = false;
    mErrorText.clear();
    mNoAudioOutput = false;
    juce::PluginDescription found;
    if (!hosted::resolveInstalledDescription(mContext, mDescription, found))
    {
        mNotFound = true;
        return;
    }
    // The pad host compares the stored description with the pad's tree, so the found entry
    // only names what is created.
    mResolved = found;
    mLoading = true;
    hosted::createInstanceAsyncGuarded(
        mContext, mResolved, mSampleRate, mBlockSize, true, mStoredState, mAlive,
        [this](std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
        { onInstanceCreated(std::move(instance), error); });
}

void HostedInstrument::onInstanceCreated(std::unique_ptr<juce::AudioPluginInstance> instance,
                                         const juce::String& error)
{
    mLoading = false;
    if (isLoaded())
        return; // the new instance is deleted with the pointer

    mNotFound = false;
    mNoAudioOutput = false;
    mErrorText.clear();
    if (instance == nullptr)
    {
        mNotFound = true;
        mErrorText = hosted::describeLoadFailure(mDescription, error);
        return;
    }
    try
    {
        if (!instance->acceptsMidi())
        {
            mNoMidiInput = true;
            return;
        }

        // Inputs (audio and sidechain) are never fed: all off, and one stereo output.
        hosted::applyInstrumentBusLayout(*instance);
        if (!hosted::hasUsableOutput(*instance))
        {
            mNoAudioOutput = true;
            return;
        }

        if (mBlockSize >= 1)
        {
            instance->setRateAndBufferSizeDetails(mSampleRate, mBlockSize);
            instance->prepareToPlay(mSampleRate, mBlockSize);
            mPrepared = true;
            mPreparedSampleRate = mSampleRate;
        }

        mMainOutputChannels = instance->getChannelCountOfBus(false, 0);
        mScratchChannels =
            std::max(instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
        mScratch.setSize(mScratchChannels, std::max(1, mBlockSize));
        mScratch.clear();

        if (mInstance != nullptr)
            mInstance->removeListener(this);
        mInstance = std::move(instance);
        mLatency.store(mInstance->getLatencySamples(), std::memory_order_relaxed);
        mInstance->addListener(this);
        hosted::buildParameterTable(*mInstance, enabledParameterCount, mParameterTable, mParameters,
                                    mParameterEnabled);
        if (mStoredState.getSize() > 0)
            mInstance->setStateInformation(mStoredState.getData(), static_cast<int>(mStoredState.getSize()));
        mNotFound = false;
    }
    catch (...)
    {
        hosted::abandonInstance(instance, this);
        failWithException(std::current_exception());
        return;
    }

    if (mBlockSize >= 1)
        publish();
}

void HostedInstrument::failWithException(std::exception_ptr error)
{
    const bool wasPublished = mPublished.exchange(nullptr, std::memory_order_acq_rel) != nullptr;
    mErrorText = hosted::describeLoadFailure(mDescription, hosted::describeException(error));
    mNotFound = true;
    mParameters.clear();
    if (wasPublished && mInstance != nullptr)
    {
        // A render may still be inside it: it is kept, unused, rather than freed under it.
        mInstance->removeListener(this);
        (void) mInstance.release();
    }
    hosted::abandonInstance(mInstance, this);
    mPrepared = false;
}

void HostedInstrument::publish()
{
    mPublished.store(mInstance.get(), std::memory_order_release);
    if (mOnLoaded)
        mOnLoaded();
}

juce::String HostedInstrument::statusText() const
{
    if (isLoaded())
        return {};
    if (mLoading)
        return "loading";
    if (mNoMidiInput)
        return "no MIDI input";
    if (mNoAudioOutput)
        return "no audio output";
    if (mErrorText.isNotEmpty())
        return "failed to load";
    if (mNotFound)
        return "plugin not found";
    return "not ready";
}

juce::MemoryBlock HostedInstrument::getStateBlob() const
{
    if (mInstance != nullptr)
    {
        try
        {
            juce::MemoryBlock state;
            mInstance->getStateInformation(state);
            return state;
        }
        catch (...)
        {
            return mStoredState;
        }
    }
    return mStoredState;
}

void HostedInstrument::resetPlugin()
{
    if (mInstance != nullptr)
    {
        try
        {
            mInstance->reset();
        }
        catch (...)
        {
            failWithException(std::current_exception());
        }
    }
    resetMeter();
}

//==============================================================================
void HostedInstrument::prepare(int blockSize, double sampleRate)
{
    mBlockSize = blockSize;
    mSampleRate = sampleRate;
    mScratch.setSize(mScratchChannels, std::max(1, blockSize));
    mScratch.clear();
    mNoteQueue.ensureSize(midiBufferBytes);
    mControlBuffer.ensureSize(midiBufferBytes);

    if (mInstance == nullptr || blockSize <= 0)
        return;
    try
    {
        if (mPrepared)
            mInstance->releaseResources();
        mInstance->setRateAndBufferSizeDetails(sampleRate, blockSize);
        mInstance->prepareToPlay(sampleRate, blockSize);
    }
    catch (...)
    {
        failWithException(std::current_exception());
        return;
    }
    mPrepared = true;
    mPreparedSampleRate = sampleRate;
    mLatency.store(mInstance->getLatencySamples(), std::memory_order_relaxed);
    resetMeter();
    if (!isLoaded())
        publish();
}

//==============================================================================
void HostedInstrument::queueMidi(uint8_t status, uint8_t data1, uint8_t data2, int samplePosition) noexcept
{
    const uint8_t bytes[3] = {status, data1, data2};
    mNoteQueue.addEvent(bytes, 3, samplePosition);
}

void HostedInstrument::appendQueuedEvents(int numSamples) noexcept
{
    for (const auto event : mNoteQueue)
        if (event.samplePosition >= 0 && event.samplePosition < numSamples)
            mControlBuffer.addEvent(event.data, event.numBytes, event.samplePosition);
    mNoteQueue.clear();
}

void HostedInstrument::render(juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int channels = buffer.getNumChannels();
    if (numSamples < 1 || channels < 1)
        return;

    auto* plugin = mPublished.load(std::memory_order_acquire);
    if (plugin == nullptr || mBlockSize < 1)
    {
        if (!buffer.hasBeenCleared())
            for (int ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::clear(buffer.getWritePointer(ch),
                                                   std::min(numSamples, buffer.getNumSamples()));
        mNoteQueue.clear();
        mResetRequest.store(false, std::memory_order_relaxed);
        mSilenceRequest.store(false, std::memory_order_relaxed);
        return;
    }

    const int n = std::min({numSamples, mBlockSize, buffer.getNumSamples()});
    const juce::ScopedNoDenormals noDenormals;

    juce::MidiBuffer* midi = &mNoteQueue;
    const bool reset = mResetRequest.exchange(false, std::memory_order_acq_rel);
    const bool silence = mSilenceRequest.exchange(false, std::memory_order_acq_rel);
    if (reset)
    {
        mControlBuffer.clear();
        for (int channel = 0; channel < 16; ++channel)
        {
            const uint8_t allNotesOff[3] = {static_cast<uint8_t>(0xB0 | channel), 123, 0};
            mControlBuffer.addEvent(allNotesOff, 3, 0);
        }
        appendQueuedEvents(n);
        plugin->reset();
        midi = &mControlBuffer;
    }
    else if (silence)
    {
        mControlBuffer.clear();
        const uint8_t sustainOff[3] = {0xB0, 64, 0};
        const uint8_t allNotesOff[3] = {0xB0, 123, 0};
        const uint8_t allSoundOff[3] = {0xB0, 120, 0};
        mControlBuffer.addEvent(sustainOff, 3, 0);
        mControlBuffer.addEvent(allNotesOff, 3, 0);
        mControlBuffer.addEvent(allSoundOff, 3, 0);
        appendQueuedEvents(n);
        midi = &mControlBuffer;
    }

    int written = 0;
    if (mScratchChannels == 2 && mMainOutputChannels == 2 && channels >= 2)
    {
        float* pointers[2] = {buffer.getWritePointer(0), buffer.getWritePointer(1)};
        juce::FloatVectorOperations::clear(pointers[0], n);
        juce::FloatVectorOperations::clear(pointers[1], n);
        juce::AudioBuffer<float> view(pointers, 2, n);
        plugin->processBlock(view, *midi);
        written = 2;
    }
    else
    {
        const int count = std::min(n, mScratch.getNumSamples());
        for (int ch = 0; ch < mScratchChannels; ++ch)
            juce::FloatVectorOperations::clear(mScratch.getWritePointer(ch), count);
        juce::AudioBuffer<float> view(mScratch.getArrayOfWritePointers(), mScratchChannels, count);
        plugin->processBlock(view, *midi);
        const int sourceMax = std::max(1, std::min(mMainOutputChannels, mScratchChannels)) - 1;
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::copy(buffer.getWritePointer(ch),
                                              mScratch.getReadPointer(std::min(ch, sourceMax)), count);
        written = channels;
    }

    float peak = 0.0f;
    for (int ch = 0; ch < written; ++ch)
    {
        float* samples = buffer.getWritePointer(ch);
        for (int i = 0; i < n; ++i)
        {
            const float magnitude = std::abs(samples[i]);
            // Also true for NaN: the comparison fails, so the sample is replaced.
            if (!(magnitude < nonFiniteLimit))
                samples[i] = 0.0f;
            else
                peak = std::max(peak, magnitude);
        }
    }

    midi->clear();
    float meter = peak > 0.0f ? std::max(meterFloorDb, 20.0f * std::log10(peak)) : meterFloorDb;
    if (!(std::abs(meter) < 200.0f))
        meter = meterFloorDb;
    mMeterDb.store(meter, std::memory_order_relaxed);
}
} // namespace ovra
