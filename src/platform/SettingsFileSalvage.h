#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <utility>
#include <vector>

namespace ovra::platform
{

// Recovery of what can still be read from damaged settings text, so that one broken value
// does not cost every other setting.

// The name="value" attributes of XML-like text whose value is closed by its quote, with
// entities decoded, in order. Anything that is not such an attribute is skipped. At most the
// first platform::maxXmlAttributes attributes (a value tree takes each after a search).
std::vector<std::pair<juce::String, juce::String>> salvageXmlAttributes(const juce::String& text);

// The named values of a damaged properties file: <VALUE name=".." val=".."/> entries, and
// <VALUE name="..">child XML</VALUE> entries, whose value is the child's text as it stands.
// A value cut off by the end of the text is taken up to the end. At most the first
// maxSettingsFileEntries values (the properties take each after a search). The names of entries
// whose value could not be read go to `unreadable` when it is given.
std::vector<std::pair<juce::String, juce::String>> salvagePropertiesValues(const juce::String& text,
                                                                           juce::StringArray* unreadable = nullptr);

// Decodes the five named XML entities and numeric character references (those that name a
// character; others stay as they are).
juce::String decodeXmlEntities(const juce::String& text);

// Sets the values one after the other, as PropertySet::setValue would: an empty name is
// skipped, a name already held keeps its place and takes the later value, a new name goes last.
// setValue looks each name up among all the others; here each is looked up in a hash table.
void setPropertiesInOrder(juce::PropertiesFile& properties,
                          const std::vector<std::pair<juce::String, juce::String>>& values);

} // namespace ovra::platform
