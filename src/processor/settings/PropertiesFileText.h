#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// The properties file's own XML form: a PROPERTIES element with one VALUE per key, whose
// value is either an XML child (when the text parses as XML) or the `val` attribute.
juce::String propertiesFileText(juce::PropertiesFile& properties);

// Writes the properties file's text over `file` in one step (platform::writeFileAtomically):
// a short write leaves the old file whole. `error` says why when it fails.
bool writePropertiesFileAtomically(juce::PropertiesFile& properties, const juce::File& file, juce::String* error);
} // namespace ovra
