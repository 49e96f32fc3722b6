#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// An ARGB image resampled to width x height exactly as the framework's Image::rescaled does at
// its high (bilinear) quality, pixel for pixel, in a fraction of the time: the same edge table
// says which pixels are covered and how far, and each span is weighed with the same fixed-point
// steps, weights and blends, without the generic renderer's work per pixel. Another pixel format
// goes to Image::rescaled itself.
juce::Image rescaledBilinear(const juce::Image& source, int width, int height);

// Draws an ARGB source through the transform into the area of an empty (cleared) ARGB picture as
// a fresh juce::Graphics of it, clipped to the area, draws it at the high quality, pixel for
// pixel. False (and nothing drawn) for another format or a singular transform.
bool drawBilinear(juce::Image& destination, const juce::RectangleList<int>& area, const juce::Image& source,
                  const juce::AffineTransform& transform);
} // namespace ovra::ui
