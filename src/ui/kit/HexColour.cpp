/*
 * Builds the colour four bits per digit and gives nothing for another length or a non-hex
 * character: "FF8000" becomes 0xFFFF8000, while "80FF8000" keeps its alpha of 0x80.
 */
#include "ui/kit/HexColour.h"

namespace ovra::ui
{
std::optional<std::uint32_t> parseHexColour(const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto length = trimmed.length();
    if (length != 6 && length != 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (auto c : trimmed)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return length == 6 ? (value | 0xFF000000u) : value;
}
} // namespace ovra::ui
