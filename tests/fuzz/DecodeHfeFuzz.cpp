// Fuzz target: the HFE floppy image decoder.
#include "disk/HfeCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    juce::MemoryBlock image(data, size);
    juce::MemoryBlock payload;
    juce::StringArray notes;
    ovra::project::decodeHfe(image, payload, &notes);
    ovra::project::HfeHeaderInfo info;
    if (ovra::project::readHfeHeader(data, size, info).ok)
    {
        std::vector<ovra::project::HfeTrackEntry> table;
        ovra::project::readHfeTrackTable(data, size, info, table);
    }
    return 0;
}
