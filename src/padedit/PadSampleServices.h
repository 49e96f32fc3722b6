#pragma once

#include "padedit/DerivedSampleParts.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace ovra
{
struct PadContentState;

// The collaborators the derived-sample edits (normalize, reverse, input gain, stretch) work
// with. All pointers are borrowed; the machine face builds one record and the main view sets
// the history.
struct PadSampleServices
{
    // Records a named checkpoint in the project's history; may be empty.
    std::function<std::optional<int>(const juce::String&)> createCheckpoint;
    IPadManager* padManager = nullptr;
    SampleCache* sampleCache = nullptr;
    ISampleCommitter* committer = nullptr;
    // Null until the main view sets it: edits are then applied but not recorded.
    EditHistory* history = nullptr;
    // Where derived sounds came from; without it every cached id counts as reusable.
    DerivedSampleLedger* derived = nullptr;
};

// Records one undo step, named undoName, for an edit already applied to the pad: before is the
// pad's content from before the edit, the after state is captured now.
void pushPadSampleEdit(PadSampleServices& services, int pad, const PadContentState& before,
                       const juce::String& undoName);
} // namespace ovra
