#pragma once

#include "engine/Biquad.h"
#include "engine/BlockRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace ovra
{
// The mixer strip of every pad, group and the master: input gain, a four-band equaliser,
// a one-knob compressor and a fader, each moved by a 25 ms block ramp.
// prepare() runs on the message thread with the render stopped; everything else runs on
// the audio thread and neither allocates nor locks.
class ChannelStrip
{
public:
    // The strip's seven values in the order of the engine's strip tables.
    enum ValueIndex
    {
        inputGainDb = 0,
        eqHighDb = 1,
        eqHighMidDb = 2,
        eqLowMidDb = 3,
        eqLowDb = 4,
        compAmount = 5,
        faderGain = 6,
        numValues = 7,
    };
    using Values = std::array<float, numValues>;

    static constexpr float maxFaderGain = 3.9810717f; // +12 dB
    static constexpr Values neutralValues{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    // The value clamped to its range; a value that is not finite becomes its neutral.
    static float clampValue(int index, float value) noexcept;

    // Rates of 0 or less count as 44100.
    void prepare(double sampleRate);

    // Ramps each changed value toward its clamped target over the ramp length.
    void setParams(const Values& values) noexcept;
    // Jumps every value to its clamped target (a freshly loaded mix).
    void snapParams(const Values& values) noexcept;
    // Ends every ramp at its target at once: a strip nothing sounded through has no glide to
    // make heard, and its next sound starts at the values last set.
    void settle() noexcept;

    // Processes the first numSamples of the buffer (one or two channels) in place:
    // input gain, then equaliser and compressor (compressor first when compressorFirst).
    // The fader is not applied here: the bus's effect chain runs between the two.
    void process(juce::AudioBuffer<float>& buffer, int numSamples, bool compressorFirst) noexcept;

    // The same on plain channel pointers (for buses that are not AudioBuffers of their
    // own). bufferIsClear skips the input gain on a buffer known to be silent.
    void process(float* const* channels, int numChannels, int bufferLength, int numSamples,
                 bool compressorFirst, bool bufferIsClear = false) noexcept;

    // Clears the equaliser's filter states.
    void reset() noexcept;
    // Clears the compressor's detector and gain reduction.
    void resetCompressor() noexcept;

    // The fader belongs to the strip but is applied by the bus render after the chain.
    const BlockRamp& faderRamp() const noexcept { return mFader; }
    float advanceFader(int numSamples) noexcept
    {
        const float gain = mFader.advance(numSamples);
        updateNeutral();
        return gain;
    }
    // Moves the fader by numSamples and scales the span by its new value (nothing for a
    // neutral strip, whose fader sits at unity). channels point at the span's first sample.
    // Returns whether the samples changed (false at unity).
    bool applyFader(float* const* channels, int numChannels, int numSamples) noexcept;

    // Every value and every ramp at its neutral: the strip leaves the samples as they are.
    bool isNeutral() const noexcept { return mNeutral; }

    const Values& values() const noexcept { return mRawValues; }
    float gainReductionDb() const noexcept { return mGainReductionDb; }
    double sampleRate() const noexcept { return mSampleRate; }

    static constexpr int numBands = 4;
    static constexpr int maxChannels = 2;

private:
    // Ramps advance by the block's length; the audio loops cover numSamples (the block cut
    // to the buffer's end).
    void processEqualiser(float* const* channels, int numChannels, int blockLength, int numSamples) noexcept;
    void processCompressor(float* const* channels, int numChannels, int blockLength, int numSamples) noexcept;
    void designBand(int band, float gainDb) noexcept;
    // Works out mNeutral again; every step that moves a value or a ramp ends with it.
    void updateNeutral() noexcept;

    BlockRamp mInputGain;
    double mSampleRate = 44100.0;
    std::array<BlockRamp, numBands> mBandRamps{};
    std::array<float, numBands> mDesignedGainDb{};
    std::array<Biquad, numBands * maxChannels> mBiquads{}; // four bands of channel 0, then channel 1
    BlockRamp mCompAmount;
    float mDetectorMeanSquare = 0.0f;
    float mGainReductionDb = 0.0f;
    BlockRamp mFader;
    Values mRawValues = neutralValues;
    // Whether the values and ramps stand at their neutrals, as of the last step that moved one
    // (the render asks several times a span). Not before prepare: the fader's ramp starts at 0.
    bool mNeutral = false;
};
} // namespace ovra
