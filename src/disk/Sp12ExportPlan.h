#pragma once

#include "disk/Sp12Image.h"
#include "project/Sp12ExportReport.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <map>

// What an export to the machine's memory image produces: the plan with its image, and the report
// of everything the conversion could not carry over. Also the small tree helpers the export shares.
namespace ovra::project
{
struct ProjectBundle;
}

namespace ovra::disk
{

struct Sp12ExportPlan
{
    project::Sp12ExportReport report;
    Sp12Image image;
    bool imageReady = false;
};

Sp12ExportPlan planSp12Export(const project::ProjectBundle& bundle, bool allSegments);
project::Sp12ExportReport summarizeSp12Export(const project::ProjectBundle& bundle, bool allSegments);

// The pad at (bank, position) of a project root; invalid when any level is missing.
juce::ValueTree padTreeAt(const juce::ValueTree& root, int bank, int position);

// Children of one type by their int `index`; a later child replaces an earlier one.
std::map<int, juce::ValueTree> childrenByIndex(const juce::ValueTree& tree, const juce::Identifier& type);

// A property read as double and narrowed to float; the fallback when tree or property is absent.
float floatProperty(const juce::ValueTree& tree, const juce::Identifier& property, float fallback);

// The number of `effectSlot` nodes in the tree, itself included.
int countEffectSlots(const juce::ValueTree& tree);

// True when any mixer strip value in the tree differs from neutral by more than 1e-6.
bool hasStripSettings(const juce::ValueTree& tree);
} // namespace ovra::disk
