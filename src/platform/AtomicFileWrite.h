#pragma once

#include <juce_core/juce_core.h>

namespace ovra::platform
{
// Replaces `target` with exactly `size` bytes, or leaves it as it was: the bytes go to a new
// sibling file, every write is checked to the last byte, the sibling is synced, renamed over
// the target in one step and the folder is synced. On failure the sibling is removed, the
// target is untouched and `error` (when given) says what went wrong.
bool writeFileAtomically(const juce::File& target, const void* data, size_t size, juce::String* error = nullptr);
} // namespace ovra::platform
