#pragma once

#include "engine/LoadResult.h"
#include "project/ProjectBundle.h"

#include <cstdint>
#include <vector>

namespace ovra::project
{
// The byte counts of the pads' receipts (index = pad entry index; 0 where there is none).
// The manifest writes them in each receipt's "bytes"; the bundle's receipt keeps only the
// hash.
struct ReceiptSizes
{
    std::vector<int64_t> pad;
    std::vector<int64_t> base;

    int64_t padBytes(size_t index) const { return index < pad.size() ? pad[index] : 0; }
    int64_t baseBytes(size_t index) const { return index < base.size() ? base[index] : 0; }
};

// The manifest object of "project.json" for the bundle, members in their fixed order.
// Values are copied as they are (no clamping). Cannot fail.
juce::var buildManifestJson(const ProjectBundle& bundle, const ReceiptSizes* sizes = nullptr);

// Checks manifest text and, on success, replaces the bundle's manifest values, state tree
// and pad entries. On failure the result says why and the bundle is untouched. Problems
// inside one pad only mark that pad missing (or drop it) and never fail the whole.
// `needsNewerReader` (may be null) is set when the manifest was refused because it asks for a
// newer reader than this build, and cleared otherwise.
void parseManifestJson(LoadResult& result, const juce::String& text, ProjectBundle& bundle,
                       ReceiptSizes* sizes = nullptr, bool* needsNewerReader = nullptr);
} // namespace ovra::project
