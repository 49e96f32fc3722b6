#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace ovra
{

// Recovery of what can still be read from damaged settings text, so that one broken value
// does not cost every other setting.

// The name="value" attributes of XML-like text whose value is closed by its quote, with
// entities decoded, in order. Anything that is not such an attribute is skipped. At most the
// first util::maxXmlAttributes attributes (a value tree takes each after a search).
std::vector<std::pair<juce::String, juce::String>> salvageXmlAttributes(const juce::String& text);

// The named values of a damaged properties file: <VALUE name=".." val=".."/> entries, and
// <VALUE name="..">child XML</VALUE> entries, whose value is the child's text as it stands.
// A value cut off by the end of the text is taken up to the end. At most the first
// platform::maxSettingsFileEntries values (the properties take each after a search).
std::vector<std::pair<juce::String, juce::String>> salvagePropertiesValues(const juce::String& text);

// Decodes the five named XML entities and numeric character references.
juce::String decodeXmlEntities(const juce::String& text);

} // namespace ovra
