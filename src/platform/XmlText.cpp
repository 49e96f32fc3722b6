#include "platform/XmlText.h"

#include "platform/Utf8Text.h"

namespace ovra::util
{
bool xmlTextIsSafeToParse(const juce::String& text)
{
    const auto start = text.trimStart();
    // The declaration, when there is one, is the first thing in the text.
    const int searchFrom = start.startsWith("<?") ? 2 : 0;
    return !start.substring(searchFrom).contains("<?");
}

bool xmlTextsAreWholeText(const juce::XmlElement& element)
{
    const auto whole = [](const juce::String& text) { return checkedText(text).has_value(); };
    if (element.isTextElement())
        return whole(element.getText());
    if (!whole(element.getTagName()))
        return false;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (!whole(element.getAttributeName(i)) || !whole(element.getAttributeValue(i)))
            return false;
    for (const auto* child : element.getChildIterator())
        if (!xmlTextsAreWholeText(*child))
            return false;
    return true;
}

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text)
{
    if (!xmlTextIsSafeToParse(text))
        return nullptr;
    auto document = juce::parseXML(text);
    if (document != nullptr && !xmlTextsAreWholeText(*document))
        return nullptr;
    return document;
}
} // namespace ovra::util
