/*
 * Makes synthetic sounds and disk payloads and gives the tests byte access to the encoded forms. A
 * sound from makeSound goes into an image, which writeImage turns into a payload. For HFE images,
 * sideStream copies one side out of the interleaved track data and putSideStream puts it back, so
 * a test can change a single side. The FM encoder builds such a stream from a plain record.
 */
#pragma once

#include "disk/HfeCodec.h"
#include "disk/Sp12Image.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ovra::test
{
// A sound of `count` words with a recognisable ramp, placed in `segment` at `start`.
inline disk::Sp12Sound makeSound(int slot, int count, int segment, int start, uint16_t seed = 0)
{
    disk::Sp12Sound sound;
    sound.slot = slot;
    sound.name = disk::fallbackSoundName(slot);
    auto words = std::make_shared<disk::Sp12SampleWords>(static_cast<size_t>(count));
    // A 12-bit ramp in steps of 37, moved to the top of the 16-bit word so that the low four bits
    // are zero. With seed 0, word 1 is 37 << 4 = 0x250, and word 111 wraps from 4107 to 11, giving
    // 0xB0.
    for (int i = 0; i < count; ++i)
        (*words)[static_cast<size_t>(i)] = static_cast<uint16_t>(((seed + i * 37) & 0xFFF) << 4);
    sound.samples = words;
    sound.segment = segment;
    sound.startAddr = start;
    return sound;
}

inline juce::MemoryBlock writeImage(const disk::Sp12Image& image)
{
    juce::MemoryBlock payload;
    const auto result = disk::writeSoundDirectory(image, payload);
    jassert(result.ok);
    juce::ignoreUnused(result);
    return payload;
}

inline const uint8_t* bytesOf(const juce::MemoryBlock& block)
{
    return static_cast<const uint8_t*>(block.getData());
}

inline uint8_t* bytesOf(juce::MemoryBlock& block)
{
    return static_cast<uint8_t*>(block.getData());
}

inline uint16_t u16At(const juce::MemoryBlock& block, size_t offset)
{
    // Low byte first: the bytes 0x34 and 0x12 read as 0x1234. The byte after the offset must still
    // lie inside the block.
    return static_cast<uint16_t>(bytesOf(block)[offset] | (bytesOf(block)[offset + 1] << 8));
}

// The FM stream of one side of an HFE image (15,872 bytes as written).
inline std::vector<uint8_t> sideStream(const juce::MemoryBlock& image, int side)
{
    std::vector<uint8_t> stream;
    // Two sides share a track block, in alternating pieces of 256 bytes. Side 25 is in track block
    // 12 and takes the second half of each 512 bytes.
    const size_t track = disk::hfeTrackDataOffset
                         + static_cast<size_t>(side / 2) * static_cast<size_t>(disk::hfeTrackBlockBytes);
    for (size_t k = 0; k < 62; ++k)
    {
        const uint8_t* from = bytesOf(image) + track + 512 * k + 256 * static_cast<size_t>(side & 1);
        stream.insert(stream.end(), from, from + 256);
    }
    return stream;
}

// The inverse of sideStream. The stream must hold at least 62 pieces of 256 bytes, as its length
// is not checked, and the other side of the track is left as it is.
inline void putSideStream(juce::MemoryBlock& image, int side, const std::vector<uint8_t>& stream)
{
    const size_t track = disk::hfeTrackDataOffset
                         + static_cast<size_t>(side / 2) * static_cast<size_t>(disk::hfeTrackBlockBytes);
    for (size_t k = 0; k < 62; ++k)
        std::copy(stream.begin() + static_cast<std::ptrdiff_t>(256 * k),
                  stream.begin() + static_cast<std::ptrdiff_t>(256 * k + 256),
                  bytesOf(image) + track + 512 * k + 256 * static_cast<size_t>(side & 1));
}

// FM cells of a record: each data bit becomes the stream bits 0, 1, 0, b.
inline std::vector<uint8_t> fmEncode(const std::vector<uint8_t>& record)
{
    // The cells for a 0 and a 1 bit. Two cells fill a stream byte, lowest data bit first and in
    // the low half, so a record byte of 0x01 becomes 0x2A, 0x22, 0x22, 0x22.
    static constexpr uint8_t cell[2] = {0x2, 0xA};
    std::vector<uint8_t> stream(disk::hfeSideStreamBytes, 0x22); // zero data bits past the record
    // A record too long for one side is cut at the last byte that fits whole.
    for (size_t i = 0; i < record.size() && i * 4 + 3 < stream.size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            stream[i * 4 + k] =
                static_cast<uint8_t>(cell[(record[i] >> (2 * k)) & 1] | (cell[(record[i] >> (2 * k + 1)) & 1] << 4));
    return stream;
}

// A payload whose disk-carried regions hold pseudo-random bytes.
inline juce::MemoryBlock randomPayload(uint32_t seed)
{
    juce::MemoryBlock payload(disk::sp12PayloadSize, true);
    // The same seed gives the same payload, so a test can build it again for comparison.
    juce::Random random(static_cast<juce::int64>(seed));
    for (size_t i = 0; i < payload.getSize(); ++i)
        bytesOf(payload)[i] = static_cast<uint8_t>(random.nextInt(256));
    return payload;
}
} // namespace ovra::test
