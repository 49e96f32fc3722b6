// The sample cache's load of a sound file from disk (the framework's readers, header checks,
// conditioning and rate conversion).
#include "FuzzSupport.h"

#include "engine/SampleCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    const auto file = ovra::fuzz::scratchFile(ovra::fuzz::extensionFor(data, size));
    if (!file.replaceWithData(data, size))
        return 0;

    ovra::SampleCache cache;
    cache.setTargetRate(48000.0);
    const auto result = cache.loadFile(file);
    const auto* buffer = cache.getBuffer(file.getFullPathName());
    if (result.ok != (buffer != nullptr))
        __builtin_trap(); // success and a stored buffer go together
    if (!result.ok && result.error.isEmpty())
        __builtin_trap();
    return 0;
}
