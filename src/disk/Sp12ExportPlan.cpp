/*
 * Lookups and tree walks over a project's ValueTree that only read it. A missing node is not
 * treated as an error: a lookup answers with an invalid tree, an empty map or the given fallback,
 * so results can be chained without testing each level. The two walks recurse through the whole
 * subtree, and the strip check reads its values through the float helper.
 */
#include "disk/Sp12ExportPlan.h"

#include "model/Identifiers.h"
#include "model/TreeValues.h"

#include <cmath>

namespace ovra::disk
{
juce::ValueTree padTreeAt(const juce::ValueTree& root, int bank, int position)
{
    const auto pads = root.getChildWithName(ids::pads);
    for (int b = 0; b < pads.getNumChildren(); ++b)
    {
        const auto bankTree = pads.getChild(b);
        if (!bankTree.hasType(ids::bank) || readInt(bankTree, ids::bankIndex, 0) != bank)
            continue;
        for (int p = 0; p < bankTree.getNumChildren(); ++p)
        {
            const auto pad = bankTree.getChild(p);
            if (pad.hasType(ids::pad) && readInt(pad, ids::index, 0) == position)
                return pad;
        }
        // The first bank with the wanted number decides. If it lacks the position, a later bank
        // with the same number is not searched.
        return {};
    }
    return {};
}

std::map<int, juce::ValueTree> childrenByIndex(const juce::ValueTree& tree, const juce::Identifier& type)
{
    std::map<int, juce::ValueTree> result;
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto child = tree.getChild(i);
        // A child without an index is filed under key 0, and walking the map gives ascending
        // indexes whatever the child order.
        if (child.hasType(type))
            result[readInt(child, ids::index, 0)] = child;
    }
    return result;
}

float floatProperty(const juce::ValueTree& tree, const juce::Identifier& property, float fallback)
{
    if (!tree.isValid() || !tree.hasProperty(property))
        return fallback;
    return narrowToFloat(static_cast<double>(tree.getProperty(property)));
}

int countEffectSlots(const juce::ValueTree& tree)
{
    if (!tree.isValid())
        return 0;
    int count = tree.hasType(ids::effectSlot) ? 1 : 0;
    for (int i = 0; i < tree.getNumChildren(); ++i)
        count += countEffectSlots(tree.getChild(i));
    return count;
}

bool hasStripSettings(const juce::ValueTree& tree)
{
    if (!tree.isValid())
        return false;
    // Zero is neutral for all six values, so an absent property counts the same as a neutral one.
    for (const auto* property : {&ids::stripGain, &ids::stripEqHi, &ids::stripEqHiMid, &ids::stripEqLoMid,
                                 &ids::stripEqLow, &ids::stripComp})
        if (tree.hasProperty(*property) && std::abs(floatProperty(tree, *property, 0.0f)) > 1e-6f)
            return true;
    for (int i = 0; i < tree.getNumChildren(); ++i)
        if (hasStripSettings(tree.getChild(i)))
            return true;
    return false;
}
} // namespace ovra::disk
