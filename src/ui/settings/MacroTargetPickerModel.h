#pragma once

#include "controls/ControlAddress.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra::ui
{
// What the macro target picker lists: four sections ("Pads", "Mixer", "Effects", "Other"),
// always present, each holding groups of entries that matched the search. A plain value type.
struct MacroTargetPickerModel
{
    // A control a Macro may drive.
    struct Candidate
    {
        juce::String scope;
        juce::String id;
        juce::String label;
    };

    struct Entry
    {
        juce::String label;     // as shown inside its group
        juce::String fullLabel; // the control's own label (effects: group title and label)
        juce::String keywords;  // extra search words
        ControlAddress address;
    };

    struct Group
    {
        juce::String title;
        std::vector<Entry> entries;
        int sortKey = 0;
        bool flat = false; // listed without a heading
    };

    struct Section
    {
        juce::String title;
        std::vector<Group> groups;
    };

    enum SectionIndex
    {
        pads = 0,
        mixer = 1,
        effects = 2,
        other = 3,
    };

    std::vector<Section> sections;
};
} // namespace ovra::ui
