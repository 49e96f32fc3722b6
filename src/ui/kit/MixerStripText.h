#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// How a strip's text fits its box: at its share of the box's height when it fits, else at a
// smaller size down to a readable minimum, and only then shortened in the middle, so that the
// end that tells one name from the next ("Kick 01", "Kick 02") stays whole.
namespace ovra::ui::mixerstrip
{
// Below this font height (pixels) a strip's text is not made smaller.
inline constexpr float minTextHeight = 11.0f;

struct FittedText
{
    juce::String text;
    float height = 0.0f;
};

// The text and font height for `text` in a box `width` wide, starting from `height`; `makeFont`
// gives the font of a height.
FittedText fitStripText(const juce::String& text, float width, float height,
                        const std::function<juce::Font(float)>& makeFont);
} // namespace ovra::ui::mixerstrip
