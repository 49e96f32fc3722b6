/*
 * Adds a child or a property only where none exists yet, so data already in the tree wins.
 */
#include "model/TreeEnsure.h"

namespace ovra
{
juce::ValueTree ensureChild(juce::ValueTree& parent, const juce::Identifier& type)
{
    if (!parent.isValid())
        return {};
    auto child = parent.getChildWithName(type);
    if (!child.isValid())
    {
        // A ValueTree is a shared reference, so writes through the returned child reach the
        // parent's tree.
        child = juce::ValueTree(type);
        parent.appendChild(child, nullptr);
    }
    return child;
}

void ensureProperty(juce::ValueTree& tree, const juce::Identifier& property, const juce::var& value)
{
    if (tree.isValid() && !tree.hasProperty(property))
        tree.setProperty(property, value, nullptr);
}
} // namespace ovra
