// Fuzz target: controller map files as the mapping store reads them.
#include "midi/MidiMappingFile.h"
#include "platform/Utf8Text.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    const auto text = ovra::platform::utf8TextFromBytes(data, size);
    if (!text.has_value())
        return 0;
    const auto read = ovra::readMappingJson(*text);
    if (!read.has_value())
        return 0;
    // What was read writes and reads back unchanged.
    const auto again = ovra::readMappingJson(ovra::writeMappingJson(read->profile));
    if (!again.has_value() || again->skipped != 0 || !(again->profile == read->profile))
        std::abort();
    return 0;
}
