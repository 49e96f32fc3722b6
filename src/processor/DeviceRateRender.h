#pragma once

#include "processor/conversion/RateConverter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ovra
{
class AudioEngine;
class BlockMidiWriter;

// The engine renders at the machine rate, the device plays at its own: this splits a device
// block into chunks of the prepared size, renders the engine's samples for a chunk (straight
// into the device's channels at a ratio of one, else into a buffer of its own whose output
// pairs the converter takes to the device rate) and places the engine's MIDI in the output.
// Prepared on the message thread (or the host's) while the audio thread is kept out; the rest
// is the audio thread's: no lock, no allocation, no wait.
class DeviceRateRender
{
public:
    // The rates and the largest device block; the engine's block size for them.
    int setRates(double deviceRate, int maximumBlock, double engineRate);
    // The converter and the buffers for the channels the callback serves (of the outputs in all).
    void prepareBuffers(int channels, int totalOutputs, int engineBlockSize);
    // The converter starts afresh (after an offline render): no output waits in it.
    void restart();
    // The converter starts afresh if nothing sounds in it: a play that begins here meets the
    // converter's grid where it always does, however long and in what blocks the device played
    // before. While anything still rings it goes on (a restart would cut it). Audio thread.
    void restartIfAtRest() noexcept;

    double deviceRate() const noexcept { return mDeviceRate; }
    int preparedBlockSize() const noexcept { return mPreparedBlockSize; }
    double engineRate() const noexcept { return mEngineRate; }
    int latencySamples() const { return mConverter.latencySamples(); }
    int converterMode() const { return mConverter.mode(); }
    // Where in the device block the chunk being rendered starts.
    int chunkOffset() const noexcept { return mChunkOffset; }

    // Splits the block into chunks no longer than the prepared size and has each rendered by
    // renderChunk(channels, numChannels, numSamples, midi); the MIDI each leaves is collected.
    template <typename RenderChunk>
    void renderInChunks(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, RenderChunk&& renderChunk) noexcept;

    // The MIDI of the chunk about to be rendered: its length, the output's ratio and the lead of
    // the engine over the output.
    void describeChunk(BlockMidiWriter& writer, int numSamples) const noexcept;
    // Renders the engine for the chunk into the device's channels.
    void renderChunk(AudioEngine& engine, float* const* channels, int numChannels, int numSamples,
                     juce::MidiBuffer& midi) noexcept;

private:
    // The chunk's events, from the device block's MIDI.
    void takeChunkMidi(const juce::MidiBuffer& midi, int offset, int length) noexcept;
    // The chunk's MIDI at the engine rate, within the engine samples rendered.
    void engineMidiFrom(const juce::MidiBuffer& midi, int engineSamples) noexcept;

    double mDeviceRate = 0.0;
    int mPreparedBlockSize = 0;
    double mEngineRate = 26040.0;
    RateConverter mConverter;
    // Samples the engine rendered and the converter put out since it was last prepared or
    // reset (audio thread): where the engine's MIDI lands in the output.
    int64_t mEngineSamplesRendered = 0;
    int64_t mOutputSamplesRendered = 0;
    juce::AudioBuffer<float> mRenderBuffer;
    // Channel pointer arrays for the chunk views, sized at prepare (views of many channels
    // would otherwise allocate on the audio thread).
    std::vector<float*> mChunkChannels;
    std::vector<float*> mRenderChannels;
    juce::MidiBuffer mEngineMidi;
    juce::MidiBuffer mChunkMidi;
    juce::MidiBuffer mCollectedMidi;
    int mChunkOffset = 0;
};

template <typename RenderChunk>
void DeviceRateRender::renderInChunks(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                      RenderChunk&& renderChunk) noexcept
{
    const int total = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    float* const* channels = buffer.getArrayOfWritePointers();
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
        takeChunkMidi(midi, offset, length);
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
} // namespace ovra
