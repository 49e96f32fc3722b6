// Fuzz target: the .sp12 sound directory reader, and writing back what it read. The reader
// takes a payload of the one .sp12 size only, so the bytes are laid into such a payload from
// the sound directory on (its records, then the sample memory they point into); a whole
// payload's worth of bytes is read as it is.
#include "disk/Sp12Image.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    juce::MemoryBlock payload;
    if (size == ovra::disk::sp12PayloadSize)
    {
        payload.append(data, size);
    }
    else
    {
        payload.setSize(ovra::disk::sp12PayloadSize, true);
        const auto room = ovra::disk::sp12PayloadSize - ovra::disk::sp12DirectoryOffset;
        if (size > 0)
            std::memcpy(static_cast<uint8_t*>(payload.getData()) + ovra::disk::sp12DirectoryOffset, data,
                        std::min(size, room));
    }
    ovra::disk::Sp12Image image;
    juce::StringArray notes;
    if (ovra::disk::readSoundDirectory(payload, image, &notes).ok)
    {
        juce::MemoryBlock written;
        ovra::disk::writeSoundDirectory(image, written);
    }
    return 0;
}
