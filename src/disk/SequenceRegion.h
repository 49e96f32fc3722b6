#pragma once

#include "disk/DiskResult.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The machine's sequence memory (addresses 0x6F00..0xFFFF, 37,120 bytes): segments, songs and the
// eight stored mixes, with its reader and its writer.
namespace ovra::disk
{
inline constexpr int sequenceRegionSize = 37'120;
inline constexpr int sequenceRegionBase = 0x6F00;
inline constexpr int sequenceBodyAreaStart = 660;
inline constexpr int sequenceMixTableOffset = 404;

struct Sp12Event
{
    int64_t click = 0; // 24 clicks per quarter note; wide so that an overflowing value is refused
    int sound = 0;     // hardware slot 0..31
    bool halfStepQuieter = false;
    std::optional<uint8_t> detail;
};

struct Sp12Segment
{
    int index = 0;
    uint16_t pointer = 0;
    int quantizeCode = 0;
    int swingCode = 0;
    int beatsPerMeasure = 0;
    int64_t totalClicks = 0;
    std::vector<Sp12Event> events;
};

struct Sp12Song
{
    int index = 0;
    uint16_t pointer = 0;
    std::array<uint8_t, 7> header{};
    std::vector<uint8_t> tokens; // walk order, terminator last; a two-byte token is opcode, operand
};

struct SequenceRegion
{
    uint32_t headerWord = 0;
    std::vector<Sp12Segment> segments;
    std::vector<Sp12Song> songs;
    std::array<uint8_t, 256> mixTable{};
    std::vector<uint8_t> canvas; // empty, or the 37,120 bytes to write over (preserve layout)
};

DiskResult readSequenceRegion(const std::vector<uint8_t>& bytes, SequenceRegion& region, juce::StringArray* notes);
DiskResult writeSequenceRegion(const SequenceRegion& region, std::vector<uint8_t>& out);

// True when decoding `bytes` gives back every segment, song and the mix table of `model` (whose
// lists are in ascending slot order and whose events are in ascending click order). With
// `comparePlacement` the pointers and the header word must agree too. The writer does not
// enforce the reader's limits, so a fresh write is checked with this before it is trusted.
bool sequenceRegionReadsBack(const SequenceRegion& model, const std::vector<uint8_t>& bytes, bool comparePlacement);
} // namespace ovra::disk
