#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

namespace ovra::platform
{
// A stored list is read entry by entry: one entry the reader cannot take is left out and named,
// never the whole list. For a list kept as XML (the known plug-ins, the presets) the entries are
// the child elements of its root element.

// The child elements of the root element of an XML text, each as a text of its own, found
// without parsing it: tags with their quoted values, comments, CDATA sections and instructions
// are followed, nothing else is judged (each entry is then read alone, through the checked
// parser). Nothing when the text holds no element (after a declaration, comments and blanks).
struct XmlChildTexts
{
    juce::String rootTag;
    std::vector<juce::String> children; // whole elements only
    bool closed = false;                // the root element's end was found
    bool childCut = false;              // the text ends inside the child after the last one
};
std::optional<XmlChildTexts> xmlChildTexts(const juce::String& text);

// A stored XML list read entry by entry: the root element with every child that reads alone
// (platform::parseXmlText), and the places ("entry 3") of those that do not, and of the end when
// the text was cut short; when every entry reads alone, what stands between them is named. When
// the whole text reads, it is that parse, with nothing left out.
// Null when the text holds no element, or its root is not `rootTag`.
struct XmlListRead
{
    std::unique_ptr<juce::XmlElement> root;
    juce::StringArray leftOut;
};
XmlListRead readXmlList(const juce::String& text, const juce::String& rootTag);
} // namespace ovra::platform
