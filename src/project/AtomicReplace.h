#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// A fresh staging sibling of `target`: "<name>_temp<1-8 hex digits><extension>" in the
// target's folder, not existing at the time of the call.
juce::File stagingSiblingFor(const juce::File& target);

// The one write-then-replace step of every file the program replaces: syncs the complete
// `written` sibling to disk, renames it over `target` in one step and syncs the folder.
// Never falls back to copying. On failure `target` is untouched and `written` is deleted.
bool replaceWithSibling(const juce::File& written, const juce::File& target);

// Writes `bytes` to a staging sibling and replaces `target` with it.
bool replaceFileContent(const juce::File& target, const void* bytes, size_t size);

// Syncs a folder's entries to disk (errors are ignored).
void syncFolder(const juce::File& folder);
} // namespace ovra::project
