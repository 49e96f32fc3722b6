#include "platform/XmlText.h"

namespace ovra::util
{
bool xmlTextIsSafeToParse(const juce::String& text)
{
    const auto start = text.trimStart();
    // The declaration, when there is one, is the first thing in the text.
    const int searchFrom = start.startsWith("<?") ? 2 : 0;
    return !start.substring(searchFrom).contains("<?");
}

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text)
{
    if (!xmlTextIsSafeToParse(text))
        return nullptr;
    return juce::parseXML(text);
}
} // namespace ovra::util
