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

// The same into the rows of a picture (of the source's format) seen through its bitmap data, the
// area in its pixels: an ARGB source into an empty picture, or an RGB one over whatever the
// picture holds, as a context of it clipped to the area (whole pixels) draws it. Several threads
// may draw into areas of their own rows at once. False (and nothing drawn) for another format, a
// singular transform, or one so near a translation and whole pixels that the renderer copies
// pixels instead (drawsBilinearRows says beforehand whether it draws).
bool drawsBilinearRows(juce::Image::PixelFormat format, const juce::Image& source,
                       const juce::AffineTransform& transform);
bool drawBilinearRows(const juce::Image::BitmapData& destination, const juce::RectangleList<int>& area,
                      const juce::Image& source, const juce::AffineTransform& transform);

// Narrows an edge table to a single-channel mask drawn through the transform, as the framework's
// renderer narrows its clip to an image's alpha at the bilinear quality: to the mask's outline,
// then every row of the table's bounds multiplied by the mask weighed along it, with the same
// steps and weights, pixel for pixel. False (and nothing changed) where clipsToAlphaBilinear is
// false: another format, a singular transform or a translation (which the renderer treats apart).
bool clipsToAlphaBilinear(const juce::Image& mask, const juce::AffineTransform& transform);
bool clipToAlphaBilinear(juce::EdgeTable& table, const juce::Image& mask, const juce::AffineTransform& transform);

// Draws the source through the transform into the whole of an empty (cleared) picture of the
// source's format in bands of rows side by side (as many as rowBandsFor gives the picture), each
// band as drawBilinearRows draws it: what one context of the picture draws at the high quality,
// pixel for pixel. False (and nothing drawn) where drawsBilinearRows is false.
bool drawBilinearInRowBands(juce::Image& destination, const juce::Image& source,
                            const juce::AffineTransform& transform);
// How many pictures drawBilinearInRowBands has drawn (for tests that see the route taken).
int bilinearRowBandDraws() noexcept;

// Whether fillTiledBilinear draws the texture through the transform into a picture of the format.
bool fillsTiledBilinear(juce::Image::PixelFormat format, const juce::Image& texture,
                        const juce::AffineTransform& transform);

// Fills the rows [top, bottom) of an RGB picture as a context of the picture clipped to those rows
// does when it fills `area` through the transform with an RGB texture tiled from the origin (at
// the bilinear quality, the default): pixel for pixel, the rest of the rows left as they are.
// The same spans, fixed-point steps and weights, without the generic renderer's work per pixel:
// each span's steps through the texture are worked out once for all its rows, and each row weighs
// the texture's two rows once per column. False (and nothing drawn) where fillsTiledBilinear is
// false (a rotation, a translation the renderer copies pixels through, another format).
bool fillTiledBilinear(const juce::Image::BitmapData& rows, int top, int bottom, juce::Rectangle<int> area,
                       const juce::Image& texture, const juce::AffineTransform& transform);

// Whether fillTiledBilinearCovered draws the texture through the transform into a picture of the
// format.
bool fillsTiledBilinearCovered(juce::Image::PixelFormat format, const juce::Image& texture,
                               const juce::AffineTransform& transform);

// Fills what the edge table covers of the rows [top, bottom) of an empty (cleared) ARGB picture
// as the renderer fills that table with a texture (RGB or ARGB) tiled from the origin through the
// transform at the bilinear quality: each span stepped through the texture from its own start,
// the texture's two rows weighed once per row, each span blended as the renderer blends it at its
// coverage. The rest of the rows is left as it is. False (and nothing drawn) where
// fillsTiledBilinearCovered is false (a rotation, a translation the renderer copies pixels
// through, another format).
bool fillTiledBilinearCovered(const juce::Image::BitmapData& rows, int top, int bottom, const juce::EdgeTable& covered,
                              const juce::Image& texture, const juce::AffineTransform& transform);
// The same over a rectangle, filled as the renderer fills a rectangle of its clip: one whole span
// a row.
bool fillTiledBilinearCovered(const juce::Image::BitmapData& rows, int top, int bottom, juce::Rectangle<int> covered,
                              const juce::Image& texture, const juce::AffineTransform& transform);

// While one lives, fillsTiledBilinear, fillsTiledBilinearCovered and drawsBilinearRows say no: the
// plates and the background go through the framework's renderer (for tests that compare the two).
class ScopedFrameworkResampling
{
public:
    ScopedFrameworkResampling() noexcept;
    ~ScopedFrameworkResampling();
    ScopedFrameworkResampling(const ScopedFrameworkResampling&) = delete;
    ScopedFrameworkResampling& operator=(const ScopedFrameworkResampling&) = delete;
};
} // namespace ovra::ui
