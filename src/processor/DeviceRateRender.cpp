/*
 * Carries audio and MIDI between the device's rate and the engine's. The rates must be set before
 * the buffers are prepared, since the converter is prepared from them. For each chunk,
 * describeChunk has to run before renderChunk: it reads the two sample counters that renderChunk
 * then advances. At a ratio of one the converter, the counters and the engine MIDI buffer are all
 * bypassed.
 */
#include "processor/DeviceRateRender.h"

#include "engine/AudioEngine.h"
#include "processor/BlockMidiWriter.h"

#include <cmath>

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

int DeviceRateRender::setRates(double deviceRate, int maximumBlock, double engineRate)
{
    mDeviceRate = deviceRate > 0.0 ? deviceRate : 44100.0;
    mPreparedBlockSize = maximumBlock >= 2 ? maximumBlock : 1;
    mEngineRate = engineRate;
    const auto scaled = static_cast<int>(std::ceil(mPreparedBlockSize * mEngineRate / mDeviceRate));
    // The block covers both paths: the direct one renders the device's block size, the converted
    // one the scaled size. For 512 samples at 44100 and an engine at 26040, the scaled size is
    // 303, so the result is 512 + 64 = 576.
    return std::max(mPreparedBlockSize, scaled) + engineBlockMargin;
}

void DeviceRateRender::prepareBuffers(int channels, int totalOutputs, int engineBlockSize)
{
    mConverter.setMode(RateConverter::HeldSinc);
    mConverter.prepare(channels, mPreparedBlockSize, mEngineRate, mDeviceRate);
    mEngineSamplesRendered = 0;
    mOutputSamplesRendered = 0;
    if (mRenderBuffer.getNumChannels() != channels || mRenderBuffer.getNumSamples() != engineBlockSize)
        mRenderBuffer.setSize(channels, engineBlockSize, false, false, true);
    // Pointers are taken after any resize, because setSize may move the channel data.
    mRenderChannels.assign(static_cast<size_t>(channels), nullptr);
    for (int ch = 0; ch < channels; ++ch)
        mRenderChannels[static_cast<size_t>(ch)] = mRenderBuffer.getWritePointer(ch);
    // Grown only: the chunk loop fills it before every use.
    if (const auto needed = static_cast<size_t>(std::max(channels, totalOutputs)); mChunkChannels.size() < needed)
        mChunkChannels.assign(needed, nullptr);

    mEngineMidi.ensureSize(midiBufferBytes);
    mChunkMidi.ensureSize(midiBufferBytes);
    mCollectedMidi.ensureSize(midiBufferBytes);
}

void DeviceRateRender::restart()
{
    mConverter.reset();
    mEngineSamplesRendered = 0;
    mOutputSamplesRendered = 0;
}

void DeviceRateRender::restartIfAtRest() noexcept
{
    if (mDeviceRate > 0.0 && !isUnityRatio(mEngineRate / mDeviceRate) && mConverter.isAtRest())
        restart();
}

void DeviceRateRender::takeChunkMidi(const juce::MidiBuffer& midi, int offset, int length) noexcept
{
    mChunkMidi.clear();
    // The range is half open: with offset 512 and length 512, an event at 600 enters at 88 and one
    // at 1024 is left to the next chunk.
    for (auto it = midi.findNextSamplePosition(offset); it != midi.cend(); ++it)
    {
        const auto event = *it;
        if (event.samplePosition >= offset + length)
            break;
        mChunkMidi.addEvent(event.data, event.numBytes, event.samplePosition - offset);
    }
}

void DeviceRateRender::describeChunk(BlockMidiWriter& writer, int numSamples) const noexcept
{
    const bool direct = isUnityRatio(mEngineRate / mDeviceRate);
    writer.rendered = true;
    writer.length = numSamples;
    writer.ratio = mEngineRate > 0.0 ? mDeviceRate / mEngineRate : 1.0;
    // Engine sample e of the stream leaves the converter at output sample e x ratio (plus its
    // delay): the engine renders ahead of the output by a varying lead, which the MIDI of this
    // block keeps.
    writer.delay = direct ? 0.0
                          : mConverter.latencySamples() + static_cast<double>(mEngineSamplesRendered) * writer.ratio -
                                static_cast<double>(mOutputSamplesRendered);
}

void DeviceRateRender::engineMidiFrom(const juce::MidiBuffer& midi, int engineSamples) noexcept
{
    mEngineMidi.clear();
    int bytes = 0;
    // Zero engine samples still give a last position of 0, since clamp needs an upper bound that
    // is not below its lower one.
    const int lastPosition = std::max(engineSamples, 1) - 1;
    for (const auto event : midi)
    {
        bytes += event.numBytes + midiEventOverhead;
        // Events past the prepared room are dropped, so that adding them does not make the buffer
        // grow on the audio thread.
        if (bytes > midiBufferBytes)
            break;
        // At 26040 to 44100, device position 100 becomes 59; if only 40 engine samples are
        // rendered, it is held at 39.
        const auto position = std::llround(event.samplePosition * mEngineRate / mDeviceRate);
        mEngineMidi.addEvent(event.data, event.numBytes,
                             static_cast<int>(std::clamp<long long>(position, 0, lastPosition)));
    }
}

void DeviceRateRender::renderChunk(AudioEngine& engine, float* const* channels, int numChannels, int numSamples,
                                   juce::MidiBuffer& midi) noexcept
{
    const double ratio = mEngineRate / mDeviceRate;
    if (isUnityRatio(ratio))
    {
        engine.renderBlock(channels, numChannels, numSamples, midi);
        return;
    }

    const int renderChannels = std::min(numChannels, static_cast<int>(mRenderChannels.size()));
    // Input still waiting in the converter is subtracted, and 8 samples are added as reserve. At a
    // ratio of 0.5, 512 output samples with 20 waiting ask for 256 - 20 + 8 = 244.
    const int engineSamples =
        std::clamp(static_cast<int>(std::ceil(ratio * numSamples)) - mConverter.waitingSamples() + 8, 0,
                   mRenderBuffer.getNumSamples());
    engineMidiFrom(midi, engineSamples);

    engine.renderBlock(mRenderChannels.data(), renderChannels, engineSamples, mEngineMidi);
    mEngineSamplesRendered += engineSamples;
    mOutputSamplesRendered += numSamples;

    const uint32_t pairs = engine.getOutputPairMask();
    uint64_t mask = 0;
    // Each pair bit k becomes channel bits 2k and 2k + 1: pairs 0 and 2 (binary 101) give 110011.
    // Pair 31 reaches bit 63, hence the 64-bit mask.
    for (int k = 0; k < 32; ++k)
        if ((pairs >> k) & 1u)
            mask |= uint64_t{3} << (2 * k);
    mConverter.process(mRenderChannels.data(), renderChannels, engineSamples, channels, renderChannels, numSamples,
                       numSamples, mask);
    // The converter was given only renderChannels outputs, so the channels beyond them are
    // silenced here.
    for (int ch = renderChannels; ch < numChannels; ++ch)
        juce::FloatVectorOperations::clear(channels[ch], numSamples);
}
} // namespace ovra
