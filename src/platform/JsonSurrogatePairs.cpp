#include "platform/JsonSurrogatePairs.h"

#include <string>

namespace ovra::platform
{
namespace
{
// Appends one character as a String append writes it: a zero character adds nothing.
void appendCharacter(std::string& out, juce::juce_wchar c)
{
    if (c == 0)
        return;
    char units[8];
    juce::CharPointer_UTF8 end(units);
    end.write(c);
    out.append(units, end.getAddress());
}

// Appends the character at `p` as the framework's reader decodes it (a sequence that is not
// UTF-8 becomes the code it reads from it) and returns what follows it.
const char* appendCharacterAt(std::string& out, const char* p)
{
    if (static_cast<unsigned char>(*p) < 0x80)
    {
        out.push_back(*p);
        return p + 1;
    }
    juce::CharPointer_UTF8 character(p);
    appendCharacter(out, character.getAndAdvance());
    return character.getAddress();
}
} // namespace

int jsonEscapedUnitAt(const char* p)
{
    if (p[0] != '\\' || p[1] != 'u')
        return -1;
    int value = 0;
    for (int i = 2; i < 6; ++i)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(p[i]));
        if (digit < 0)
            return -1; // a zero byte ends the digits too
        value = value * 16 + digit;
    }
    return value;
}

bool isHighSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

juce::String joinJsonSurrogatePairs(const juce::String& json)
{
    if (!json.contains("\\u"))
        return json;
    // One pass into one buffer (an append to a String measures the whole string first); runs
    // of plain ASCII go over whole, every other character is decoded and written again.
    const char* p = json.toRawUTF8();
    std::string out;
    out.reserve(json.getNumBytesAsUTF8());
    while (*p != 0)
    {
        if (*p != '\\')
        {
            const char* run = p;
            while (*p != 0 && *p != '\\' && static_cast<unsigned char>(*p) < 0x80)
                ++p;
            out.append(run, p);
            if (*p != 0 && *p != '\\')
                p = appendCharacterAt(out, p);
            continue;
        }
        const int high = jsonEscapedUnitAt(p);
        if (isHighSurrogate(high))
        {
            const int low = jsonEscapedUnitAt(p + 6);
            if (isLowSurrogate(low))
            {
                appendCharacter(out, static_cast<juce::juce_wchar>(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00)));
                p += 12;
                continue;
            }
        }
        // Any other escape goes over whole, so an escaped backslash never starts one of its own.
        out.push_back(*p++);
        if (*p != 0)
            p = appendCharacterAt(out, p);
    }
    // The buffer holds only characters written as UTF-8: read back, each is the same again.
    return juce::String(juce::CharPointer_UTF8(out.data()), juce::CharPointer_UTF8(out.data() + out.size()));
}
} // namespace ovra::platform
