// Fuzz target: a whole project container in memory, read as the host-state restore reads
// it (manifest, pad WAV checks, attachments, history index and blobs).
#include "project/ContainerReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::project::ProjectBundle bundle;
    ovra::LoadResult result;
    ovra::project::readContainerFromMemory(result, data, size, bundle, nullptr, {});
    return 0;
}
