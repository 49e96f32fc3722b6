#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ovra
{
// Receives pad and group stems while a stem export drives the engine offline. The block
// render announces each block; for every span the pad renderer hands over each group's and
// each sounding pad's post-fader, latency-aligned stereo bus. The bus holds the span from its
// frame 0; a bus flagged clear is silence.
//
// Called on the thread that drives the render; implementations neither lock nor allocate.
class IStemSink
{
public:
    virtual ~IStemSink() = default;

    // The coming block's number of frames.
    virtual void beginBlock(int numFrames) = 0;
    // Group 1..32; startFrame is where the span starts within the block.
    virtual void writeGroupStem(int group, const juce::AudioBuffer<float>& source, int startFrame,
                                int numFrames) = 0;
    // Pad 0..31.
    virtual void writePadStem(int pad, const juce::AudioBuffer<float>& source, int startFrame,
                              int numFrames) = 0;
};
} // namespace ovra
