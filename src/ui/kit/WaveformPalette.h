#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The waveform views' colours (ARGB), defined once: the canvas and the editor around it.
namespace ovra::ui::waveformPalette
{
inline const juce::Colour background{0xff1e1e1e};
inline const juce::Colour waveformFill{0xff459a90};
inline const juce::Colour laneCentre{0x2ecccccc};
inline const juce::Colour noSampleText{0x80cccccc};
inline const juce::Colour gridLine{0x24cccccc};
inline const juce::Colour selection{0x292796dd};
inline const juce::Colour selectionStart{0xffffe04a};
inline const juce::Colour selectionEnd{0xffb57bff};
inline const juce::Colour markerLetter{0xff1e1e1e};
inline const juce::Colour editCursor{0xff7fffd4};
inline const juce::Colour loopPoint{0xffff6d1f};
inline const juce::Colour loopHandleFill{0xff333333};
inline const juce::Colour loopHandleBorder{0xcc2796dd};
inline const juce::Colour loopHandleCross{0xffffffff};
inline const juce::Colour playCursor{0xffffb300};
inline const juce::Colour durationText{0xfff7b731};
inline const std::array<juce::Colour, 8> regionColours{
    juce::Colour(0xffe53935), juce::Colour(0xfffb8c00), juce::Colour(0xfffdd835), juce::Colour(0xff43a047),
    juce::Colour(0xff00acc1), juce::Colour(0xff3949ab), juce::Colour(0xff8e24aa), juce::Colour(0xffec407a)};

// The text fields of the editor (chop name, tempo).
inline const juce::Colour fieldBackground{0xff459a90};
inline const juce::Colour fieldText{0xff1a3a35};
inline const juce::Colour fieldOutline{0xff000000};

// A colour brightened by a: each channel v becomes 255 - (255 - v) / (1 + a), alpha kept.
inline juce::Colour brightenedBy(juce::Colour colour, float a)
{
    const auto lift = [a](juce::uint8 v)
    { return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(v)) / (1.0f + a)); };
    return juce::Colour::fromRGBA(lift(colour.getRed()), lift(colour.getGreen()), lift(colour.getBlue()),
                                  colour.getAlpha());
}
} // namespace ovra::ui::waveformPalette
