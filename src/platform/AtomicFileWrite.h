#pragma once

#include <juce_core/juce_core.h>

namespace ovra::platform
{
// The program's one way of replacing a file. Each writer below puts the complete new content
// in a sibling of the target, checks every write to the last byte, syncs the sibling, renames
// it over the target in one step (never copying) and syncs the folder. On failure the sibling
// is removed, the target is untouched and `error` (when given) says what went wrong.

// Replaces `target` with exactly `size` bytes through a new sibling "<name>.XXXXXX". A
// replaced file keeps its permissions; a new one is private to the user.
bool writeFileAtomically(const juce::File& target, const void* data, size_t size, juce::String* error = nullptr);

// The same through a sibling the caller names (it must not exist yet), for folders whose
// leftover staging files are known by their names. The sibling is made readable by all, as
// any new file of the program.
bool writeFileAtomicallyVia(const juce::File& staging, const juce::File& target, const void* data,
                            size_t size, juce::String* error = nullptr);

// The last steps alone, for writers that stream the complete sibling `written` themselves:
// syncs it, renames it over `target` and syncs the folder. On failure `written` is deleted.
bool replaceWithSibling(const juce::File& written, const juce::File& target, juce::String* error = nullptr);
} // namespace ovra::platform
