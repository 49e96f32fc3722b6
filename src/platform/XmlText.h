#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace ovra::platform
{
// The framework's XML parser cannot bear every text, and what it cannot bear is refused before
// it sees the text:
// - it recurses once per open element, so a deep enough nesting overflows the stack;
// - it parses the text of an entity it does not know as XML again, and reads past the end of
//   that text when it ends in an open reference; it reads past the end of the whole text after
//   a hex reference the end cuts off;
// - it never returns from a processing instruction followed by text inside an element;
// - it turns a character reference into whatever number it spells ("&#xD800;", "&#x7FFFFFFF;"),
//   which is no character, and its own text functions then read past the end;
// - it builds an attribute value by copying all of it again at every reference, which takes
//   time growing with the square of the value's length;
// - it makes every attribute name an identifier in the framework's pool, a sorted array that
//   moves every name after a new one, which takes time growing with the square of the number
//   of distinct names (and so does a value tree made of the elements, with their tag names).
// So the text is refused when it is longer than maxXmlTextBytes, nests elements deeper than
// maxXmlDepth, has a document type or an instruction after the leading declaration, a reference
// that is not one of the five named ones or a well-formed one to a character (a code point of
// U+1 to U+10FFFF, no surrogate half), attribute values
// whose references would make the parser copy more than maxXmlValueCopyBytes, an element of
// more than maxXmlAttributes attributes, or more than maxXmlDistinctNames distinct tag and
// attribute names. Our own files come nowhere near these limits: a few levels deep, a few
// hundred kilobytes, a few hundred names (the settings and project names, and the parameter
// names of the hosted plug-ins).
inline constexpr size_t maxXmlTextBytes = 64u << 20;
inline constexpr int maxXmlDepth = 256;
inline constexpr std::int64_t maxXmlValueCopyBytes = std::int64_t{256} << 20;
inline constexpr int maxXmlDistinctNames = 16384;
// What the text is refused for (XmlRefusal::none when it may be parsed), found in one pass.
enum class XmlRefusal
{
    none,
    tooLong,
    tooDeep,
    declarationOrInstruction,
    badReference,
    costlyReferences,
    tooManyAttributes,
    tooManyNames,
    unreadableTag, // characters past ASCII where the parser reads a tag
};
XmlRefusal xmlTextRefusal(const juce::String& text);
bool xmlTextIsSafeToParse(const juce::String& text);
// The reason for the user, as the end of a sentence ("... could not be read: <reason>"); empty
// for none.
juce::String describeXmlRefusal(XmlRefusal refusal);

// Whether the framework may read a plug-in state chunk: true unless it is in the framework's
// binary XML form (a magic number, a length and the text), which its plug-in wrappers parse
// without any check, and its text is not well-formed UTF-8 or is refused above.
bool stateChunkIsSafeToParse(const void* data, size_t size);

// The text of a state chunk in the framework's binary XML form, as its reader takes it (up to
// the declared length or the first zero byte); nothing when the chunk is in another form, or
// the text is empty or not well-formed UTF-8.
std::optional<juce::String> binaryXmlText(const void* data, size_t size);

// The most attributes one element may have. The framework finds an attribute by walking all
// before it, so reading every attribute of an element takes time that grows with the square of
// their number, and a value tree made of the element adds each one after a search too. The
// largest element of our files is the machine settings, one attribute per setting (a few
// hundred at most); sixteen times the names the program has leaves room for later versions.
inline constexpr int maxXmlAttributes = 4096;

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

// The framework's parse of the text, or null when it is refused above, does not parse, has an
// element of more than maxXmlAttributes attributes, or holds text that is not UTF-8 text. A
// text refused above only for the copies its references would cost is parsed in the form of
// xmlTextWithFewReferences when that form passes the checks.
std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text);
} // namespace ovra::platform
