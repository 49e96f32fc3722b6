#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ovra::ui
{
// A word or line the face paints itself: its text, the font it is drawn in, the box it must
// fit whole (in the painting component's coordinates), how it sits in the box and its colour.
struct FaceLabel
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> box;
    juce::Justification justification = juce::Justification::centredLeft;
    juce::Colour colour;
};

// Implemented by every face component that paints labels: it lists exactly what it paints, so
// that what is drawn can be checked to fit its box.
class FaceLabelSource
{
public:
    virtual ~FaceLabelSource() = default;
    virtual std::vector<FaceLabel> faceLabels() const = 0;
};

// The font shrunk (never grown) so that the text fits the width, but no smaller than
// minimumHeight; at that floor the text may still be wider than the width.
juce::Font fontFittedToWidth(const juce::Font& font, const juce::String& text, float width,
                             float minimumHeight);

// Draws the label's text in its font and colour, in its box, without ellipsis.
void drawFaceLabel(juce::Graphics& g, const FaceLabel& label);
} // namespace ovra::ui
