/*
 * Decodes a URL part in one pass over its bytes, then lets utf8TextFromBytes decide whether the
 * result can become a string.
 */
#include "platform/UrlEscapes.h"

#include "platform/Utf8Text.h"

#include <string>

namespace ovra::platform
{
juce::String unescapedUrlText(const juce::String& text)
{
    // Done before the escapes are decoded, so "%2B" still yields a '+'.
    const auto spaced = text.replaceCharacter('+', ' ');
    const std::string bytes = spaced.toStdString();
    std::string decoded;
    decoded.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const auto hex = [&](size_t at)
        { return juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(bytes[at])); };
        // A '%' without two hex digits after it is kept: "100%" stays "100%".
        if (bytes[i] == '%' && i + 2 < bytes.size() && hex(i + 1) >= 0 && hex(i + 2) >= 0)
        {
            decoded.push_back(static_cast<char>((hex(i + 1) << 4) | hex(i + 2)));
            i += 2;
        }
        else
            decoded.push_back(bytes[i]);
    }
    return utf8TextFromBytes(decoded.data(), decoded.size()).value_or(spaced);
}
} // namespace ovra::platform
