#include "platform/XmlText.h"

#include "platform/Utf8Text.h"

namespace ovra::util
{
namespace
{
// A hex character reference that the end of the text cuts off ("...&#x4"): the parser reads
// its digits up to the end, then steps over the character after them as if it were the ";",
// which is the end of the text, and reads on past it.
bool endsInAnOpenHexReference(const juce::String& text)
{
    auto rest = text;
    for (int digits = 0; digits < 8 && rest.isNotEmpty() && juce::CharacterFunctions::getHexDigitValue(rest.getLastCharacter()) >= 0;
         ++digits)
        rest = rest.dropLastCharacters(1);
    return rest.endsWith("&#x") || rest.endsWith("&#X");
}
} // namespace

bool xmlTextIsSafeToParse(const juce::String& text)
{
    if (endsInAnOpenHexReference(text))
        return false;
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

bool xmlAttributesWithinLimit(const juce::XmlElement& element)
{
    if (element.getNumAttributes() > maxXmlAttributes)
        return false;
    for (const auto* child : element.getChildIterator())
        if (!xmlAttributesWithinLimit(*child))
            return false;
    return true;
}

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text)
{
    if (!xmlTextIsSafeToParse(text))
        return nullptr;
    auto document = juce::parseXML(text);
    if (document != nullptr && !(xmlAttributesWithinLimit(*document) && xmlTextsAreWholeText(*document)))
        return nullptr;
    return document;
}
} // namespace ovra::util
