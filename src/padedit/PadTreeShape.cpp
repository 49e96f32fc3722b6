/*
 * Records a pad tree's properties and the presence of two children, and later brings a tree back
 * to that record. Other children are neither recorded nor touched.
 */
#include "padedit/PadTreeShape.h"

#include "model/Identifiers.h"
#include "model/PadParameters.h"

namespace ovra
{
PadTreeShape PadTreeShape::capture(const PadParameters& pad)
{
    PadTreeShape shape;
    const auto& tree = pad.getTree();
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName(i);
        shape.properties.set(name, tree.getProperty(name));
    }
    shape.hasRegions = tree.getChildWithName(ids::regions).isValid();
    shape.hasCuePoints = tree.getChildWithName(ids::cuePoints).isValid();
    return shape;
}

void PadTreeShape::restore(PadParameters& pad) const
{
    const PadParameters::ScopedMirrorBatch batch(pad);
    auto& tree = pad.getTree();
    if (!tree.isValid())
        return;
    // Runs backwards, because removing a property shifts the ones after it.
    for (int i = tree.getNumProperties(); --i >= 0;)
    {
        const auto name = tree.getPropertyName(i);
        if (!properties.contains(name))
            tree.removeProperty(name, nullptr);
    }
    // Puts back recorded values too, so a restore overrides what was written to those properties
    // before it.
    for (const auto& property : properties)
        tree.setProperty(property.name, property.value, nullptr);

    // A child that still has entries stays, even if the pad had none at capture, so the caller
    // must empty it first.
    const auto dropEmpty = [&tree](const juce::Identifier& type)
    {
        const auto child = tree.getChildWithName(type);
        if (child.isValid() && child.getNumChildren() == 0)
            tree.removeChild(child, nullptr);
    };
    if (!hasRegions)
        dropEmpty(ids::regions);
    if (!hasCuePoints)
        dropEmpty(ids::cuePoints);
}
} // namespace ovra
