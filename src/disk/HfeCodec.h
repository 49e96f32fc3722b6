#pragma once

#include "disk/DiskResult.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Floppy images in the HFE container (header revision 0) of a two-sided, 80-track FM disk and
// the codec between such an image and the .sp12 memory image it carries.
namespace ovra::disk
{
inline constexpr size_t hfeImageSize = 2'540'544;
inline constexpr int hfeTrackCount = 80;
inline constexpr int hfeTrackBlockBytes = 31'744;  // 62 blocks of 512 bytes
inline constexpr int hfeTrackDataOffset = 1'024;   // track t at 1,024 + 31,744 t
inline constexpr int hfeWrittenTrackLength = 31'250;
inline constexpr int hfeSideDataBytes = 3'584;
inline constexpr int hfeSideRecordBytes = 3'968;
inline constexpr int hfeSideStreamBytes = 15'872;
inline constexpr int hfeMinimumTracks = 68;

struct HfeHeaderInfo
{
    int tracks = 0;
    int sides = 0;
    size_t trackTableOffset = 0; // in bytes
};

// One track table entry: where the track's blocks start (bytes) and its length (both sides).
using HfeTrackEntry = std::pair<size_t, int>;

// CRC-16/ARC, table-driven; the table is built once.
uint16_t crc16Arc(const uint8_t* data, size_t size) noexcept;

DiskResult readHfeHeader(const uint8_t* image, size_t size, HfeHeaderInfo& info);
DiskResult readHfeTrackTable(const uint8_t* image, size_t size, const HfeHeaderInfo& info,
                             std::vector<HfeTrackEntry>& entries);

// Decodes side `side` of the track that `entry` describes into 3,584 bytes. badDataCrc and
// missingId count sides whose data CRC failed and sides without a found id mark.
DiskResult decodeFmSide(const uint8_t* image, size_t size, const HfeTrackEntry& entry, int side,
                        uint8_t* out, int& badDataCrc, int& missingId);

// FM-encodes the side record of side `side` around its 3,584 data bytes into 15,872 stream bytes.
void encodeFmSide(int side, const uint8_t* data, uint8_t* stream);

DiskResult decodeHfe(const juce::MemoryBlock& image, juce::MemoryBlock& payload, juce::StringArray* notes);
DiskResult encodeHfe(const juce::MemoryBlock& payload, juce::MemoryBlock& image);

// True when the image has this codec's track table for the tracks 0-5 and 68-79.
bool hasStandardHfeLayout(const juce::MemoryBlock& image);
} // namespace ovra::disk
