#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// An existing regular file that is a ZIP archive with a "config.json" entry: a project of the
// program's earlier generation.
bool isLegacyProjectFile(const juce::File& file);

// The legacy project files directly inside `folder`, by file name.
juce::Array<juce::File> findLegacyProjects(const juce::File& folder);
} // namespace ovra::project
