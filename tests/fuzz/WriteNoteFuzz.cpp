// A note of a write in flight as a killed process (or anything else) left it in the settings
// folder: any bytes are read as a note or refused, and a note read names an absolute file.
#include "FuzzSupport.h"

#include "project/WritesInFlight.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (const auto note = ovra::project::parseWriteNote(text))
        if (!juce::File::isAbsolutePath(note->target.getFullPathName()))
            __builtin_trap();
    return 0;
}
