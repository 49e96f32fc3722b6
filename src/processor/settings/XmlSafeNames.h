#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// A tree kept as XML text (the effect presets) may hold properties whose names are no XML
// names: a hosted plug-in's values go by its parameter ids, such as "4". In the text such a
// property is a child `xmlNamedProperty` {`name`, `value`} of its node; reading the text puts it
// back as the property it was. Names that are XML names stay attributes, so the text of trees
// without such properties is what it always was.
juce::ValueTree withXmlSafeNames(const juce::ValueTree& tree);
// Puts the properties withXmlSafeNames moved into children back, in every node of the tree.
void restoreXmlUnsafeNames(juce::ValueTree& tree);
} // namespace ovra
