/*
 * Tries a PNG, a GIF and a JPEG reader in turn and returns the first size found. Each reader
 * checks the signature and the buffer's length before it goes further, so data that fits none of
 * them ends as nullopt. PNG and GIF keep the size at fixed offsets, while JPEG segments are walked
 * until a frame header turns up.
 */
#include "ui/kit/ImageDimensions.h"

#include <algorithm>
#include <iterator>

namespace ovra::ui::appearance
{
namespace
{
std::uint32_t bigEndian16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>((p[0] << 8) | p[1]);
}

std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16)
           | (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

std::optional<ImageDimensions> pngDimensions(const std::uint8_t* p, size_t size)
{
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length, type, width, height.
    if (size < 24 || !std::equal(std::begin(signature), std::end(signature), p) || p[12] != 'I' || p[13] != 'H'
        || p[14] != 'D' || p[15] != 'R')
        return std::nullopt;
    return ImageDimensions{bigEndian32(p + 16), bigEndian32(p + 20)};
}

std::optional<ImageDimensions> gifDimensions(const std::uint8_t* p, size_t size)
{
    if (size < 10 || p[0] != 'G' || p[1] != 'I' || p[2] != 'F')
        return std::nullopt;
    // GIF stores its sizes low byte first, unlike the other two formats: bytes 0x40 0x01 give 320.
    return ImageDimensions{p[6] | (p[7] << 8), p[8] | (p[9] << 8)};
}

std::optional<ImageDimensions> jpegDimensions(const std::uint8_t* p, size_t size)
{
    if (size < 4 || p[0] != 0xff || p[1] != 0xd8)
        return std::nullopt;
    size_t i = 2;
    while (i + 1 < size)
    {
        if (p[i] != 0xff)
            return std::nullopt;
        std::uint8_t marker = p[i + 1];
        ++i;
        while (marker == 0xff && i + 1 < size) // fill bytes
            marker = p[++i];
        ++i;
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // markers without a length
        if (marker == 0xd9 || marker == 0xda || i + 2 > size)
            return std::nullopt; // image data or end before any frame header
        const size_t length = bigEndian16(p + i);
        if (length < 2)
            return std::nullopt;
        // 0xc4, 0xc8 and 0xcc lie in the frame header range but carry no image size, so they are
        // skipped like other segments.
        const bool frameHeader = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frameHeader)
        {
            // Past the two length bytes come one precision byte, then height, then width, which
            // makes seven bytes from i.
            if (length < 7 || i + 7 > size)
                return std::nullopt;
            return ImageDimensions{bigEndian16(p + i + 5), bigEndian16(p + i + 3)};
        }
        // The length counts its own two bytes and i still points at them: with i at 4 and a length
        // of 16 the next marker is at 20.
        i += length;
    }
    return std::nullopt;
}
} // namespace

std::optional<ImageDimensions> readImageDimensions(const void* data, size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (auto d = pngDimensions(p, size))
        return d;
    if (auto d = gifDimensions(p, size))
        return d;
    return jpegDimensions(p, size);
}

} // namespace ovra::ui::appearance
