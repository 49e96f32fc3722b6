/*
 * Splits a trailing "m" off a key name, looks the remaining note up in a fixed table and picks the
 * row's minor or major colour.
 */
#include "ui/kit/KeyColours.h"

#include <cstdint>

namespace ovra::ui
{
namespace
{
struct KeyColourRow
{
    const char* name;
    uint32_t major;
    uint32_t minor;
};

constexpr KeyColourRow keyColourTable[] = {
    {"C", 0xFFE85555, 0xFFE83E44},  {"C#", 0xFFD43568, 0xFFCF1A54}, {"D", 0xFFE6D045, 0xFFE6AF00},
    {"D#", 0xFFE8A040, 0xFFE68500}, {"E", 0xFF20B0C4, 0xFF00A3B8},  {"F", 0xFF6BAF6F, 0xFF568828},
    {"F#", 0xFF9639A8, 0xFF861E9A}, {"G", 0xFFE89420, 0xFFE88C37},  {"G#", 0xFFE85587, 0xFFE8366B},
    {"A", 0xFF52A356, 0xFF3D9641},  {"A#", 0xFFE6CC28, 0xFFD96F13}, {"B", 0xFF3692E0, 0xFF1E7FD9},
};
} // namespace

juce::Colour parseKeyName(const juce::String& keyName)
{
    // "C#m" becomes note "C#" with the minor colour 0xFFCF1A54. The match is exact, so flats,
    // lower-case notes and a lone "m" fall through to transparent.
    const bool minor = keyName.endsWithChar('m');
    const auto note = minor ? keyName.dropLastCharacters(1) : keyName;
    for (const auto& row : keyColourTable)
        if (note == row.name)
            return juce::Colour(minor ? row.minor : row.major);
    return juce::Colour(0x00000000u);
}
} // namespace ovra::ui
