// Fuzz target: the edit tag parser and writer.
#include "disk/EditTags.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Sample ids are texts: a String holds valid UTF-8 only.
    const auto* chars = reinterpret_cast<const char*>(data);
    if (size > 100'000 || !juce::CharPointer_UTF8::isValidString(chars, static_cast<int>(size)))
        return 0;
    const auto text = juce::String::fromUTF8(chars, static_cast<int>(size));
    const auto tags = ovra::disk::parseEditTags(text);
    ovra::disk::withEditTags(tags.baseName, tags.steps);
    ovra::disk::tagsThroughLastStretch(tags);
    ovra::disk::editsThroughLastStretch(tags);
    ovra::disk::withResampleTag(tags);
    return 0;
}
