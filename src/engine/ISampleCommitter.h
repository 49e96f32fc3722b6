#pragma once

#include "engine/LoadResult.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace ovra
{
// Stores finished (already conditioned) sounds under a sample id, for the editors that
// derive new sounds from pads. Message thread only.
class ISampleCommitter
{
public:
    virtual ~ISampleCommitter() = default;

    // Stores the buffer unchanged at the given rate. An id that is already held and current
    // keeps its buffer (the given one is dropped) and still counts as a success.
    virtual LoadResult commitSample(const juce::String& sampleId, juce::AudioBuffer<float> buffer,
                                    double rate) = 0;
    // Stops every voice of the pad at the next block.
    virtual void cutPad(int pad) = 0;
};
} // namespace ovra
