#pragma once

// WAV files whose headers lie: written by the framework's own writer, then edited in place so
// that the header declares another length, rate or channel count than the data holds. For
// tests of decoders that must not trust what a file says about itself.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace ovra::test
{
struct WavHeaderEdit
{
    std::optional<int64_t> declaredFrames; // rewrites the data chunk's size (and the RIFF size)
    std::optional<uint32_t> sampleRate;    // rewrites the rate (and the byte rate)
    std::optional<uint16_t> channels;      // rewrites the channel count (and block alignment)
};

namespace detail
{
inline int findChunk(const juce::MemoryBlock& bytes, const char* name)
{
    const auto* data = static_cast<const char*>(bytes.getData());
    for (size_t offset = 12; offset + 8 <= bytes.getSize();)
    {
        if (std::memcmp(data + offset, name, 4) == 0)
            return static_cast<int>(offset);
        const auto size = juce::ByteOrder::littleEndianInt(data + offset + 4);
        offset += 8 + size + (size & 1);
    }
    return -1;
}

inline void putU32(juce::MemoryBlock& bytes, int offset, uint32_t value)
{
    auto* data = static_cast<char*>(bytes.getData()) + offset;
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

inline void putU16(juce::MemoryBlock& bytes, int offset, uint16_t value)
{
    auto* data = static_cast<char*>(bytes.getData()) + offset;
    data[0] = static_cast<char>(value & 0xff);
    data[1] = static_cast<char>((value >> 8) & 0xff);
}
} // namespace detail

// Applies the edit to a plain PCM WAV file; false when the file has no fmt or data chunk.
inline bool editWavHeader(const juce::File& file, const WavHeaderEdit& edit)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return false;
    const int fmt = detail::findChunk(bytes, "fmt ");
    const int data = detail::findChunk(bytes, "data");
    if (fmt < 0 || data < 0)
        return false;

    const auto* raw = static_cast<const char*>(bytes.getData());
    uint16_t channels = juce::ByteOrder::littleEndianShort(raw + fmt + 10);
    uint32_t rate = juce::ByteOrder::littleEndianInt(raw + fmt + 12);
    const uint16_t bits = juce::ByteOrder::littleEndianShort(raw + fmt + 22);
    if (edit.channels)
        channels = *edit.channels;
    if (edit.sampleRate)
        rate = *edit.sampleRate;
    const uint16_t blockAlign = static_cast<uint16_t>(channels * (bits / 8));
    detail::putU16(bytes, fmt + 10, channels);
    detail::putU32(bytes, fmt + 12, rate);
    detail::putU32(bytes, fmt + 16, rate * blockAlign);
    detail::putU16(bytes, fmt + 20, blockAlign);

    if (edit.declaredFrames)
    {
        const auto dataBytes = static_cast<uint32_t>(*edit.declaredFrames * blockAlign);
        detail::putU32(bytes, data + 4, dataBytes);
        detail::putU32(bytes, 4,
                       static_cast<uint32_t>(data) + dataBytes); // everything after "RIFF" and its size
    }
    return file.replaceWithData(bytes.getData(), bytes.getSize());
}
} // namespace ovra::test
