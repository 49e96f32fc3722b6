#include "ui/kit/DragHandCursor.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
// The hand's outline in a 32-unit square: four fingers side by side over the palm, the thumb
// to the left, the wrist cut off at the bottom.
juce::Path openHandOutline()
{
    juce::Path hand;
    constexpr float fingerWidth = 4.6f;
    constexpr float fingerGap = 0.4f;
    constexpr float left = 8.0f;
    // Their tops: the middle two fingers reach highest.
    const float tops[] = {7.0f, 4.0f, 4.5f, 7.5f};
    for (int i = 0; i < 4; ++i)
    {
        const float x = left + (float)i * (fingerWidth + fingerGap);
        hand.addRoundedRectangle(x, tops[i], fingerWidth, 17.0f - tops[i], fingerWidth * 0.5f);
    }
    // The palm under them, rounded at the bottom.
    hand.addRoundedRectangle(left, 13.0f, 4.0f * fingerWidth + 3.0f * fingerGap, 14.0f, 4.0f);
    // The thumb, leaning out to the lower left.
    juce::Path thumb;
    thumb.addRoundedRectangle(-2.3f, -7.0f, 4.6f, 11.0f, 2.3f);
    thumb.applyTransform(juce::AffineTransform::rotation(-0.75f).translated(6.5f, 19.0f));
    hand.addPath(thumb);
    hand.setUsingNonZeroWinding(true);
    return hand;
}
} // namespace

juce::Image dragHandPicture(int size)
{
    size = std::max(8, size);
    juce::Image picture(juce::Image::ARGB, size, size, true);
    juce::Graphics g(picture);
    const auto scale = (float)size / 32.0f;
    const auto outline = openHandOutline();
    const auto toPicture = juce::AffineTransform::scale(scale);
    // The outline stroked first and the fill over it: where the parts overlap no seam shows.
    g.setColour(juce::Colours::black);
    g.strokePath(outline, juce::PathStrokeType(2.0f * scale, juce::PathStrokeType::curved), toPicture);
    g.setColour(juce::Colours::white);
    g.fillPath(outline, toPicture);
    // The lines between the fingers, down to the palm.
    g.setColour(juce::Colours::black);
    for (int i = 1; i < 4; ++i)
    {
        const float x = (8.0f + (float)i * 5.0f - 0.2f) * scale;
        g.drawLine(x, 9.5f * scale, x, 15.5f * scale, std::max(1.0f, 0.9f * scale));
    }
    return picture;
}

juce::MouseCursor dragHandCursor()
{
    return juce::MouseCursor(dragHandPicture(32), 16, 16);
}
} // namespace ovra::ui
