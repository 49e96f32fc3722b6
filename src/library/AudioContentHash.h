#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace ovra::library
{
// The library's content hash of decoded audio: XXH64 of the mono mix as little-endian 32-bit
// floats, seeded with the bits of the sample rate. The same audio at another rate hashes
// differently; a file whose channels are all equal hashes like its one channel (a negative zero
// aside, which the mix turns into a positive one). Stored hashes stay comparable only while
// these steps and the readers stay the same.
int64_t hashAudio(const juce::AudioBuffer<float>& buffer, double sampleRate);
} // namespace ovra::library
