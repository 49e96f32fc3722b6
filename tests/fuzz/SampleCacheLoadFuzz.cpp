// Arbitrary bytes as a file the sample cache loads (decode, conditioning, storing).
#include "engine/SampleCache.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const juce::File file =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("ovra-cache-fuzz-" + juce::String(static_cast<int>(getpid())) + ".wav");

    if (!file.replaceWithData(data, size))
        return 0;
    ovra::SampleCache cache;
    cache.setTargetRate(26040.0);
    const auto loaded = cache.loadFile(file);
    if (loaded.ok && cache.getBuffer(file.getFullPathName()) == nullptr)
        __builtin_trap();
    cache.getRetireList().collectAndFree();
    return 0;
}
