// The library's content hash against python3-xxhash (tools/library/xxh64_reference.py).
#include "library/AudioContentHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using ovra::library::hashAudio;

namespace
{
// The first channel's length sets the frame count, so each later channel needs at least as many
// samples: the copy loop indexes them without a check.
juce::AudioBuffer<float> bufferOf(const std::vector<std::vector<float>>& channels)
{
    const int frames = channels.empty() ? 0 : static_cast<int>(channels[0].size());
    juce::AudioBuffer<float> buffer(static_cast<int>(channels.size()), frames);
    for (size_t c = 0; c < channels.size(); ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(static_cast<int>(c), i, channels[c][static_cast<size_t>(i)]);
    return buffer;
}
} // namespace

TEST(AudioContentHash, MatchesTheReferenceImplementation)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<float>> channels;
        double rate;
        int64_t expected;
    };
    // The hash is compared as a signed 64-bit value, which is why two of the expected numbers are
    // negative. The last case has zero channels and zero frames, and still has a fixed hash of its
    // own.
    const std::vector<Case> cases = {
        {"mono", {{0.0f, 0.5f, -0.25f, 1.0f, -1.0f}}, 44100.0, -715593341869715978LL},
        {"stereo", {{0.1f, 0.2f, 0.3f}, {0.3f, -0.2f, 0.5f}}, 48000.0, -670164513225168487LL},
        {"three channels", {{0.7f, -0.1f}, {0.2f, 0.9f}, {-0.4f, 0.05f}}, 22050.0, 4978877735512590754LL},
        {"no audio", {}, 44100.0, 8957137118361799962LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hashAudio(bufferOf(c.channels), c.rate), c.expected) << c.name;
}

TEST(AudioContentHash, EqualChannelsHashLikeTheirOneChannelButNotAtAnotherRate)
{
    const std::vector<float> samples = {0.25f, -0.5f, 0.125f, 0.0f, 0.75f};
    const auto mono = bufferOf({samples});
    const auto stereo = bufferOf({samples, samples});
    EXPECT_EQ(hashAudio(stereo, 44100.0), hashAudio(mono, 44100.0));
    EXPECT_NE(hashAudio(mono, 48000.0), hashAudio(mono, 44100.0));

    // A negative zero becomes a positive one in the mix, so the two differ there.
    const auto withNegativeZero = bufferOf({{-0.0f, 0.5f}});
    // The float values -0.0f and 0.0f compare equal but differ in their sign bit, and the hash
    // tells them apart. Two channels of -0.0f therefore hash like one channel of 0.0f, not like
    // one channel of -0.0f.
    const auto twice = bufferOf({{-0.0f, 0.5f}, {-0.0f, 0.5f}});
    EXPECT_NE(hashAudio(twice, 44100.0), hashAudio(withNegativeZero, 44100.0));
    EXPECT_EQ(hashAudio(twice, 44100.0), hashAudio(bufferOf({{0.0f, 0.5f}}), 44100.0));
}
