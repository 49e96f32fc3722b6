#include "project/AutosaveController.h"

#include <cstddef>
#include <cstdint>

// The owner file beside an autosave snapshot comes from whatever process wrote it last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const auto owner = ovra::project::AutosaveController::parseOwnerText(text);
    (void)owner;
    return 0;
}
