/*
 * Plays one instrument plug-in from queued MIDI and tells when the plug-in changes its own
 * settings. A new instance passes through adoptInstance, which checks it, lays out its buses,
 * restores the stored state and takes the first record; later reports are compared with that
 * record. On the audio thread queueMidi collects events until render hands them to the plug-in
 * found through `mPublished`, together with any reset or silence asked for through the atomic
 * flags. prepare sets the block size and the buffers that render relies on, so it must not run at
 * the same time as render.
 */
#include "hosting/HostedInstrument.h"

#include "effects/Effect.h"
#include "hosting/HostedBusLayout.h"
#include "hosting/HostedParameterTable.h"
#include "model/Identifiers.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
HostedInstrument::HostedInstrument()
    : HostedPluginHolder(Kind::instrument)
{
    // Reserved ahead, so that adding events on the audio thread needs no allocation while they
    // fit.
    mNoteQueue.ensureSize(midiBufferBytes);
    mControlBuffer.ensureSize(midiBufferBytes);
}

HostedInstrument::~HostedInstrument() = default;

//==============================================================================
void HostedInstrument::loadFromTree(const juce::ValueTree& padInstrument)
{
    // A node without the property leaves the stored state as it was.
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
    // An empty state, which a damaged text also leaves, is not given to the running plug-in. The
    // comparison spares it a restore of what it already holds.
    if (isLoaded() && padInstrument.hasProperty(ids::opaqueState) && mStoredState.getSize() > 0 &&
        pluginState() != mStoredState)
    {
        try
        {
            restoreStoredState();
        }
        catch (...)
        {
            failWithException(std::current_exception());
            return;
        }
        // The restored state becomes the record; otherwise the next report would count it as a
        // change the plug-in made.
        takeRecord();
    }
    if (isLoaded() || mLoading || mInstance != nullptr)
        return;
    beginAsyncLoad(padInstrument);
}

// The values carry no ids and are compared by position, which works because the order is fixed
// when adoptInstance builds the table.
std::vector<float> HostedInstrument::parameterValues() const
{
    // Only what the user can set: a plug-in's read-only outputs (meters) move by themselves.
    std::vector<float> values;
    values.reserve(mParameters.size());
    for (size_t i = 0; i < mParameters.size() && i < mParameterTable.size(); ++i)
        if (mParameters[i] != nullptr && mParameterTable[i].automatable)
            values.push_back(mParameters[i]->getValue());
    return values;
}

void HostedInstrument::takeRecord()
{
    mRecordedState = mInstance != nullptr ? pluginState().toBase64Encoding() : juce::String();
    mRecordedValues = parameterValues();
}

void HostedInstrument::pluginChangedItsSettings(const hosted::ChangeWatch::Report& report)
{
    // A gesture still open reports when it ends.
    if (!isLoaded() || mChangeWatch.isGestureOpen())
        return;
    const auto state = pluginState().toBase64Encoding();
    // A difference in either the state or the values is enough to report.
    if (state == mRecordedState && parameterValues() == mRecordedValues)
        return;
    // Stays empty when the report matches no parameter, and the step is then named after the
    // plug-in.
    juce::String name;
    for (size_t i = 0; i < mParameters.size() && i < mParameterTable.size(); ++i)
        if (mParameters[i] != nullptr && mParameters[i]->getParameterIndex() == report.parameterIndex)
            name = mParameterTable[i].name;
    // Kept before takeRecord overwrites it, as the callback needs the old state. The record is
    // renewed even with no callback set, so one change is not reported twice.
    const auto before = mRecordedState;
    takeRecord();
    if (mOnSettingsChanged)
        mOnSettingsChanged(name.isNotEmpty() ? "Set " + name : "Edit " + mDescription.name, before);
}

// On false the instance is not taken, and the flag set here gives statusText its reason.
bool HostedInstrument::adoptInstance(std::unique_ptr<juce::AudioPluginInstance>& instance)
{
    if (!instance->acceptsMidi())
    {
        mNoMidiInput = true;
        return false;
    }

    // Inputs (audio and sidechain) are never fed: all off, and one stereo output.
    hosted::applyInstrumentBusLayout(*instance);
    // Asked only after the layout has been applied, since that changes the buses.
    if (!hosted::hasUsableOutput(*instance))
    {
        mNoAudioOutput = true;
        return false;
    }

    // Everything read through `instance` has to come before takeInstance, which moves the pointer
    // away.
    prepareNewInstance(*instance);
    mMainOutputChannels = instance->getChannelCountOfBus(false, 0);
    // processBlock uses one buffer for input and output, so the larger count decides: 2 in and 6
    // out need 6 channels.
    mScratchChannels = std::max(instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    sizeScratch();

    takeInstance(std::move(instance));
    // Building the table selects the plug-in's current program again, which may reload it, so the
    // stored state is restored afterwards. takeRecord comes last because it reads both the table
    // and the state.
    hosted::buildParameterTable(*mInstance, enabledParameterCount, mParameterTable, mParameters, mParameterEnabled);
    if (mStoredState.getSize() > 0)
        restoreStoredState();
    takeRecord();
    mNotFound = false;
    return true;
}

// The order of the checks is the priority: a plug-in refused for its missing MIDI input says so
// even if a later condition holds too.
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

void HostedInstrument::resetPlugin()
{
    resetInstance();
    resetMeter();
}

//==============================================================================
void HostedInstrument::prepare(int blockSize, double sampleRate)
{
    // Kept even without an instance, so that one adopted later can be prepared with them.
    mBlockSize = blockSize;
    mPluginSampleRate = sampleRate;
    sizeScratch();
    mNoteQueue.ensureSize(midiBufferBytes);
    mControlBuffer.ensureSize(midiBufferBytes);

    // An instance that could not be prepared is not published here.
    if (mInstance == nullptr || blockSize <= 0 || !prepareInstance(sampleRate, blockSize))
        return;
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

// Events go in behind the control messages: at equal positions a MidiBuffer keeps the order of
// adding, so a note queued at sample 0 still sounds after the all notes off there. Events outside
// 0..numSamples-1 are dropped.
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

    // Loaded once, and the same pointer serves the whole call.
    auto* plugin = mPublished.load(std::memory_order_acquire);
    if (plugin == nullptr || mBlockSize < 1)
    {
        if (!buffer.hasBeenCleared())
            for (int ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::clear(buffer.getWritePointer(ch),
                                                   std::min(numSamples, buffer.getNumSamples()));
        // Old notes and requests are dropped, so a plug-in published later does not start with
        // them.
        mNoteQueue.clear();
        mResetRequest.store(false, std::memory_order_relaxed);
        mSilenceRequest.store(false, std::memory_order_relaxed);
        return;
    }

    // With 512 samples asked, a block size of 256 and a buffer of 480, 256 are rendered.
    const int n = std::min({numSamples, mBlockSize, buffer.getNumSamples()});
    const juce::ScopedNoDenormals noDenormals;

    juce::MidiBuffer* midi = &mNoteQueue;
    // The exchange reads and clears in one step, so a request is served once. Both flags are taken
    // here, and a reset therefore uses up a pending silence request as well.
    const bool reset = mResetRequest.exchange(false, std::memory_order_acq_rel);
    const bool silence = mSilenceRequest.exchange(false, std::memory_order_acq_rel);
    if (reset)
    {
        mControlBuffer.clear();
        for (int channel = 0; channel < 16; ++channel)
        {
            // The low four bits carry the channel: index 9 gives 0xB9, which is MIDI channel 10.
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
        // The pedal is lifted first, since a held pedal can keep notes sounding past all notes
        // off.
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
    // A plug-in with exactly two channels renders straight into the buffer, without a copy. The
    // channels are cleared first because processBlock takes their content as input.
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
        // Other layouts go through the scratch buffer, whose length limits the span as well.
        const int count = std::min(n, mScratch.getNumSamples());
        for (int ch = 0; ch < mScratchChannels; ++ch)
            juce::FloatVectorOperations::clear(mScratch.getWritePointer(ch), count);
        juce::AudioBuffer<float> view(mScratch.getArrayOfWritePointers(), mScratchChannels, count);
        plugin->processBlock(view, *midi);
        copyScratchInto(buffer, channels, count);
        written = channels;
    }

    sanitiseAndMeter(buffer, written, n);
    // Empties whichever buffer was passed, including events the plug-in may have written into it.
    // Without this, queued notes would play again in the next render.
    midi->clear();
}
} // namespace ovra
