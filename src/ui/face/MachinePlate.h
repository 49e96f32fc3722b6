#pragma once

#include "ui/kit/StaticLayer.h"

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// Fills the rectangle (0, 0, width, height) with the header and footer texture (tiled from the
// origin), or plain 0xFF2A2A2A without it, clipped to a rounded outline of 16 px corners that
// curves only the top two corners (top) or only the bottom two.
void paintMachinePlate(juce::Graphics& g, float width, float height, bool roundTop);

// Paints the header or footer plate as paintMachinePlate does, into a static layer while it
// renders through g: where the scale has the renderer weigh the texture, the layer's rows are
// filled straight away with what it would draw, pixel for pixel (true); otherwise through
// paintMachinePlate (false).
// Fills the area (in the coordinates a static layer renders in, while it renders) with the texture
// tiled from the anchor, clipped to the outline when there is one, straight into the layer's rows
// as a context of the whole layer draws it with setTiledImageFill and fillRect, pixel for pixel:
// true where the scale has the renderer weigh the texture, false (nothing drawn) where it would
// copy pixels or the formats do not allow it.
bool fillTiledLayerRows(ovra::ui::StaticLayer& layer, juce::Rectangle<int> area, const juce::Image& texture,
                        juce::Point<int> anchor, const juce::Path* outline = nullptr);

bool paintMachinePlateRows(ovra::ui::StaticLayer& layer, juce::Graphics& g, float width, float height,
                           bool roundTop);

// The faceplate's stock plate over bounds: the texture tiled from the origin (plain 0xFF3A3A3A
// without it) under the plate's wash.
void paintStockPlate(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Image& texture);

// Whether fillStockPlateRows draws the stock plate with that texture through the transform into
// a picture of the format.
bool fillsStockPlateRows(juce::Image::PixelFormat format, const juce::Image& texture,
                         const juce::AffineTransform& transform);

// The rows [top, bottom) of a picture, whatever they held, as paintStockPlate over bounds through
// the transform draws them into an empty (black) one, clipped to those rows: pixel for pixel,
// every pixel of the rows written, without the generic renderer's work per pixel. False (and
// nothing drawn) where fillsStockPlateRows is false. Several threads may fill bands of one
// picture at once.
bool fillStockPlateRows(const juce::Image::BitmapData& rows, int top, int bottom, juce::Rectangle<int> bounds,
                        const juce::Image& texture, const juce::AffineTransform& transform);
} // namespace ovra::ui
