#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace ovra::platform
{
// The one rule for text the program writes into any of its files (the settings file, presets,
// the plug-in lists, the library, projects, mixes, a host's state): only well-formed UTF-8 is
// written. Text that came in as bytes from outside (a file or folder name, a device's or a
// plug-in's name, a sound file's chunk) may hold a half of a surrogate pair, a code point past
// U+10FFFF or bytes that are no UTF-8 at all; the framework's XML writer spells such a
// character as a reference ("&#56575;") that no reader of ours takes back, and a whole file
// would be refused for it. Each byte that starts no well-formed sequence becomes U+FFFD, as
// wellFormedText does for what is shown (platform/Utf8Text.h); the rest stays as it is, so what
// is written reads back equal to what the writer holds once it passed here.

// Whether the text may be written as it is.
bool isWritableText(const juce::String& text);

// The text as it may be written (the same text when it is already writable).
juce::String writableText(const juce::String& text);

// A value with every text in it made writable: a string, and the strings in an array or an
// object, at any depth; other values as they are.
juce::var writableValue(const juce::var& value);

// Makes every text property of the tree and of all below it writable, in place (types and
// property names are the program's own and stay as they are). True when anything changed.
bool makeTreeWritable(juce::ValueTree& tree);

// The same for every attribute value and text of an element and of all below it.
bool makeXmlWritable(juce::XmlElement& element);

// The one way a store turns XML into text: the element as the framework's writer spells it in
// the given format, with every attribute value and text of it and of all below it as it may be
// written (the element itself is left as it is). Nothing else of the program calls the
// framework's XML writer on what it keeps (the source check in the platform tests names any
// file that does); platform/WritableJson.h is the same door for JSON.
juce::String xmlText(const juce::XmlElement& element,
                     const juce::XmlElement::TextFormat& format = juce::XmlElement::TextFormat());
} // namespace ovra::platform
