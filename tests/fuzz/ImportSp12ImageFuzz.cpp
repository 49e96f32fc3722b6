// Fuzz target: a whole .sp12 import into a project bundle.
#include "disk/Sp12Image.h"
#include "disk/Sp12Import.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs shorter than a payload fill its directory and sequence region from the start.
    juce::MemoryBlock payload(data, size);
    if (size < ovra::disk::sp12PayloadSize)
    {
        payload.setSize(ovra::disk::sp12PayloadSize, true);
        std::memcpy(payload.getData(), data, size);
    }
    ovra::project::ProjectBundle bundle;
    juce::StringArray notes;
    ovra::disk::importSp12Image(payload, bundle, &notes, 1);
    return 0;
}
