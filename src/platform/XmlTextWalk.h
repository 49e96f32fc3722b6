#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace ovra::platform
{
// The framework's XML parser (juce::XmlDocument) cannot bear every text, and what it cannot bear
// is refused before it sees the text. The text is judged by a walk that takes the parser's own
// steps, function by function and character by character, builds nothing, and stops where the
// parser would go wrong, cost too much or give nothing back:
// - it recurses once per open element, so a deep enough nesting overflows the stack;
// - it parses the text of an entity it does not know as XML again, and steps past the end of the
//   text after a character reference the end cuts off;
// - it never returns from a processing instruction followed by text inside an element;
// - it turns a character reference into whatever number it spells ("&#xD800;", "&#x7FFFFFFF;"),
//   which is no character, and its own text functions then read past the end;
// - it builds an attribute value by copying all of it again at every reference, which takes
//   time growing with the square of the value's length;
// - it makes every tag and attribute name an identifier in the framework's pool, a sorted array
//   that moves every name after a new one, which takes time growing with the square of the
//   number of distinct names;
// - it builds every element before the reader can look at any, a hundred bytes and more each.
// So the text is refused when it is not UTF-8 text, is longer than maxXmlTextBytes, nests
// elements deeper than maxXmlDepth, has a document type or an instruction the parser would
// never leave, a reference that is not one of the five named ones or a well-formed one to a
// character (a code point of U+1 to U+10FFFF, no surrogate half), attribute values whose
// references would make the parser copy more than maxXmlValueCopyBytes, an element of more than
// maxXmlAttributes attributes, more than maxXmlDistinctNames distinct tag and attribute names,
// or more elements than the reader's limits and its size allow; and when the parser would give
// nothing back
// (it is not well-formed XML by the parser's own rules). Our own files come nowhere near these
// limits: a few levels deep, a few megabytes, a few hundred names (the settings and project
// names, and the parameter names of the hosted plug-ins).
inline constexpr size_t maxXmlTextBytes = 64u << 20;
inline constexpr int maxXmlDepth = 256;
inline constexpr std::int64_t maxXmlValueCopyBytes = std::int64_t{256} << 20;
inline constexpr int maxXmlDistinctNames = 16384;

// The most attributes one element may have. The framework finds an attribute by walking all
// before it, so reading every attribute of an element takes time that grows with the square of
// their number, and a value tree made of the element adds each one after a search too. The
// largest element of our files is the machine settings, one attribute per setting (a few
// hundred at most); sixteen times the names the program has leaves room for later versions.
inline constexpr int maxXmlAttributes = 4096;

// The most elements a text may make (text and character data between tags are elements of the
// parser too). The largest of our files is a project's state: 100 segments of at most 1,024
// playable events each, 32 pads of 8 regions and 8 cue points, a few hundred songs' steps, the
// mixes, the effects: about 120,000 elements. Eight times that leaves room.
inline constexpr std::int64_t maxXmlElements = std::int64_t{1} << 20;

// What the parser builds of a text, and a value tree made of it, takes a few hundred bytes an
// element (the framework gives every element's attributes room for eight at once): a text of
// many small elements takes far more memory than its size. Beyond the first
// xmlElementsOfAnySize, a text may make one element for every xmlBytesPerElement bytes it
// holds, which bounds what is built to about twenty times the text. Elements of ours hold
// their names and values: a setting is 35 bytes, a sequencer event 80, a known plug-in 300.
inline constexpr std::int64_t xmlElementsOfAnySize = 65536;
inline constexpr std::int64_t xmlBytesPerElement = 32;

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
    unreadableTag,  // characters past ASCII where the parser reads a tag: whether they are
                    // letters or white space there depends on the locale the process runs in
    notText,        // the bytes are not well-formed UTF-8
    notWellFormed,  // the parser would give no element back
    tooManyElements,
    tooManyEntries, // more children of the root than the reader takes
    otherDocument,  // the root element is not the one the reader takes
    unclosedEndTag, // an end tag without its '>', which every open element around it would
                    // search the rest of the text for again
};

// What a reader asks of a text beyond the limits every text has.
struct XmlTextLimits
{
    // The tag name of the root element the reader takes: another root is refused as soon as its
    // name is read, before anything of it is built. Empty for any.
    juce::String rootTag;
    // The most children (elements and text) the root may have; negative for no limit beyond
    // maxElements.
    int maxRootChildren = -1;
    // The most elements, whatever the text's size (within that, the rule of
    // xmlBytesPerElement holds too).
    std::int64_t maxElements = maxXmlElements;
};

// What the walk found, as far as it went.
struct XmlTextFacts
{
    XmlRefusal refusal = XmlRefusal::none;
    // The root element's tag name; empty when the walk did not reach one.
    juce::String rootTag;
    // The elements the parser makes, text elements included.
    std::int64_t elements = 0;
    // The byte offset just past the root's start tag (where the parser stops when it reads only
    // the root, as the framework's properties file reader does first).
    size_t rootStartTagEnd = 0;
};

// The walk of the parser over the text. When the refusal is none, the framework's parser
// (juce::parseXML) returns an element for the text, and stays within the limits doing so.
XmlTextFacts judgeXmlText(const juce::String& text, const XmlTextLimits& limits = {});
} // namespace ovra::platform
