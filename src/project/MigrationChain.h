#pragma once

#include "project/ProjectBundle.h"

#include <array>
#include <functional>

namespace ovra::project
{
// One upgrade of a bundle's state tree from `fromVersion` to the next version, appending
// human-readable notes. A silent step does not mark the read report as updated.
struct MigrationStep
{
    int fromVersion = 0;
    const char* name = "";
    void (*function)(ProjectBundle&, juce::StringArray&) = nullptr;
    bool silent = false;
};

void migrateV0ToV1(ProjectBundle& bundle, juce::StringArray& notes);
void migrateReceiptsV2(ProjectBundle& bundle, juce::StringArray& notes);
void migrateHistoryV3(ProjectBundle& bundle, juce::StringArray& notes);
void migrateSegmentNumbersV4(ProjectBundle& bundle, juce::StringArray& notes);

// The steps from version 0 to 4, indexed by fromVersion.
const std::array<MigrationStep, 4>& migrationSteps();

// Runs the steps from the bundle's formatVersion (0..3) up to version 4, then sets the
// bundle's formatVersion and minReaderVersion to 4. Returns true when a step that is not
// silent ran. Bundles of version 4 or newer (or below 0) are not touched.
bool runMigrationChain(ProjectBundle& bundle, juce::StringArray& notes);

// Pre-order visit (a node before its children) calling `visit` on every `pad` node.
void forEachTreeNode(juce::ValueTree tree, const std::function<void(juce::ValueTree&)>& visit);

// Adds one to an integer property read leniently from text ("  7x" is 7, "x" is 0). False when
// the property is absent or, with skipNegative, negative.
bool bumpNumber(juce::ValueTree& node, const juce::Identifier& property, bool skipNegative);
} // namespace ovra::project
