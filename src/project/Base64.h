#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// Standard base64 (A-Z, a-z, 0-9, "+", "/") with "=" padding and no line breaks. An empty
// block gives the empty text.
juce::String encodeBase64(const void* data, size_t numBytes);
juce::String encodeBase64(const juce::MemoryBlock& block);

// Strict decoding: only complete groups of four alphabet characters; "=" only at the end of
// the last group ("xx==" or "xxx="). White space, line breaks, the URL-safe "-" and "_" and a
// short last group fail. On failure `out` is left empty and false is returned; the empty
// text decodes to an empty block.
bool decodeBase64Strict(const juce::String& text, juce::MemoryBlock& out);
bool decodeBase64Strict(const char* text, size_t numChars, juce::MemoryBlock& out);
} // namespace ovra::project
