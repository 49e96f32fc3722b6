#pragma once

#include "engine/LoadResult.h"
#include "project/ProjectBundle.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra::project
{
class ZipReadBudget;

using ReadProgress = std::function<void(int done, int total)>;

// Reads a project container into `out`. Refuses what is not a project of this format (the
// bundle is then untouched); a pad whose audio is absent or damaged only gets `missing`
// and a reason. `sampleStore` (may be null) resolves store receipts; `onProgress` (may be
// empty) sees (0, total) and then every count up to total once.
// `needsNewerReader` (may be null) is set when the file was refused for needing a newer reader.
void readContainerFile(LoadResult& result, const juce::File& file, ProjectBundle& out,
                       const juce::File* sampleStore, const ReadProgress& onProgress,
                       bool* needsNewerReader = nullptr);

// The same for a container in memory; the caller keeps the bytes alive during the call.
// `needsNewerReader` (may be null) tells a refusal because a newer build wrote the container
// from every other failure.
void readContainerFromMemory(LoadResult& result, const void* data, size_t size, ProjectBundle& out,
                             const juce::File* sampleStore, const ReadProgress& onProgress,
                             bool* needsNewerReader = nullptr);

// The common body. Every entry read is charged to `budget`.
void readContainer(LoadResult& result, juce::ZipFile& zip, ZipReadBudget& budget, ProjectBundle& out,
                   const juce::File* sampleStore, const ReadProgress& onProgress, bool* needsNewerReader = nullptr);
} // namespace ovra::project
