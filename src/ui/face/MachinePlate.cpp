#include "ui/face/MachinePlate.h"

#include "ui/kit/BilinearRescale.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra::ui
{
namespace
{
// The plate's outline: 16 px corners on the top two corners (top) or the bottom two.
juce::Path machinePlateOutline(float width, float height, bool roundTop)
{
    juce::Path plate;
    plate.addRoundedRectangle(0.0f, 0.0f, width, height, 16.0f, 16.0f, roundTop, roundTop, !roundTop,
                              !roundTop);
    return plate;
}
} // namespace

void paintMachinePlate(juce::Graphics& g, float width, float height, bool roundTop)
{
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(machinePlateOutline(width, height, roundTop));
    const auto& texture = MachineAssets::image(MachineImage::headerfooterbg_png);
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, width, height).toNearestInt();
    if (texture.isValid())
    {
        g.setTiledImageFill(texture, 0, 0, 1.0f);
        g.fillRect(area);
    }
    else
    {
        g.setColour(juce::Colour(0xFF2A2A2A));
        g.fillRect(area);
    }
}

bool fillTiledLayerRows(ovra::ui::StaticLayer& layer, juce::Rectangle<int> area, const juce::Image& texture,
                        juce::Point<int> anchor, const juce::Path* outline)
{
    const auto transform = layer.renderTransform();
    const auto fill = juce::AffineTransform::translation((float)anchor.x, (float)anchor.y).followedBy(transform);
    if (!fillsTiledBilinearCovered(layer.image().getFormat(), texture, fill))
        return false;
    // What the renderer fills: the layer's clip (narrowed to the outline), and of that the area
    // in whole device pixels.
    layer.fillRowsInBands(
        [outline, &texture, transform, fill, area](const juce::Image::BitmapData& rows, int top, int bottom)
        {
            if (outline == nullptr)
            {
                // The layer's clip is its whole picture, a rectangle.
                fillTiledBilinearCovered(rows, top, bottom, area.transformedBy(transform), texture, fill);
                return;
            }
            juce::EdgeTable clip{juce::RectangleList<int>(juce::Rectangle<int>(rows.width, rows.height))};
            clip.clipToEdgeTable(juce::EdgeTable(clip.getMaximumBounds(), *outline, transform));
            const auto filled = clip.getMaximumBounds().getIntersection(area.transformedBy(transform));
            if (filled.isEmpty())
                return;
            juce::EdgeTable covered{juce::RectangleList<int>(filled)};
            covered.clipToEdgeTable(clip);
            fillTiledBilinearCovered(rows, top, bottom, covered, texture, fill);
        });
    return true;
}

bool paintMachinePlateRows(ovra::ui::StaticLayer& layer, juce::Graphics& g, float width, float height, bool roundTop)
{
    const auto& texture = MachineAssets::image(MachineImage::headerfooterbg_png);
    const auto outline = machinePlateOutline(width, height, roundTop);
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, width, height).toNearestInt();
    if (fillTiledLayerRows(layer, area, texture, {}, &outline))
        return true;
    paintMachinePlate(g, width, height, roundTop);
    return false;
}

void paintStockPlate(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Image& texture)
{
    if (texture.isValid())
    {
        g.setTiledImageFill(texture, 0, 0, 1.0f);
        g.fillRect(bounds);
    }
    else
        g.fillAll(juce::Colour(0xFF3A3A3A));
    g.fillAll(palette::plateWash);
}

namespace
{
// What blending the colour over each value of each byte of an RGB pixel gives (the channels
// blend apart, so a table per byte is the blend exactly).
struct ColourOverRgb
{
    explicit ColourOverRgb(juce::Colour colour)
    {
        const auto over = colour.getPixelARGB();
        for (int value = 0; value < 256; ++value)
        {
            juce::PixelRGB pixel;
            pixel.setARGB(255, (juce::uint8)value, (juce::uint8)value, (juce::uint8)value);
            pixel.blend(over);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&pixel);
            for (int byte = 0; byte < 3; ++byte)
                table[(size_t)byte][(size_t)value] = bytes[byte];
        }
    }
    std::array<std::array<std::uint8_t, 256>, 3> table{};
};

// The same blend over a run of RGB bytes, sixteen pixels at a time: the colour's premultiplied
// byte plus the byte weighed by 256 - the colour's alpha (>> 8), at most 255, as the renderer
// blends each byte. Used only where it gives the table's every value (checked once).
struct ColourOverRgbRun
{
    explicit ColourOverRgbRun(const ColourOverRgb& blend, juce::Colour colour)
        : table(blend)
        , keep((std::uint32_t)(256 - colour.getPixelARGB().getAlpha()))
    {
        for (int byte = 0; byte < 3; ++byte)
            added[(size_t)byte] = blend.table[(size_t)byte][0];
        exact = true;
        for (int byte = 0; byte < 3; ++byte)
            for (std::uint32_t value = 0; value < 256; ++value)
                exact = exact && blend.table[(size_t)byte][value] ==
                                     (std::uint8_t)juce::jmin(255u, added[(size_t)byte] + ((value * keep) >> 8));
    }

    void over(std::uint8_t* bytes, int count) const noexcept
    {
        int k = 0;
#if defined(__SSE2__)
        if (exact)
        {
            // The colour's bytes for each place in 48 bytes (16 pixels), in 16-bit lanes.
            alignas(16) std::uint16_t pattern[48];
            for (int i = 0; i < 48; ++i)
                pattern[i] = added[(size_t)(i % 3)];
            __m128i adds[6];
            for (int i = 0; i < 6; ++i)
                adds[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 8 * i));
            const __m128i zero = _mm_setzero_si128();
            const __m128i weight = _mm_set1_epi16((short)keep);
            for (; k + 48 <= count; k += 48)
                for (int part = 0; part < 3; ++part)
                {
                    auto* at = reinterpret_cast<__m128i*>(bytes + k + 16 * part);
                    const __m128i v = _mm_loadu_si128(at);
                    const __m128i low = _mm_add_epi16(
                        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), weight), 8), adds[2 * part]);
                    const __m128i high = _mm_add_epi16(
                        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), weight), 8), adds[2 * part + 1]);
                    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
                }
        }
#endif
        for (; k < count; ++k)
            bytes[k] = table.table[(size_t)(k % 3)][bytes[k]];
    }

    const ColourOverRgb& table;
    std::uint32_t keep;
    std::array<std::uint32_t, 3> added{};
    bool exact = false;
};
} // namespace

bool fillsStockPlateRows(juce::Image::PixelFormat format, const juce::Image& texture,
                         const juce::AffineTransform& transform)
{
    return fillsTiledBilinear(format, texture, transform);
}

bool fillStockPlateRows(const juce::Image::BitmapData& rows, int top, int bottom, juce::Rectangle<int> bounds,
                        const juce::Image& texture, const juce::AffineTransform& transform)
{
    if (!fillsStockPlateRows(rows.pixelFormat, texture, transform))
        return false;
    // What the texture leaves of the rows is black, as in an empty picture: the texture fills the
    // area's whole device pixels.
    const int from = juce::jmax(0, top);
    const int to = juce::jmin(bottom, rows.height);
    const auto textured = bounds.transformedBy(transform).getIntersection({0, from, rows.width, juce::jmax(0, to - from)});
    for (int y = from; y < to; ++y)
    {
        auto* line = rows.getLinePointer(y);
        const auto rowBytes = (size_t)(rows.width * rows.pixelStride);
        if (textured.isEmpty() || y < textured.getY() || y >= textured.getBottom())
        {
            std::memset(line, 0, rowBytes);
            continue;
        }
        std::memset(line, 0, (size_t)(textured.getX() * rows.pixelStride));
        std::memset(line + textured.getRight() * rows.pixelStride, 0,
                    rowBytes - (size_t)(textured.getRight() * rows.pixelStride));
    }
    fillTiledBilinear(rows, top, bottom, bounds, texture, transform);
    // The wash covers the whole rows, what the texture left black as well.
    static const ColourOverRgb wash(palette::plateWash);
    static const ColourOverRgbRun washRun(wash, palette::plateWash);
    for (int y = from; y < to; ++y)
    {
        auto* pixel = rows.getLinePointer(y);
        if (rows.pixelStride == 3)
        {
            washRun.over(pixel, 3 * rows.width);
            continue;
        }
        for (int x = 0; x < rows.width; ++x, pixel += rows.pixelStride)
            for (int byte = 0; byte < 3; ++byte)
                pixel[byte] = wash.table[(size_t)byte][pixel[byte]];
    }
    return true;
}
} // namespace ovra::ui
