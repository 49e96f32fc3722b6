/*
 * Pulls name and value pairs out of settings text without needing it to be well-formed XML.
 * salvageXmlAttributes looks through tags in general, salvagePropertiesValues only through VALUE
 * elements; both find a tag's bounds and hand that range to scanAttributes, which decodes values
 * with decodeXmlEntities. Pairs come back in text order with duplicates kept, and text with
 * nothing usable gives an empty list.
 */
#include "processor/settings/SettingsFileSalvage.h"

namespace ovra
{

namespace
{
bool isNameStart(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetter(c) || c == '_' || c == ':';
}

bool isNameChar(juce::juce_wchar c)
{
    return isNameStart(c) || juce::CharacterFunctions::isDigit(c) || c == '-' || c == '.';
}

// Scans name="value" pairs in [start, end). With openEnded, a value that runs to the end of the
// range is kept; otherwise it is dropped.
std::vector<std::pair<juce::String, juce::String>> scanAttributes(const juce::String& text, int start, int end,
                                                                  bool openEnded)
{
    std::vector<std::pair<juce::String, juce::String>> found;
    int i = start;
    while (i < end)
    {
        // A name may not begin in the middle of a run of name characters: in `1abc="x"`, `abc` is
        // not taken as a name.
        if (!isNameStart(text[i]) || (i > start && isNameChar(text[i - 1])))
        {
            ++i;
            continue;
        }
        int nameEnd = i;
        while (nameEnd < end && isNameChar(text[nameEnd]))
            ++nameEnd;
        int p = nameEnd;
        while (p < end && juce::CharacterFunctions::isWhitespace(text[p]))
            ++p;
        // A tag's own name ends here: in `<volume level="3">`, `volume` has no `=` after it, so
        // the scan goes on behind it and finds `level`.
        if (p >= end || text[p] != '=')
        {
            i = nameEnd;
            continue;
        }
        ++p;
        while (p < end && juce::CharacterFunctions::isWhitespace(text[p]))
            ++p;
        if (p >= end || (text[p] != '"' && text[p] != '\''))
        {
            i = p;
            continue;
        }
        const auto quote = text[p];
        const int valueStart = p + 1;
        int valueEnd = valueStart;
        while (valueEnd < end && text[valueEnd] != quote)
            ++valueEnd;
        if (valueEnd < end || openEnded)
            found.emplace_back(text.substring(i, nameEnd), decodeXmlEntities(text.substring(valueStart, valueEnd)));
        // Going on behind the closing quote keeps text inside a value from being read as further
        // attributes.
        i = valueEnd + 1;
    }
    return found;
}
} // namespace

juce::String decodeXmlEntities(const juce::String& text)
{
    if (!text.containsChar('&'))
        return text;

    juce::String out;
    out.preallocateBytes(text.getNumBytesAsUTF8());
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        const int semicolon = c == '&' ? text.indexOfChar(i, ';') : -1;
        // A semicolon more than 10 places on is not taken as the end of an entity. The longest
        // code point in hex, `&#x10FFFF;`, has its semicolon 9 places on and fits.
        if (semicolon < 0 || semicolon - i > 10)
        {
            out << juce::String::charToString(c);
            continue;
        }
        const auto entity = text.substring(i + 1, semicolon);
        juce::juce_wchar decoded = 0;
        if (entity == "amp") decoded = '&';
        else if (entity == "lt") decoded = '<';
        else if (entity == "gt") decoded = '>';
        else if (entity == "quot") decoded = '"';
        else if (entity == "apos") decoded = '\'';
        else if (entity.startsWithChar('#'))
        {
            const auto number = entity.substring(1);
            const bool hex = number.startsWithIgnoreCase("x");
            const auto digits = hex ? number.substring(1) : number;
            if (digits.isNotEmpty() && digits.containsOnly(hex ? "0123456789abcdefABCDEF" : "0123456789"))
                decoded = static_cast<juce::juce_wchar>(hex ? digits.getHexValue32() : digits.getIntValue());
        }
        // Still 0 after an unknown name or bad digits. Only the `&` is copied then, and the
        // following characters come through one by one, so `&foo;` stays as it was.
        if (decoded <= 0 || decoded > 0x10ffff)
        {
            out << juce::String::charToString(c);
            continue;
        }
        out << juce::String::charToString(decoded);
        // The loop's own step then passes the semicolon. Decoded text is not decoded again:
        // `&amp;lt;` gives `&lt;`, not `<`.
        i = semicolon;
    }
    return out;
}

std::vector<std::pair<juce::String, juce::String>> salvageXmlAttributes(const juce::String& text)
{
    // Only attributes inside tags count; text between tags is skipped.
    std::vector<std::pair<juce::String, juce::String>> found;
    int i = 0;
    while ((i = text.indexOfChar(i, '<')) >= 0)
    {
        int close = text.indexOfChar(i + 1, '>');
        // A tag cut off before its `>` is scanned to the end of the text; its complete attributes
        // still count.
        const int end = close < 0 ? text.length() : close;
        const auto first = text[i + 1];
        if (first != '?' && first != '!') // declarations and comments hold no settings
            for (auto& attribute : scanAttributes(text, i + 1, end, false))
                found.push_back(std::move(attribute));
        if (close < 0)
            break;
        i = close + 1;
    }
    return found;
}

std::vector<std::pair<juce::String, juce::String>> salvagePropertiesValues(const juce::String& text)
{
    std::vector<std::pair<juce::String, juce::String>> values;
    int i = 0;
    while ((i = text.indexOf(i, "<VALUE")) >= 0)
    {
        // Attribute values are escaped, so the element ends at the first '>' after it.
        const int close = text.indexOfChar(i, '>');
        const int end = close < 0 ? text.length() : close;
        juce::String name, value;
        // Kept apart from the text so that `val=""` counts as a stored empty value.
        bool hasValue = false;
        // Starts 6 characters on, behind `<VALUE`. Open-ended, so a value cut off by the end of
        // the text is kept as far as it goes: `<VALUE name="a" val="12` gives a = 12.
        for (auto& [attribute, attributeValue] : scanAttributes(text, i + 6, end, true))
        {
            if (attribute == "name")
                name = attributeValue;
            else if (attribute == "val")
            {
                value = attributeValue;
                hasValue = true;
            }
        }
        // The `/` test rules out a self-closed element, which has no body: `<VALUE name="a"/>`
        // gives no pair.
        if (name.isNotEmpty() && !hasValue && close > 0 && text[close - 1] != '/')
        {
            // A value that is itself XML is stored as the element's child.
            const int closing = text.indexOf(close, "</VALUE>");
            // Without a closing tag, all the remaining text becomes the value.
            value = text.substring(close + 1, closing < 0 ? text.length() : closing).trim();
            hasValue = true;
        }
        if (name.isNotEmpty() && hasValue)
            values.emplace_back(name, value);
        if (close < 0)
            break;
        i = close + 1;
    }
    return values;
}

} // namespace ovra
