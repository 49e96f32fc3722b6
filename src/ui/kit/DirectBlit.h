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

// Draws an image with alpha through a transform onto an image with alpha that holds nothing
// where it lands (a layer just cleared, before anything else is drawn into it), as
// drawImageTransformed at the medium or high resampling quality would, byte for byte, with the
// framework's own spans and weights (drawBilinearRows) but without its generic work per pixel:
// by the framework's software renderer, at full opacity, under a clip of whole rectangles,
// through a transform that resamples (not one the renderer copies pixels through). Returns
// false, having drawn nothing, wherever any of that does not hold.
bool drawOntoEmptyDirectly(juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform);

// The same onto a target with alpha holding anything: the picture is resampled onto an empty
// scratch image of the target's size first, then blended onto the target with the renderer's
// blend. What the renderer blends onto a pixel is what it would leave on an empty one (its
// source pixel at the coverage, or nothing), so the two steps give the target the same bytes.
bool drawImageDirectly(juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform);

// g.drawImageTransformed(mask, transform, true): the context's colour filled through a
// single-channel mask, as the framework's software renderer fills it, byte for byte, onto any
// target: its clip narrowed to the mask (clipToAlphaBilinear) and filled by the renderer itself.
// Under a clip of rectangles or of soft edges, at the medium or high resampling quality, with a
// colour, and through a transform that resamples. Returns false, having drawn nothing, wherever any of that
// does not hold.
bool fillThroughMaskDirectly(juce::Graphics& g, const juce::Image& mask, const juce::AffineTransform& transform);

// g.drawImageTransformed(image, transform) onto a target that holds nothing where the image
// lands, through drawOntoEmptyDirectly where it applies.
void drawImageOntoEmpty(juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform);
// g.drawImage(image, area, stretchToFit) onto a target that holds nothing there, the same way.
void drawImageOntoEmpty(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area);
// g.drawImage(image, area, stretchToFit) onto a target holding anything, through
// drawImageDirectly where it applies (a small layer: the scratch takes the target's size).
void drawImageStretched(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area);
} // namespace ovra::ui
