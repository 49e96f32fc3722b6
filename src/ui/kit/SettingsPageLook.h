#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace ovra::ui
{
// The palette of the settings pages (ARGB).
inline constexpr uint32_t settingsBackgroundColour = 0xff1e1e1e;
inline constexpr uint32_t settingsHeaderBarColour = 0xff343434;
inline constexpr uint32_t settingsSurfaceColour = 0xff333333;
inline constexpr uint32_t settingsAccentColour = 0xff2796dd;
inline constexpr uint32_t settingsTextColour = 0xffcccccc;
inline constexpr uint32_t settingsDimTextColour = 0xff888888;
inline constexpr uint32_t settingsHighlightColour = 0xffffffff;
inline constexpr uint32_t settingsHeaderFillColour = 0xff262626;
inline constexpr uint32_t settingsWarningColour = 0xffe0a030;

// The regular font of the settings screen at a height in pixels: the machine face's regular
// typeface while the machine's assets are loaded, otherwise the framework's default font.
juce::Font settingsFont(float height);
// The bold counterpart, always 15 px.
juce::Font settingsBoldFont();

// The pages' name for the regular font.
inline juce::Font settingsPageFont(float height)
{
    return settingsFont(height);
}
} // namespace ovra::ui
