/*
 * Reduces a decoded buffer to one channel of floats and runs XXH64 over their raw bytes in a
 * single call; several channels need a temporary vector of one float per frame.
 */
#include "library/AudioContentHash.h"

#include <xxhash.h>

#include <bit>
#include <cstring>
#include <vector>

namespace ovra::library
{
namespace
{
static_assert(std::endian::native == std::endian::little, "the hash reads floats as little-endian bytes");
} // namespace

int64_t hashAudio(const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const auto seed = std::bit_cast<uint64_t>(sampleRate);
    const int channels = buffer.getNumChannels();
    const int samples = buffer.getNumSamples();
    // No samples means zero bytes to hash, so the result depends on the rate alone.
    if (channels < 1 || samples < 1)
        return static_cast<int64_t>(XXH64(nullptr, 0, seed));
    if (channels == 1)
        return static_cast<int64_t>(
            XXH64(buffer.getReadPointer(0), sizeof(float) * static_cast<size_t>(samples), seed));

    // Summed channel by channel in order, in single precision, then scaled once.
    std::vector<float> mono(static_cast<size_t>(samples), 0.0f);
    // Float addition rounds at each step: another channel order or a sum in double could change
    // the last bits of a sample, and with them the hash.
    for (int c = 0; c < channels; ++c)
    {
        const float* x = buffer.getReadPointer(c);
        for (int i = 0; i < samples; ++i)
            mono[static_cast<size_t>(i)] += x[i];
    }
    const float scale = 1.0f / static_cast<float>(channels);
    for (auto& m : mono)
        m *= scale;
    return static_cast<int64_t>(XXH64(mono.data(), sizeof(float) * mono.size(), seed));
}
} // namespace ovra::library
