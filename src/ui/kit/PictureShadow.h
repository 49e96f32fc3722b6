#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// The soft shadow of a picture's shape, as juce::DropShadow::drawForImage draws it: the picture's
// alpha blurred by the radius, in the colour, at the offset (in the picture's pixels, through the
// context's transform). The shadow is drawn once per picture, colour and radius at the picture's
// own size and shared by every control that shows that picture: the face's buttons, whose layers
// are all made again when the window's scale changes, then blur their common picture once
// instead of once each. Sampled through the transform after its colour is applied rather than
// before, a pixel can differ from the framework's by one step. Message thread only.
// With ShadowGround::empty the caller promises that the context's target holds nothing where
// the shadow lands (a layer just cleared): it is then resampled straight into it, as the
// framework would draw it there.
enum class ShadowGround
{
    any,
    empty,
};
void drawPictureShadow(juce::Graphics& g, const juce::Image& picture, juce::Colour colour, int radius,
                       juce::Point<int> offset, ShadowGround ground = ShadowGround::any);

// The shared shadow itself (at the picture's size, offset 0); empty for an empty picture.
juce::Image pictureShadowOf(const juce::Image& picture, juce::Colour colour, int radius);

// What drawPictureShadow draws once it has the shadow (pictureShadowOf): it only reads the
// shadow, so a layer rendered off the message thread may draw one made on it.
void drawPictureShadowImage(juce::Graphics& g, const juce::Image& shadow, juce::Point<int> offset,
                            ShadowGround ground = ShadowGround::any);
} // namespace ovra::ui
