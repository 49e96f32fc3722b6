#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui::waveform
{
// The regular sans font of the pad-editing views at a height in pixels: the framework's default
// sans face until the machine face's own fonts are available to these views.
inline juce::Font padEditRegularFont(float height)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}
} // namespace ovra::ui::waveform
