#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ovra::util
{
// The framework's XML parser never returns from a processing instruction that is followed by
// text inside an element ("<a><?x?>b</a>"): it skips the instruction, finds text, steps back to
// read the text, meets the instruction again, and so on. None of our files has a processing
// instruction after the leading declaration, so text that does is refused before the parser
// sees it. So is text that ends inside a hex character reference, which the parser reads past.
bool xmlTextIsSafeToParse(const juce::String& text);

// Whether every name, value and text of the element and all below it is UTF-8 text. The
// framework's parser turns a character reference into whatever number it spells ("&#xD800;",
// "&#x7FFFFFFF;"), which is no character, and its own text functions then read past the end.
bool xmlTextsAreWholeText(const juce::XmlElement& element);

// The most attributes one element may have. The framework finds an attribute by walking all
// before it, so reading every attribute of an element takes time that grows with the square of
// their number, and a value tree made of the element adds each one after a search too. The
// largest element of our files is the machine settings, one attribute per setting (a few
// hundred at most); sixteen times the names the program has leaves room for later versions.
inline constexpr int maxXmlAttributes = 4096;

// Whether no element of the tree has more than maxXmlAttributes attributes. Counts each
// element's attributes once (check this before anything reads them one by one).
bool xmlAttributesWithinLimit(const juce::XmlElement& element);

// The framework's parse of the text, or null when it is refused above, does not parse, has an
// element of more than maxXmlAttributes attributes, or holds text that is not UTF-8 text.
std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text);
} // namespace ovra::util
