#pragma once

#include "disk/DiskResult.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The machine's sound and sequence memory as one 824,546-byte .sp12 payload: the layout, the
// decoded sound directory and its reader and writer.
namespace ovra::disk
{
inline constexpr size_t sp12PayloadSize = 824'546;
inline constexpr size_t sp12HeaderSize = 16;
inline constexpr size_t sp12SequenceRegionOffset = 16;
inline constexpr size_t sp12SequenceRegionSize = 37'120;
inline constexpr size_t sp12DirectoryOffset = 37'136;
inline constexpr size_t sp12DirectorySize = 978;
inline constexpr size_t sp12SampleMemoryOffset = 38'114;
inline constexpr size_t sp12SegmentBytes = 98'304;
inline constexpr size_t sp12SampleMemorySize = 786'432;
inline constexpr int sp12SegmentSamples = 65'536;

// 16-bit sample words: the 12-bit offset-binary code shifted left by 4 (0x8000 is silence).
using Sp12SampleWords = std::vector<uint16_t>;

// One used slot of the sound directory.
struct Sp12Sound
{
    int slot = 0;
    juce::String name;                     // 6 characters
    std::array<uint8_t, 6> rawName{};      // as stored
    std::shared_ptr<const Sp12SampleWords> samples;
    int tuneDecay = 16;
    int mixLevel = 0;
    int channel = 0;
    bool decayMode = false;
    bool hasLoop = false;
    int loopStart = 0;                     // relative to the sound's first sample
    int loopEnd = 0;                       // exclusive
    std::optional<uint16_t> allocation;    // samples allotted in the segment
    std::optional<std::array<uint16_t, 5>> headWords;
    std::optional<int> segment;
    std::optional<int> startAddr;

    int sampleCount() const { return samples != nullptr ? static_cast<int>(samples->size()) : 0; }
};

// A decoded payload.
struct Sp12Image
{
    std::array<uint8_t, sp12HeaderSize> header{};
    std::vector<Sp12Sound> sounds;
    uint8_t carriedByte = 0xFF;
    uint8_t globalDefaultDecay = 31;
    std::vector<uint8_t> sequenceRegion;  // empty or 37,120 bytes
    std::vector<uint8_t> rawDirectory;    // empty or 978 bytes
    std::vector<uint8_t> rawSampleMemory; // empty or 786,432 bytes
};

// Six name bytes to six characters: each byte's low 7 bits when printable, padded with spaces.
juce::String decodeSoundName(const std::array<uint8_t, 6>& bytes);

// "SND" followed by the slot number, cut or padded to 6 characters.
juce::String fallbackSoundName(int slot);

// The stored form of a name: bit 7 set on its first three characters that are not spaces.
std::array<uint8_t, 6> encodeSoundName(const juce::String& name);

DiskResult readSoundDirectory(const juce::MemoryBlock& payload, Sp12Image& image, juce::StringArray* notes);
DiskResult writeSoundDirectory(const Sp12Image& image, juce::MemoryBlock& payload);
} // namespace ovra::disk
