#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ovra::library
{
// The small waveform picture of a library row (column waveform_blob), little-endian:
//   0xE1, 0x01 (mark and version), a 16-bit bin count, then per bin in time order the minimum
//   and the maximum of the mono mix as signed bytes (value x 127).
// 256 bins make 516 bytes.

inline constexpr int kDefaultWaveformBins = 256;

struct WaveformThumbnail
{
    int version = 1;
    std::vector<std::pair<float, float>> bins; // minimum, maximum; each in -1..1
};

// binCount 0 or less gives 256 bins, more than 65535 gives 65535. Always yields a blob (zero
// pairs for a buffer without audio; infinite or NaN samples count as 0).
std::vector<uint8_t> encodeWaveformBlob(const juce::AudioBuffer<float>& audio, int binCount);

// Nothing unless the bytes are exactly a valid blob: the mark, version 1, a count above 0 and a
// length of 4 + 2 x count.
std::optional<WaveformThumbnail> decodeWaveformBlob(const std::vector<uint8_t>& blob);
std::optional<WaveformThumbnail> decodeWaveformBlob(const uint8_t* data, size_t size);
} // namespace ovra::library
