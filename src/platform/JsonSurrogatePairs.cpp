#include "platform/JsonSurrogatePairs.h"

namespace ovra::util
{
namespace
{
// The value of the four hex digits of "\uXXXX" starting at the backslash, or -1.
int escapedUnitAt(juce::CharPointer_UTF8 p)
{
    if (*p != '\\' || *(p + 1) != 'u')
        return -1;
    p += 2;
    int value = 0;
    for (int i = 0; i < 4; ++i, ++p)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue(*p);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}
} // namespace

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
        const int high = escapedUnitAt(p);
        if (high >= 0xD800 && high <= 0xDBFF)
        {
            const int low = escapedUnitAt(p + 6);
            if (low >= 0xDC00 && low <= 0xDFFF)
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
