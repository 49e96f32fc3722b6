#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::help
{
// Where a bubble lies relative to its anchor: 0 above (arrow on its bottom edge), 1 below,
// 2 left of it (arrow on its right edge), 3 right of it.
enum class BubbleSide : int
{
    above = 0,
    below = 1,
    left = 2,
    right = 3,
};

// A placed bubble: its bounds, the tip of its arrow, its side and whether the arrow shows.
struct BubbleGeometry
{
    juce::Rectangle<int> bounds;
    juce::Point<int> arrowTip;
    BubbleSide side = BubbleSide::above;
    bool arrowShown = false;

    bool operator==(const BubbleGeometry& other) const
    {
        return bounds == other.bounds && arrowTip == other.arrowTip && side == other.side &&
               arrowShown == other.arrowShown;
    }
};

// Places a width x height bubble beside the anchor inside the area (kept 6 px from its edges),
// 9 px away, on the first side that fits: above, below, right, left for the preference above;
// left, right, above, below for the preference left. A bubble that fits nowhere keeps the
// preferred side without an arrow, clamped into the area.
BubbleGeometry placeBubble(juce::Rectangle<int> area, juce::Rectangle<int> anchor, int width, int height,
                           BubbleSide preferred);

// The rounded bubble with its notch: a soft shadow, the panel fill and an accent outline.
void drawBubbleShape(juce::Graphics& g, const BubbleGeometry& geometry);

// The text with a line break after its first sentence or its first colon (abbreviations such
// as "e.g." and numbers do not end a sentence).
juce::String splitFirstSentence(const juce::String& text);

// The body text laid out at a width (regular 16 px, 0xFFCCCCCC, 4 px between lines).
juce::TextLayout makeBodyLayout(const juce::String& text, int width);

juce::Font titleFont();
juce::Font bodyFont();
juce::Font gotItFont();

// The size of a help bubble for a text in an overlay of a width, and of the intro bubble.
juce::Point<int> helpBubbleSize(const juce::String& text, int overlayWidth);
juce::Point<int> introBubbleSize(const juce::String& introText, int overlayWidth);

// The title and text of a help bubble inside its bounds.
void paintBubbleContent(juce::Graphics& g, const BubbleGeometry& geometry, const juce::String& title,
                        const juce::String& text);
} // namespace ovra::ui::help
