#include "platform/JsonSurrogatePairs.h"

namespace ovra::util
{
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
    juce::String out;
    out.preallocateBytes(json.getNumBytesAsUTF8());
    auto p = json.getCharPointer();
    while (!p.isEmpty())
    {
        if (*p != '\\')
        {
            out += p.getAndAdvance();
            continue;
        }
        const int high = jsonEscapedUnitAt(p.getAddress());
        if (isHighSurrogate(high))
        {
            const int low = jsonEscapedUnitAt((p + 6).getAddress());
            if (isLowSurrogate(low))
            {
                out += static_cast<juce::juce_wchar>(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
                p += 12;
                continue;
            }
        }
        // Any other escape goes over whole, so an escaped backslash never starts one of its own.
        out += p.getAndAdvance();
        if (!p.isEmpty())
            out += p.getAndAdvance();
    }
    return out;
}
} // namespace ovra::util
