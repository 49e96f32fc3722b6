#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// The content address of a byte string: XXH3 128-bit (seed 0) as 32 lower-case hexadecimal
// digits, the high 64 bits first.
juce::String contentHashHex(const void* data, size_t numBytes);
juce::String contentHashHex(const juce::MemoryBlock& block);

// Exactly 32 characters from "0123456789abcdef".
bool isValidContentHash(const juce::String& text);
} // namespace ovra::project
