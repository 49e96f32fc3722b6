#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <xxhash.h>

#include <cstddef>
#include <cstdint>

namespace ovra::test
{
// XXH3 of every sample of every channel, channel after channel: any change to a single
// output bit changes it.
inline uint64_t hashChannels(const juce::AudioBuffer<float>& buffer)
{
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        XXH3_64bits_update(state, buffer.getReadPointer(ch),
                           sizeof(float) * static_cast<size_t>(buffer.getNumSamples()));
    const uint64_t hash = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return hash;
}
} // namespace ovra::test
