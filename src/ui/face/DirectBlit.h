#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// Copies part of an image onto what a context draws into, as drawImageTransformed through the
// lowest resampling quality would, byte for byte, but straight onto the target's rows: for an
// image in or without alpha drawn onto an image without alpha by the framework's software
// renderer, through a transform that is a translation, at full opacity, under a clip of whole
// rectangles. The framework would build an edge table of the image's area under the clip and
// blend every pixel of it; here a pixel with nothing in it is left alone and an opaque one is
// copied, which is what that blend gives them. Returns false, having drawn nothing, wherever
// any of that does not hold: the caller draws through the framework then.
bool blitDirectly(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> part,
                  const juce::AffineTransform& transform);
} // namespace ovra::ui
