#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace ovra
{
// The palette of the settings pages (ARGB).
inline constexpr uint32_t settingsBackgroundColour = 0xff1e1e1e;
inline constexpr uint32_t settingsSurfaceColour = 0xff333333;
inline constexpr uint32_t settingsAccentColour = 0xff2796dd;
inline constexpr uint32_t settingsTextColour = 0xffcccccc;
inline constexpr uint32_t settingsDimTextColour = 0xff888888;
inline constexpr uint32_t settingsHeaderFillColour = 0xff262626;
inline constexpr uint32_t settingsWarningColour = 0xffe0a030;

// The regular font of the settings pages at a height in pixels. The machine face's regular
// font takes this place once the machine's fonts are shared; until then it is the
// framework's default sans-serif typeface, style "Regular".
inline juce::Font settingsPageFont(float height)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}
} // namespace ovra
