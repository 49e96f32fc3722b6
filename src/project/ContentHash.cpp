/*
 * Turns bytes into the fixed-length text used as their content address, and checks that a text has
 * that shape.
 */
#include "project/ContentHash.h"

#include <xxhash.h>

namespace ovra::project
{
juce::String contentHashHex(const void* data, size_t numBytes)
{
    static const char empty = 0;
    const auto hash = XXH3_128bits(data != nullptr ? data : &empty, numBytes);
    XXH128_canonical_t canonical;
    // The canonical form is big-endian on every machine, so equal bytes give equal text
    // everywhere.
    XXH128_canonicalFromHash(&canonical, hash);
    return juce::String::toHexString(canonical.digest, sizeof(canonical.digest), 0);
}

juce::String contentHashHex(const juce::MemoryBlock& block)
{
    return contentHashHex(block.getData(), block.getSize());
}

bool isValidContentHash(const juce::String& text)
{
    return text.length() == 32 && text.containsOnly("0123456789abcdef");
}
} // namespace ovra::project
