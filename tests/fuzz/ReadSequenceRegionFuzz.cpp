// Fuzz target: the sequence region reader, and the preserve-layout writer over what it read.
#include "disk/SequenceRegion.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Short inputs are laid over an empty region so that the fuzzer reaches the decoder.
    std::vector<uint8_t> bytes(data, data + size);
    if (size < static_cast<size_t>(ovra::disk::sequenceRegionSize))
        bytes.resize(static_cast<size_t>(ovra::disk::sequenceRegionSize), 0);
    ovra::disk::SequenceRegion region;
    juce::StringArray notes;
    if (ovra::disk::readSequenceRegion(bytes, region, &notes).ok)
    {
        std::vector<uint8_t> written;
        ovra::disk::writeSequenceRegion(region, written);
    }
    return 0;
}
