#include "platform/SettingsFileSalvage.h"

#include "platform/SettingsFileAccess.h"
#include "platform/XmlText.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace ovra::platform
{

namespace
{
// The text's characters, one per element: the framework's strings find a character by
// walking from the start, which would make every scan below grow with the square of the text.
using Chars = std::vector<juce::juce_wchar>;

Chars charsOf(const juce::String& text)
{
    Chars chars;
    chars.reserve(static_cast<size_t>(text.getNumBytesAsUTF8()));
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        chars.push_back(p.getAndAdvance());
    return chars;
}

juce::String textOf(const Chars& chars, int start, int end)
{
    if (end <= start)
        return {};
    const auto* data = chars.data();
    return juce::String(juce::CharPointer_UTF32(data + start), juce::CharPointer_UTF32(data + end));
}

int indexOf(const Chars& chars, int from, juce::juce_wchar c)
{
    for (int i = std::max(0, from); i < static_cast<int>(chars.size()); ++i)
        if (chars[static_cast<size_t>(i)] == c)
            return i;
    return -1;
}

int indexOf(const Chars& chars, int from, const char* word)
{
    const int length = static_cast<int>(std::strlen(word));
    const int size = static_cast<int>(chars.size());
    for (int i = std::max(0, from); i + length <= size; ++i)
    {
        int k = 0;
        while (k < length && chars[static_cast<size_t>(i + k)] == static_cast<juce::juce_wchar>(word[k]))
            ++k;
        if (k == length)
            return i;
    }
    return -1;
}

bool isNameStart(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetter(c) || c == '_' || c == ':';
}

bool isNameChar(juce::juce_wchar c)
{
    return isNameStart(c) || juce::CharacterFunctions::isDigit(c) || c == '-' || c == '.';
}

juce::String decodeEntities(const Chars& text, int start, int end);

// Scans name="value" pairs in [start, end). With openEnded, a value that runs to the end of the
// range is kept; otherwise it is dropped.
std::vector<std::pair<juce::String, juce::String>> scanAttributes(const Chars& text, int start, int end,
                                                                  bool openEnded)
{
    const auto at = [&text](int index) { return text[static_cast<size_t>(index)]; };
    std::vector<std::pair<juce::String, juce::String>> found;
    int i = start;
    while (i < end)
    {
        if (!isNameStart(at(i)) || (i > start && isNameChar(at(i - 1))))
        {
            ++i;
            continue;
        }
        int nameEnd = i;
        while (nameEnd < end && isNameChar(at(nameEnd)))
            ++nameEnd;
        int p = nameEnd;
        while (p < end && juce::CharacterFunctions::isWhitespace(at(p)))
            ++p;
        if (p >= end || at(p) != '=')
        {
            i = nameEnd;
            continue;
        }
        ++p;
        while (p < end && juce::CharacterFunctions::isWhitespace(at(p)))
            ++p;
        if (p >= end || (at(p) != '"' && at(p) != '\''))
        {
            i = p;
            continue;
        }
        const auto quote = at(p);
        const int valueStart = p + 1;
        int valueEnd = valueStart;
        while (valueEnd < end && at(valueEnd) != quote)
            ++valueEnd;
        if (valueEnd < end || openEnded)
            found.emplace_back(textOf(text, i, nameEnd), decodeEntities(text, valueStart, valueEnd));
        i = valueEnd + 1;
    }
    return found;
}

juce::String decodeEntities(const Chars& text, int start, int end)
{
    // Gathered as characters and made a string once: a string appended to finds its end first,
    // which for a value of many references would take time growing with the square of its length.
    Chars out;
    out.reserve(static_cast<size_t>(std::max(0, end - start)));
    for (int i = start; i < end; ++i)
    {
        const auto c = text[static_cast<size_t>(i)];
        if (c != '&')
        {
            out.push_back(c);
            continue;
        }
        int semicolon = -1;
        for (int k = i + 1; k < end && k - i <= 10; ++k)
            if (text[static_cast<size_t>(k)] == ';')
            {
                semicolon = k;
                break;
            }
        juce::juce_wchar decoded = 0;
        if (semicolon >= 0)
        {
            const auto entity = textOf(text, i + 1, semicolon);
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
        }
        // A number that names no character stays as it was: as text it would be no UTF-8.
        if (decoded <= 0 || decoded > 0x10ffff || (decoded >= 0xd800 && decoded <= 0xdfff))
        {
            out.push_back(c);
            continue;
        }
        out.push_back(decoded);
        i = semicolon;
    }
    return textOf(out, 0, static_cast<int>(out.size()));
}
} // namespace

juce::String decodeXmlEntities(const juce::String& text)
{
    if (!text.containsChar('&'))
        return text;
    const auto chars = charsOf(text);
    return decodeEntities(chars, 0, static_cast<int>(chars.size()));
}

std::vector<std::pair<juce::String, juce::String>> salvageXmlAttributes(const juce::String& text)
{
    // Only attributes inside tags count; text between tags is skipped.
    const auto chars = charsOf(text);
    const int length = static_cast<int>(chars.size());
    std::vector<std::pair<juce::String, juce::String>> found;
    int i = 0;
    while ((i = indexOf(chars, i, '<')) >= 0)
    {
        int close = indexOf(chars, i + 1, '>');
        const int end = close < 0 ? length : close;
        const auto first = i + 1 < length ? chars[static_cast<size_t>(i + 1)] : 0;
        if (first != '?' && first != '!') // declarations and comments hold no settings
            for (auto& attribute : scanAttributes(chars, i + 1, end, false))
            {
                if (static_cast<int>(found.size()) >= platform::maxXmlAttributes)
                    return found;
                found.push_back(std::move(attribute));
            }
        if (close < 0)
            break;
        i = close + 1;
    }
    return found;
}

std::vector<std::pair<juce::String, juce::String>> salvagePropertiesValues(const juce::String& text,
                                                                           juce::StringArray* unreadable)
{
    const auto chars = charsOf(text);
    const int length = static_cast<int>(chars.size());
    std::vector<std::pair<juce::String, juce::String>> values;
    // Where the next closing tag is, found once for all the entries before it (-2: not looked
    // for yet, -1: there is none).
    int closingAt = -2;
    int i = indexOf(chars, 0, "<VALUE");
    while (static_cast<int>(values.size()) < maxSettingsFileEntries && i >= 0)
    {
        // Attribute values are escaped, so the element ends at the first '>' after it.
        const int close = indexOf(chars, i, '>');
        const int end = close < 0 ? length : close;
        juce::String name, value;
        bool hasValue = false;
        for (auto& [attribute, attributeValue] : scanAttributes(chars, i + 6, end, true))
        {
            if (attribute == "name")
                name = attributeValue;
            else if (attribute == "val")
            {
                value = attributeValue;
                hasValue = true;
            }
        }
        const int next = close < 0 ? -1 : indexOf(chars, close + 1, "<VALUE");
        if (name.isNotEmpty() && !hasValue && close > 0 && chars[static_cast<size_t>(close - 1)] != '/')
        {
            // A value that is itself XML is stored as the element's child. One whose closing
            // tag is lost ends where the next entry starts.
            if (closingAt != -1 && closingAt < close)
                closingAt = indexOf(chars, close, "</VALUE>");
            int stop = closingAt < 0 ? length : closingAt;
            if (next >= 0)
                stop = std::min(stop, next);
            value = textOf(chars, close + 1, stop).trim();
            hasValue = true;
        }
        if (name.isNotEmpty() && hasValue)
            values.emplace_back(name, value);
        else if (name.isNotEmpty() && unreadable != nullptr)
            unreadable->addIfNotAlreadyThere(name);
        if (close < 0)
            break;
        i = next;
    }
    return values;
}

void setPropertiesInOrder(juce::PropertiesFile& properties,
                          const std::vector<std::pair<juce::String, juce::String>>& values)
{
    auto& all = properties.getAllProperties();
    if (all.getIgnoresCase())
    {
        // Names compared without case: the framework's own comparison decides.
        for (const auto& [name, value] : values)
            if (name.isNotEmpty())
                properties.setValue(name, value);
        return;
    }
    const juce::ScopedLock lock(properties.getLock());
    // The framework's pairs append a name only after searching for it: their two lists are
    // extended here in step, name and value at the same index.
    auto& names = const_cast<juce::StringArray&>(all.getAllKeys());
    auto& texts = const_cast<juce::StringArray&>(all.getAllValues());
    std::unordered_map<juce::String, int> indexOfName;
    indexOfName.reserve(static_cast<size_t>(names.size()) + values.size());
    for (int i = 0; i < names.size(); ++i)
        indexOfName.emplace(names[i], i);
    bool changed = false;
    for (const auto& [name, value] : values)
    {
        if (name.isEmpty())
            continue;
        const auto [at, isNew] = indexOfName.emplace(name, names.size());
        if (isNew)
        {
            names.add(name);
            texts.add(value);
            changed = true;
        }
        else if (texts[at->second] != value)
        {
            texts.set(at->second, value);
            changed = true;
        }
    }
    if (changed)
        properties.sendChangeMessage();
}

} // namespace ovra::platform
