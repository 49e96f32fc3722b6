// XXH3 128-bit hashes of fixed inputs, read from files on disk, equal the library's
// published test vectors.
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstdint>
#include <vector>

namespace
{
struct Vector
{
    // Aggregate order matters: the vectors below list the input, then the high half, then the low
    // half of the hash.
    std::vector<uint8_t> input;
    uint64_t high;
    uint64_t low;
};

XXH128_hash_t hashFile(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    // Uses the variant without a seed, so the result depends on the file's bytes alone.
    return XXH3_128bits(data.getData(), data.getSize());
}
} // namespace

TEST(Xxh3Hash, FileContentsMatchPublishedVectors)
{
    // The first input is empty and the second is a single zero byte, so the pair also shows that a
    // file of length 0 and one of length 1 are told apart.
    const std::vector<Vector> vectors = {
        {{}, 0x99AA06D3014798D8ULL, 0x6001C324468D497FULL},
        {{0x00}, 0xA6CD5E9392000F6AULL, 0xC44BDFF4074EECDBULL},
    };

    ovra::test::TempFolder folder;
    for (size_t i = 0; i < vectors.size(); ++i)
    {
        // Each vector gets a file of its own, input-0 and input-1.
        const auto file = folder.file("input-" + juce::String(static_cast<int>(i)));
        ASSERT_TRUE(file.replaceWithData(vectors[i].input.data(), vectors[i].input.size()));
        const auto hash = hashFile(file);
        EXPECT_EQ(hash.high64, vectors[i].high) << "vector " << i;
        EXPECT_EQ(hash.low64, vectors[i].low) << "vector " << i;
    }
}
