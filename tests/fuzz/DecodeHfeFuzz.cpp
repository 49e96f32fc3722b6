// Fuzz target: the HFE floppy image decoder. Raw bytes rarely make a header, a track table and
// FM-coded sectors the decoder gets far into, so an input whose first byte is odd damages a
// valid image instead: the image this codec writes of an empty .sp12 payload, with each group
// of four following bytes changing one byte of it (three bytes of position, the high bit of the
// third keeping it within the header and track table, then the value XORed in). Any other input
// is read as the image itself.
#include "disk/HfeCodec.h"
#include "disk/Sp12Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
const juce::MemoryBlock& validImage()
{
    static const juce::MemoryBlock image = []
    {
        juce::MemoryBlock payload(ovra::disk::sp12PayloadSize, true);
        juce::MemoryBlock encoded;
        if (!ovra::disk::encodeHfe(payload, encoded).ok)
            std::abort();
        return encoded;
    }();
    return image;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    juce::MemoryBlock image;
    const bool damaged = size > 0 && (data[0] & 1) != 0;
    if (damaged)
    {
        image = validImage();
        auto* bytes = static_cast<uint8_t*>(image.getData());
        for (size_t at = 1; at + 4 <= size; at += 4)
        {
            size_t position = static_cast<size_t>(data[at]) | (static_cast<size_t>(data[at + 1]) << 8) |
                              (static_cast<size_t>(data[at + 2] & 0x7F) << 16);
            position %= (data[at + 2] & 0x80) != 0 ? size_t{1024} : image.getSize();
            bytes[position] ^= data[at + 3];
        }
    }
    else if (size > 0)
    {
        image.append(data, size);
    }
    juce::MemoryBlock payload;
    juce::StringArray notes;
    const auto decoded = ovra::disk::decodeHfe(image, payload, &notes);
    // The image as written, undamaged (no change, or changes that cancel), decodes to its payload.
    if (damaged && image == validImage() &&
        (!decoded.ok || payload != juce::MemoryBlock(ovra::disk::sp12PayloadSize, true)))
        std::abort();
    ovra::disk::HfeHeaderInfo info;
    const auto* bytes = static_cast<const uint8_t*>(image.getData());
    if (ovra::disk::readHfeHeader(bytes, image.getSize(), info).ok)
    {
        std::vector<ovra::disk::HfeTrackEntry> table;
        ovra::disk::readHfeTrackTable(bytes, image.getSize(), info, table);
    }
    return 0;
}
