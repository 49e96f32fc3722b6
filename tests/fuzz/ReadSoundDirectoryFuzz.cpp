// Fuzz target: the .sp12 sound directory reader, and writing back what it read.
#include "disk/Sp12Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    juce::MemoryBlock payload(data, size);
    ovra::project::Sp12Image image;
    juce::StringArray notes;
    if (ovra::project::readSoundDirectory(payload, image, &notes).ok)
    {
        juce::MemoryBlock written;
        ovra::project::writeSoundDirectory(image, written);
    }
    return 0;
}
