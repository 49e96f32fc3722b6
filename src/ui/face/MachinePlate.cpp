#include "ui/face/MachinePlate.h"

#include "ui/face/MachineAssets.h"
#include "ui/face/MachinePalette.h"
#include "ui/face/BilinearRescale.h"

#include <array>
#include <cstdint>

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
} // namespace

bool fillsStockPlateRows(juce::Image::PixelFormat format, const juce::Image& texture,
                         const juce::AffineTransform& transform)
{
    return fillsTiledBilinear(format, texture, transform);
}

bool fillStockPlateRows(const juce::Image::BitmapData& rows, int top, int bottom, juce::Rectangle<int> bounds,
                        const juce::Image& texture, const juce::AffineTransform& transform)
{
    if (!fillTiledBilinear(rows, top, bottom, bounds, texture, transform))
        return false;
    // The wash covers the whole rows, what the texture left black as well.
    static const ColourOverRgb wash(palette::plateWash);
    for (int y = juce::jmax(0, top); y < juce::jmin(bottom, rows.height); ++y)
    {
        auto* pixel = rows.getLinePointer(y);
        for (int x = 0; x < rows.width; ++x, pixel += rows.pixelStride)
            for (int byte = 0; byte < 3; ++byte)
                pixel[byte] = wash.table[(size_t)byte][pixel[byte]];
    }
    return true;
}
} // namespace ovra::ui
