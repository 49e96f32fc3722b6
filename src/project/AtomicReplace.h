#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// The staging names of the files the project code replaces. The writing itself is the
// platform's (platform/AtomicFileWrite.h); the names are the project's own, so that a sweep of
// the project folders knows a leftover staging file (FileNames.h).

// A fresh staging sibling of `target`: "<name>_temp<1-8 hex digits><extension>" in the
// target's folder, not existing at the time of the call.
juce::File stagingSiblingFor(const juce::File& target);

// Writes `bytes` to a staging sibling and replaces `target` with it
// (platform::writeFileAtomicallyVia).
bool replaceFileContent(const juce::File& target, const void* bytes, size_t size);
} // namespace ovra::project
