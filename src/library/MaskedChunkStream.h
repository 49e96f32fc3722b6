#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ovra::library
{
// A stream that reads as its source does, but with the four bytes at each of the given offsets
// reading "JUNK": a chunk whose tag lies there is one every RIFF and IFF reader skips. The
// source's bytes are not changed.
class MaskedChunkStream final : public juce::InputStream
{
public:
    MaskedChunkStream(std::unique_ptr<juce::InputStream> source, std::vector<int64_t> tagOffsets);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read(void* destination, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> mSource;
    std::vector<int64_t> mTagOffsets; // sorted
};
} // namespace ovra::library
