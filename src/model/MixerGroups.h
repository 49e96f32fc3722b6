#pragma once

#include "model/PadNumbering.h"
#include "model/StripField.h"
#include "model/StripValues.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <vector>

namespace ovra
{
// Which pads (0..31) are mixed into which group (1..32), in bank and position order.
using PadGroupTable = std::map<int, std::vector<int>>;

// The 32 mixer groups, over the project root's `groups` node. A group is numbered
// 1..32 and has a node only while it holds a name, a colour or a strip value other
// than its default: the first such write creates it, the write that leaves it empty
// removes it. Lookups take the first node of a number; no operation makes a second.
// Message thread only. Writes pass no undo manager: the caller's command is the step.
class MixerGroups
{
public:
    static constexpr int firstGroup = ovra::firstGroup;
    static constexpr int lastGroup = ovra::lastGroup;

    static bool isGroupNumber(int n) noexcept { return n >= firstGroup && n <= lastGroup; }

    // Keeps a reference to the processor's root; the root outlives this object.
    explicit MixerGroups(juce::ValueTree& root);

    // Holds the root's first `groups` child, appending a new one when there is none.
    void ensure();

    // The first group node whose groupIndex equals n (any n); invalid when none.
    juce::ValueTree findGroup(int n) const;

    // findGroup, or a new node with groupIndex n appended (any n; invalid without a
    // `groups` node).
    juce::ValueTree ensureGroup(int n);

    // True when the tree holds a name, a colour or any strip property (presence only).
    static bool hasAnyValue(const juce::ValueTree& group);

    // "Group " followed by n.
    static juce::String defaultName(int n);

    juce::String displayName(int n) const;
    bool hasCustomName(int n) const;

    // A non-empty name is stored; an empty one removes the stored name.
    void setName(int n, const juce::String& name);

    // True for a stored colour that is a number, or a text of decimal digits alone.
    bool hasColour(int n) const;

    // The stored value, or the field's default (also for n outside 1..32).
    float getStripParam(int n, StripField field) const;

    // The seven values getStripParam reads, in field order.
    StripValues readStrip(int n) const;

    // Stores a sanitised value; setting the default removes the property.
    void setStripParam(int n, StripField field, float value);

    // True when the group exists and holds any of the seven strip properties.
    bool hasStripValues(int n) const;

    // A deep copy of the group's node, or invalid when it has none. Together with
    // replaceGroup this saves and restores a group around a reset.
    juce::ValueTree copyGroup(int n) const;

    // Makes group n hold exactly what the tree holds (and groupIndex n); a tree with
    // no value (or an invalid one) removes the group.
    void replaceGroup(int n, const juce::ValueTree& tree);

    // Built from the pad trees: a pad's group is its mixGroup, else its
    // channelAssignment, else 1, limited to 1..32.
    PadGroupTable padGroupTable() const;
    std::vector<int> padsOfGroup(int n) const;

    const juce::ValueTree& getGroupsTree() const noexcept { return mGroups; }

private:
    void removeGroupIfEmpty(juce::ValueTree& group);

    juce::ValueTree& mRoot;
    juce::ValueTree mGroups;
};
} // namespace ovra
