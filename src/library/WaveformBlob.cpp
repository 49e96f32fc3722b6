/*
 * Shrinks audio to one minimum and maximum pair per bin, stores each as a signed byte behind a
 * four-byte header, and turns such a blob back into floats. Encoding accepts any bin count by
 * bounding it, while decoding refuses bytes whose header or length does not match exactly. Both
 * directions use the factor 127, so a change to the layout or scale must be made in both.
 */
#include "library/WaveformBlob.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra::library
{
namespace
{
constexpr uint8_t kBlobMark = 0xE1;
constexpr uint8_t kBlobVersion = 0x01;

uint8_t blobByteOf(float value)
{
    // Below -1 (and -inf) gives -127; NaN never arrives here (non-finite samples count as 0).
    const float clipped = value < -1.0f ? -1.0f : std::min(value, 1.0f);
    // For example 0.5 gives 63.5, which rounds to 64, and -1 gives -127, stored as byte 0x81.
    const auto scaled = static_cast<int>(std::nearbyint(clipped * 127.0f)); // ties to even
    return static_cast<uint8_t>(static_cast<int8_t>(scaled));
}
} // namespace

std::vector<uint8_t> encodeWaveformBlob(const juce::AudioBuffer<float>& audio, int binCount)
{
    // 65535 is the largest count the two header bytes can hold.
    const int count = binCount <= 0 ? kDefaultWaveformBins : std::min(binCount, 65535);
    std::vector<uint8_t> blob;
    blob.reserve(static_cast<size_t>(count) * 2 + 4);
    blob.push_back(kBlobMark);
    blob.push_back(kBlobVersion);
    blob.push_back(static_cast<uint8_t>(count & 0xff));
    blob.push_back(static_cast<uint8_t>((count >> 8) & 0xff));

    const int channels = audio.getNumChannels();
    const int64_t samples = audio.getNumSamples();
    const float scale = channels > 0 ? 1.0f / static_cast<float>(channels) : 0.0f;
    for (int bin = 0; bin < count; ++bin)
    {
        // Each bin ends where the next begins, so no sample is skipped or counted twice: 10
        // samples in 4 bins split at 0, 2, 5, 7 and 10. With fewer samples than bins some ranges
        // are empty and keep the pair 0, 0.
        const int64_t start = samples * bin / count;
        const int64_t end = samples * (bin + 1) / count;
        float low = 0.0f;
        float high = 0.0f;
        if (channels > 0 && samples > 0 && start < end)
        {
            // Starting from the extremes rather than 0 lets a bin that lies wholly above or below
            // zero keep its true minimum and maximum.
            low = std::numeric_limits<float>::max();
            high = std::numeric_limits<float>::lowest();
            for (int64_t i = start; i < end; ++i)
            {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c)
                {
                    const float x = audio.getReadPointer(c)[i];
                    sum += std::isfinite(x) ? x : 0.0f;
                }
                const float mono = sum * scale;
                low = std::min(low, mono);
                high = std::max(high, mono);
            }
        }
        blob.push_back(blobByteOf(low));
        blob.push_back(blobByteOf(high));
    }
    return blob;
}

std::optional<WaveformThumbnail> decodeWaveformBlob(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < 4 || data[0] != kBlobMark || data[1] != kBlobVersion)
        return std::nullopt;
    const size_t count = static_cast<size_t>(data[2]) | (static_cast<size_t>(data[3]) << 8);
    // The exact length keeps the loop in bounds: its last index, 5 + 2 * (count - 1), is size - 1.
    if (count == 0 || size != 4 + 2 * count)
        return std::nullopt;
    WaveformThumbnail thumbnail;
    thumbnail.bins.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const auto low = static_cast<int8_t>(data[4 + 2 * i]);
        const auto high = static_cast<int8_t>(data[5 + 2 * i]);
        thumbnail.bins.emplace_back(static_cast<float>(low) / 127.0f, static_cast<float>(high) / 127.0f);
    }
    return thumbnail;
}

std::optional<WaveformThumbnail> decodeWaveformBlob(const std::vector<uint8_t>& blob)
{
    return decodeWaveformBlob(blob.data(), blob.size());
}
} // namespace ovra::library
