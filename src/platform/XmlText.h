#pragma once

#include "platform/XmlTextWalk.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace ovra::platform
{
// Every text the framework's XML parser reads is first judged by the walk of its parser
// (platform/XmlTextWalk.h), which refuses what it cannot bear and what it would not read.
XmlRefusal xmlTextRefusal(const juce::String& text);
bool xmlTextIsSafeToParse(const juce::String& text);
// The reason for the user, as the end of a sentence ("... could not be read: <reason>"); empty
// for none.
juce::String describeXmlRefusal(XmlRefusal refusal);

// Whether the framework may read a plug-in state chunk: true unless it is in the framework's
// binary XML form (a magic number, a length and the text), which its plug-in wrappers parse
// without any check, and its text is not well-formed UTF-8 or is refused above (a text its
// parser would read nothing of included: the wrapper then does nothing with the state either).
bool stateChunkIsSafeToParse(const void* data, size_t size);

// The text of a state chunk in the framework's binary XML form, as its reader takes it (up to
// the declared length or the first zero byte); nothing when the chunk is in another form, or
// the text is empty or not well-formed UTF-8.
std::optional<juce::String> binaryXmlText(const void* data, size_t size);

// Whether no element of the tree has more than maxXmlAttributes attributes. Counts each
// element's attributes once (check this before anything reads them one by one).
bool xmlAttributesWithinLimit(const juce::XmlElement& element);

// The same text as the framework reads it, with the attribute values spelled with as few
// references as its parser allows, so that it reads them in one pass: a reference to a line
// break, a tab or a character past ASCII becomes the character itself, and each value is put
// between the quote it holds fewer of (the other one written as itself). The framework's own
// writer spells all of these as references ("&quot;", "&#10;", "&#233;"), and a long value of
// them would read in time growing with the square of its length, or be refused above. Text
// outside the attribute values stays as it is; text that does not read as XML tags up to its
// end is handed back unchanged.
juce::String xmlTextWithFewReferences(const juce::String& text);

// What the framework's parser copies to read `value` as an attribute value written in the form
// of xmlTextWithFewReferences, as counted against maxXmlValueCopyBytes: the ampersands, angle
// brackets, quotes of the kind it holds fewer of and control characters stay references.
std::int64_t xmlValueCopyBytes(const juce::String& value);

// The framework's parse of the text, or null when the walk refuses it (with the limits of the
// reader: its root element, its entries). A text refused only for the copies its references
// would cost is parsed in the form of xmlTextWithFewReferences when that form passes. What the
// walk found goes to `facts` when given: of the form parsed, or of the text when none is.
std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text, const XmlTextLimits& limits = {},
                                               XmlTextFacts* facts = nullptr);
} // namespace ovra::platform
