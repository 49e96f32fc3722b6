#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace ovra
{
class SampleCache;
}

namespace ovra::ui::waveform
{
// The sound the waveform editor shows: the sample cache's own buffer (compared, never kept
// beyond the cache's say), its length and rate, the cache's version of it and its id.
struct ShownSound
{
    const juce::AudioBuffer<float>* buffer = nullptr;
    int64_t length = 0;
    double rate = 0.0;
    uint64_t version = 0;
    juce::String id;

    // Whether the cache holds something else under the id now (converted to a new engine rate,
    // replaced); the buffer's address is compared, never used.
    bool changedIn(const SampleCache& cache) const;
};
} // namespace ovra::ui::waveform
