// Fuzz target: the edit tag parser and writer.
#include "disk/EditTags.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const auto tags = ovra::disk::parseEditTags(text);
    ovra::disk::withEditTags(tags.baseName, tags.steps);
    ovra::disk::tagsThroughLastStretch(tags);
    ovra::disk::editsThroughLastStretch(tags);
    ovra::disk::withResampleTag(tags);
    return 0;
}
