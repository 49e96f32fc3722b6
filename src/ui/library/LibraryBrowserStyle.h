#pragma once

#include "ui/kit/MachinePalette.h"

#include <juce_graphics/juce_graphics.h>

// The library browser's palette (ARGB) and fonts, shared by its panel, rows, header and
// widgets: the face's shared colours and a few of its own. A translucent variant keeps the
// colour and replaces its alpha byte.
namespace ovra::ui::libraryui
{
inline const juce::Colour background = palette::deepBackground;
inline const juce::Colour border = palette::panel;
inline const juce::Colour accent = palette::accent;
inline const juce::Colour text = palette::text;
inline const juce::Colour dimText = palette::outline;
// The hint of an empty field, light enough to read on the field.
inline const juce::Colour placeholderText{0xFFA6A6A6};
inline const juce::Colour headerBand{0xFF262626};
inline const juce::Colour white{0xFFFFFFFF};
inline const juce::Colour waveform{0xFF9A9A9A};
// Marks of what went wrong (a file the import could not read).
inline const juce::Colour warning{0xFFFF7A5C};

// The colour with its alpha byte replaced.
inline juce::Colour withAlphaByte(juce::Colour colour, uint8_t alpha)
{
    return juce::Colour(colour.getRed(), colour.getGreen(), colour.getBlue(), alpha);
}

// The machine's regular and bold sans fonts.
juce::Font regularFont(float height);
juce::Font boldFont(float height);
} // namespace ovra::ui::libraryui
