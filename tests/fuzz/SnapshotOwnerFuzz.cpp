#include "project/AutosaveController.h"

#include <cstddef>
#include <cstdint>

// The owner file beside an autosave snapshot comes from whatever process wrote it last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto owner = ovra::project::AutosaveController::parseOwnerBytes(data, size);
    (void)owner;
    return 0;
}
