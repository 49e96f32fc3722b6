#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace ovra::ui::turntable
{
// The mixer side's picture, in its own pixels, and how it folds for a tall window: cut across
// the empty band between the deck pad's screen and the upfaders' names, its lower part (the
// upfaders, the curve knob and the crossfader) stands right of its upper part (the equalisers
// and the screen), a few pixels apart, so that the mixer keeps its size above the deck instead
// of shrinking beside it.
namespace mixerFold
{
inline constexpr float designWidth = 1344.0f;
inline constexpr float designHeight = 3172.0f;
// Where the picture is cut; every control lies wholly above or below it.
inline constexpr float cutY = 1440.0f;
inline constexpr float lowerHeight = designHeight - cutY;
// Between the two parts, in component pixels.
inline constexpr float gap = 2.0f;

// Where the picture shows in a component of that size: at the largest scale that fits, centred,
// whole or folded. Relative to the component's top left corner.
struct Placement
{
    float scale = 0.0f; // component pixels per picture pixel; 0: no room
    bool folded = false;
    // The upper part (the whole picture when not folded) and the lower part (empty when not folded).
    juce::Rectangle<float> upper;
    juce::Rectangle<float> lower;

    // A picture point in component pixels.
    juce::Point<float> toComponent(float x, float y) const noexcept
    {
        if (folded && y >= cutY)
            return lower.getPosition() + juce::Point<float>(x, y - cutY) * scale;
        return upper.getPosition() + juce::Point<float>(x, y) * scale;
    }
    // Where picture pixel (0, 0) would lie for the part holding picture row y.
    juce::Point<float> originFor(float y) const noexcept
    {
        return toComponent(0.0f, y) - juce::Point<float>(0.0f, y) * scale;
    }
};

inline Placement place(float width, float height, bool folded)
{
    Placement p;
    p.folded = folded;
    const float s = folded ? std::min((width - gap) / (2.0f * designWidth), height / lowerHeight)
                           : std::min(width / designWidth, height / designHeight);
    if (!(s > 0.0f))
        return p;
    p.scale = s;
    const float w = designWidth * s;
    if (folded)
    {
        const float left = (width - (2.0f * w + gap)) * 0.5f;
        const float top = (height - lowerHeight * s) * 0.5f;
        p.upper = {left, top, w, cutY * s};
        p.lower = {left + w + gap, top, w, lowerHeight * s};
    }
    else
    {
        p.upper = {(width - w) * 0.5f, (height - designHeight * s) * 0.5f, w, designHeight * s};
    }
    return p;
}
} // namespace mixerFold
} // namespace ovra::ui::turntable
