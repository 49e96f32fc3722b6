/*
 * Lets a value tree with arbitrary property names pass through XML by moving properties with
 * invalid names into marker children holding name and value, and later back. The first direction
 * works on a copy, the second changes the tree it is given.
 */
#include "processor/settings/XmlSafeNames.h"

namespace ovra
{
namespace
{
const juce::Identifier xmlNamedPropertyType("xmlNamedProperty");
const juce::Identifier xmlNamedPropertyName("name");
const juce::Identifier xmlNamedPropertyValue("value");

void moveUnsafeNamesIntoChildren(juce::ValueTree& node)
{
    // Backwards, since removal shifts later properties; restoring also walks backwards, so moved
    // properties keep their relative order.
    for (int i = node.getNumProperties(); --i >= 0;)
    {
        const auto name = node.getPropertyName(i);
        if (juce::XmlElement::isValidXmlName(name.toString()))
            continue;
        juce::ValueTree moved(xmlNamedPropertyType);
        moved.setProperty(xmlNamedPropertyName, name.toString(), nullptr);
        moved.setProperty(xmlNamedPropertyValue, node.getProperty(name), nullptr);
        node.removeProperty(name, nullptr);
        node.appendChild(moved, nullptr);
    }
    for (auto child : node)
        if (!child.hasType(xmlNamedPropertyType))
            moveUnsafeNamesIntoChildren(child);
}
} // namespace

juce::ValueTree withXmlSafeNames(const juce::ValueTree& tree)
{
    auto copy = tree.createCopy();
    if (copy.isValid())
        moveUnsafeNamesIntoChildren(copy);
    return copy;
}

void restoreXmlUnsafeNames(juce::ValueTree& tree)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild(i);
        if (!child.hasType(xmlNamedPropertyType))
        {
            restoreXmlUnsafeNames(child);
            continue;
        }
        const auto name = child.getProperty(xmlNamedPropertyName).toString();
        // A property already on the node wins over the moved one, and a marker without a name is
        // simply removed.
        if (name.isNotEmpty() && !tree.hasProperty(juce::Identifier(name)))
            tree.setProperty(juce::Identifier(name), child.getProperty(xmlNamedPropertyValue), nullptr);
        tree.removeChild(i, nullptr);
    }
}
} // namespace ovra
