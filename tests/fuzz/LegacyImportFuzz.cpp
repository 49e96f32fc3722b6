// Fuzz target: a legacy project archive (ZIP with "config.json" and WAV entries) read into a
// project bundle.
#include "project/LegacyImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const juce::MemoryBlock bytes(data, size);
    ovra::project::ProjectBundle bundle;
    juce::StringArray notes;
    ovra::project::importLegacyData(bytes, bundle, &notes);
    return 0;
}
