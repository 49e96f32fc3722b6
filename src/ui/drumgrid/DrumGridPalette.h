#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// The drum grid editor's colours and fonts, shared by its painting, its rows and its notes.
namespace ovra::ui::drumgrid::palette
{
inline constexpr uint32_t ink = 0xff343434;
inline constexpr uint32_t caption = 0xffcccccc;
inline constexpr uint32_t lcd = 0xff459a90;
inline constexpr uint32_t lcdInk = 0xff0a1a17;
// The title, the mode switch's labels and the close cross on the dark header band.
// The ground of a grid row's header (pad tile, mute, solo and clear buttons).
inline constexpr uint32_t rowGround = 0xff303234;
inline constexpr uint32_t headerInk = 0xffdcdcdc;
// The captions over the controls on the machine's grey window texture.
inline constexpr uint32_t captionOnTexture = 0xff000000;
inline constexpr uint32_t grid = 0xff262626;
inline constexpr uint32_t panel = 0xff333333;
inline constexpr uint32_t accent = 0xff2796dd;
inline constexpr uint32_t windowFallback = 0xff3a3a3a;
inline constexpr uint32_t buttonFace = 0xfffdfdfd;
inline constexpr uint32_t disabledVeil = 0x8cbdc3c7;
inline constexpr uint32_t recordFallback = 0xffc42424;
inline constexpr uint32_t clearFallback = 0xffc0392b;
inline constexpr uint32_t laneColours[8] = {0xffe53935, 0xfffb8c00, 0xfffdd835, 0xff43a047,
                                            0xff00acc1, 0xff3949ab, 0xff8e24aa, 0xffec407a};

inline juce::Colour colour(uint32_t argb) noexcept
{
    return juce::Colour(argb);
}

// The colour's RGB under a new alpha byte.
inline juce::Colour withAlphaByte(uint32_t argb, uint8_t alpha) noexcept
{
    return juce::Colour((argb & 0x00ffffffu) | (static_cast<uint32_t>(alpha) << 24));
}

inline juce::Colour laneColour(int index) noexcept
{
    return juce::Colour(laneColours[static_cast<unsigned>(index < 0 ? -index : index) % 8u]);
}

// The machine's regular sans and monospaced faces while its assets are loaded; the framework's
// default face otherwise.
juce::Font editorFont(float height);
juce::Font editorMonoFont(float height);
juce::Font editorBoldFont(float height);
} // namespace ovra::ui::drumgrid::palette
