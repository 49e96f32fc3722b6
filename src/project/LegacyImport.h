#pragma once

#include "engine/LoadResult.h"
#include "project/ProjectBundle.h"

#include <juce_core/juce_core.h>

// Project archives of the program's two earlier, web-based generations: ZIP files with a
// top-level "config.json" and the pads' WAV sounds, under the same ".ovra" extension as
// current project files. Reading one fills a bundle (stamped as format version 3, so the
// migration chain brings it up to date when it is applied) and never touches the live
// project; what cannot be carried over exactly becomes a note.
namespace ovra::project
{
// The largest "config.json" an archive may have.
inline constexpr int64_t legacyConfigByteLimit = 64LL * 1024 * 1024;

// A ZIP archive with an entry named exactly "config.json" and none named "project.json".
bool isLegacyProjectFile(const juce::File& file);

// The legacy archives directly inside a folder (files matching "*.ovra"), in listing order.
juce::Array<juce::File> findLegacyProjects(const juce::File& folder);

LoadResult importLegacyFile(const juce::File& file, ProjectBundle& bundle, juce::StringArray* notes);

// Reads the archive in place from the caller's bytes.
LoadResult importLegacyData(const juce::MemoryBlock& bytes, ProjectBundle& bundle, juce::StringArray* notes);
} // namespace ovra::project
