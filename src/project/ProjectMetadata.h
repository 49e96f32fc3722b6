#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra::project
{
// The tempo a project starts with.
inline constexpr double defaultProjectBpm = 90.0;

// Gives the project root a `metadata` child (appended when missing) and adds, each only
// when missing: an empty `name`, `createdAt` as the current time in ISO 8601 with
// separators, and `bpm` 90.0. Never overwrites; no undo manager.
void ensureMetadata(juce::ValueTree& root);
} // namespace ovra::project
