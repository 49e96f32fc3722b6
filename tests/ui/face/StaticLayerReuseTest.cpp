#include "ui/kit/LayerPixels.h"
#include "ui/kit/RowBands.h"
#include "ui/kit/StaticLayer.h"

#include "support/ImageBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

namespace
{
using ovra::ui::LayerPixels;
using ovra::ui::StaticLayer;

// A byte no render here leaves in a pixel: reused pixels are set to it before a render.
constexpr juce::uint8 reuseStaleByte = 0xA7;

// An opaque picture: a ground over the whole area, then stripes, a soft ellipse and a bar that
// end within device pixels at most scales.
void paintOpaqueLayer(juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour(juce::Colour(0xFF405060));
    g.fillRect(area);
    for (int x = area.getX(); x < area.getRight(); x += 3)
    {
        g.setColour(x % 2 == 0 ? juce::Colour(0xFFE03020) : juce::Colour(0xFF2050D0));
        g.fillRect(juce::Rectangle<float>((float)x + 0.4f, (float)area.getY() + 1.3f, 1.2f,
                                          (float)area.getHeight() * 0.6f));
    }
    g.setColour(juce::Colours::white.withAlpha(0.6f));
    g.fillEllipse(area.toFloat().reduced(7.3f, 3.1f));
}

// A transparent picture: soft shapes over part of the area only.
void paintTransparentLayer(juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour(juce::Colours::darkorange.withAlpha(0.8f));
    g.fillRoundedRectangle(area.toFloat().reduced(2.5f, 1.25f), 5.0f);
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    g.fillEllipse(area.toFloat().withWidth((float)area.getWidth() * 0.45f).reduced(0.7f));
}

// The window's pixels after `layer` drew the picture of `area` through the scale, onto a
// window's ground, the layer's origin `phase` into a device pixel.
juce::Image windowAfterLayerDraw(StaticLayer& layer, juce::Rectangle<int> area, float scale, float phase, bool opaque,
                         std::uint64_t key)
{
    juce::Image window(juce::Image::RGB, 400, 260, false, juce::SoftwareImageType());
    juce::Graphics g(window);
    g.fillAll(juce::Colour(0xFF181C20));
    g.addTransform(juce::AffineTransform::scale(scale).translated(phase, phase));
    layer.draw(
        g, nullptr, area, key,
        [area, opaque](juce::Graphics& p) { opaque ? paintOpaqueLayer(p, area) : paintTransparentLayer(p, area); }, opaque);
    return window;
}

TEST(StaticLayerReuse, ALayerMadeAgainAtASizeThatFitsAllocatesNothingAndClearsOnlyItsNewSize)
{
    for (const bool opaque : {false, true})
    {
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        StaticLayer layer;
        windowAfterLayerDraw(layer, {10, 10, 200, 120}, 1.5f, 0.0f, opaque, 1);
        const auto allocations = LayerPixels::allocations();
        const auto cleared = LayerPixels::clearedBytes();
        windowAfterLayerDraw(layer, {10, 10, 190, 110}, 1.5f, 0.0f, opaque, 1);
        EXPECT_EQ(layer.renderCount(), 2);
        EXPECT_EQ(LayerPixels::allocations(), allocations) << "the smaller size fits the kept pixels";
        const juce::Image::BitmapData pixels(layer.image(), juce::Image::BitmapData::readOnly);
        EXPECT_EQ(LayerPixels::clearedBytes() - cleared, (long long)pixels.height * pixels.lineStride)
            << "the rows of the new size, not the whole kept block";
        windowAfterLayerDraw(layer, {10, 10, 210, 125}, 1.5f, 0.0f, opaque, 1);
        EXPECT_EQ(LayerPixels::allocations(), allocations) << "a new block leaves room to grow";
        windowAfterLayerDraw(layer, {10, 10, 260, 150}, 1.5f, 0.0f, opaque, 1);
        EXPECT_EQ(LayerPixels::allocations(), allocations + 1) << "a much larger size needs more pixels";
    }
}

// Pixels kept from a larger and from a smaller earlier size, set to a marker first, never show:
// the window holds what a layer made on fresh pixels gives, byte for byte, at four scales and
// two places within a device pixel.
TEST(StaticLayerReuse, AReusedLayerDrawsWhatAFreshOneDrawsAndNoStalePixelShows)
{
    const LayerPixels::ScopedStaleMarker marker(reuseStaleByte);
    const juce::Rectangle<int> area(13, 9, 150, 90);
    for (const bool opaque : {false, true})
        for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f})
            for (const float phase : {0.0f, 0.37f})
                for (const auto& earlier : {area.expanded(6, 4), area.reduced(4, 2)})
                {
                    SCOPED_TRACE(juce::String(opaque ? "opaque" : "transparent") + " at " + juce::String(scale) +
                                 ", phase " + juce::String(phase) + ", earlier " + earlier.toString());
                    StaticLayer reused;
                    windowAfterLayerDraw(reused, earlier, scale, phase, opaque, 1);
                    const auto allocations = LayerPixels::allocations();
                    const auto window = windowAfterLayerDraw(reused, area, scale, phase, opaque, 2);
                    if (earlier.contains(area))
                    {
                        EXPECT_EQ(LayerPixels::allocations(), allocations) << "the kept pixels were drawn again";
                    }
                    StaticLayer fresh;
                    const auto expected = windowAfterLayerDraw(fresh, area, scale, phase, opaque, 2);
                    EXPECT_EQ(ovra::test::imageBytesDiffering(window, expected), 0);
                    EXPECT_EQ(ovra::test::imageBytesDiffering(reused.image(), fresh.image()), 0) << "the layers hold the same bytes";
                }
}

// An image of the layer someone still holds (a snapshot, a picture handed on) keeps its pixels:
// the layer is made again on pixels of its own.
TEST(StaticLayerReuse, ALayersImageHeldElsewhereIsNotOverwritten)
{
    for (const bool opaque : {false, true})
    {
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        StaticLayer layer;
        windowAfterLayerDraw(layer, {10, 10, 200, 120}, 1.25f, 0.0f, opaque, 1);
        const juce::Image held = layer.image();
        const auto before = held.createCopy();
        const auto allocations = LayerPixels::allocations();
        windowAfterLayerDraw(layer, {20, 30, 180, 100}, 1.25f, 0.0f, opaque, 2);
        EXPECT_EQ(LayerPixels::allocations(), allocations + 1);
        EXPECT_NE(layer.image().getPixelData(), held.getPixelData());
        EXPECT_EQ(ovra::test::imageBytesDiffering(held, before), 0) << "the held image is as it was";
        // Once let go, its pixels serve the layer again.
        const auto kept = LayerPixels::capacityOf(layer.image());
        windowAfterLayerDraw(layer, {20, 30, 170, 100}, 1.25f, 0.0f, opaque, 3);
        EXPECT_EQ(LayerPixels::allocations(), allocations + 1);
        EXPECT_EQ(LayerPixels::capacityOf(layer.image()), kept);
    }
}
} // namespace

// A render that writes every pixel of the layer's rows itself has them not cleared for it: the
// kept pixels are written once, not cleared and written. One that leaves pixels unwritten (here:
// draws nothing at all) finds them cleared, as on fresh pixels.
TEST(StaticLayerReuse, ARenderWritingEveryPixelIsNotClearedForAndOneThatLeavesPixelsIs)
{
    const LayerPixels::ScopedStaleMarker marker(reuseStaleByte);
    const juce::Rectangle<int> area(0, 0, 300, 200);
    const auto drawn = [&area](StaticLayer& layer, std::uint64_t key, bool writeEveryPixel)
    {
        juce::Image window(juce::Image::RGB, 700, 500, true, juce::SoftwareImageType());
        juce::Graphics g(window);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        layer.draw(
            g, nullptr, area, key,
            [&layer, writeEveryPixel](juce::Graphics&)
            {
                if (writeEveryPixel)
                    layer.fillEveryRowInBands(
                        [](const juce::Image::BitmapData& rows, int top, int bottom)
                        {
                            for (int y = top; y < bottom; ++y)
                                std::memset(rows.getLinePointer(y), 0x5A, (size_t)(rows.width * rows.pixelStride));
                        });
            },
            true);
        return window;
    };
    StaticLayer layer;
    drawn(layer, 1, false);
    const auto rows = [&layer] { return layer.image().getHeight(); };
    for (const bool writeEveryPixel : {true, false})
    {
        SCOPED_TRACE(writeEveryPixel ? "every pixel written" : "nothing drawn");
        const auto cleared = LayerPixels::clearedBytes();
        const auto allocations = LayerPixels::allocations();
        const auto window = drawn(layer, writeEveryPixel ? 2 : 3, writeEveryPixel);
        EXPECT_EQ(LayerPixels::allocations(), allocations) << "the kept pixels were drawn again";
        const juce::Image::BitmapData pixels(layer.image(), juce::Image::BitmapData::readOnly);
        EXPECT_EQ(LayerPixels::clearedBytes() - cleared, writeEveryPixel ? 0 : (long long)rows() * pixels.lineStride);
        StaticLayer fresh;
        const auto expected = drawn(fresh, writeEveryPixel ? 2 : 3, writeEveryPixel);
        EXPECT_EQ(ovra::test::imageBytesDiffering(layer.image(), fresh.image()), 0);
        EXPECT_EQ(ovra::test::imageBytesDiffering(window, expected), 0);
    }
}

namespace
{
// A window the size of the machine's at 2x after a layer drew the picture of `area` at 1x, where
// the layer is copied straight onto the window's pixels.
juce::Image largeWindowAfterLayerDraw(StaticLayer& layer, juce::Rectangle<int> area, bool opaque, std::uint64_t key)
{
    juce::Image window(juce::Image::RGB, 1120, 980, false, juce::SoftwareImageType());
    juce::Graphics g(window);
    g.fillAll(juce::Colour(0xFF181C20));
    layer.draw(
        g, nullptr, area, key,
        [area, opaque](juce::Graphics& p) { opaque ? paintOpaqueLayer(p, area) : paintTransparentLayer(p, area); }, opaque);
    return window;
}
} // namespace

// A layer large enough to be cleared and copied in bands of rows side by side (kept pixels set to
// a marker first) leaves the window and itself as one band and as a fresh layer leave them.
TEST(StaticLayerReuse, ALargeLayerClearedAndCopiedInBandsDrawsWhatOneBandAndAFreshLayerDraw)
{
    const LayerPixels::ScopedStaleMarker marker(reuseStaleByte);
    const juce::Rectangle<int> area(11, 7, 1090, 965); // over a megapixel
    ASSERT_GT(ovra::ui::rowBandsFor(area.getWidth(), area.getHeight()), 1) << "the layer is drawn in bands";
    for (const bool opaque : {false, true})
    {
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        const auto reusedDraw = [&](bool oneBand)
        {
            StaticLayer layer;
            largeWindowAfterLayerDraw(layer, area.expanded(4, 3), opaque, 1);
            const auto cleared = LayerPixels::clearedBytes();
            std::unique_ptr<ovra::ui::ScopedSingleRowBand> single;
            if (oneBand)
                single = std::make_unique<ovra::ui::ScopedSingleRowBand>();
            auto window = largeWindowAfterLayerDraw(layer, area, opaque, 2);
            if (!opaque)
            {
                const juce::Image::BitmapData pixels(layer.image(), juce::Image::BitmapData::readOnly);
                EXPECT_EQ(LayerPixels::clearedBytes() - cleared, (long long)pixels.height * pixels.lineStride);
            }
            return std::make_pair(window, layer.image().createCopy());
        };
        const auto banded = reusedDraw(false);
        const auto single = reusedDraw(true);
        StaticLayer fresh;
        const auto expected = largeWindowAfterLayerDraw(fresh, area, opaque, 2);
        EXPECT_EQ(ovra::test::imageBytesDiffering(banded.first, expected), 0);
        EXPECT_EQ(ovra::test::imageBytesDiffering(single.first, expected), 0);
        EXPECT_EQ(ovra::test::imageBytesDiffering(banded.second, fresh.image()), 0);
        EXPECT_EQ(ovra::test::imageBytesDiffering(single.second, fresh.image()), 0);
    }
}
