#include "ui/kit/DirectBlit.h"
#include "ui/kit/StaticLayer.h"

#include "support/ImageBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{
using ovra::ui::blitDirectly;

// An image of any bytes, with runs of empty and of opaque pixels among them when it has alpha.
juce::Image noisyPixels(juce::Image::PixelFormat format, int width, int height, unsigned seed)
{
    juce::Image image(format, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            auto* pixel = pixels.getPixelPointer(x, y);
            for (int byte = 0; byte < pixels.pixelStride; ++byte)
                pixel[byte] = (juce::uint8)(random() & 0xFF);
            if (format == juce::Image::ARGB && (x / 7 + y / 5) % 3 == 0)
                reinterpret_cast<juce::PixelARGB*>(pixel)->setARGB(0, 0, 0, 0);
            else if (format == juce::Image::ARGB && (x / 7 + y / 5) % 3 == 1)
                pixel[3] = 0xFF;
        }
    return image;
}

struct DirectBlitCase
{
    const char* name;
    juce::Image::PixelFormat source, target;
    std::function<void(juce::Graphics&)> prepare; // the context's transform, clip and opacity
    juce::AffineTransform transform;
    bool direct; // whether the direct route applies
};

// The direct route gives the target what the framework's renderer gives it, byte for byte,
// under clips of several rectangles and through translations it rounds, and declines what it
// does not handle (the framework then draws as before).
TEST(StaticLayerDirectBlit, CopiesWhatTheRendererWouldOrLeavesItToTheRenderer)
{
    const auto clipped = [](juce::Graphics& g)
    {
        g.reduceClipRegion(5, 3, 150, 100);
        g.excludeClipRegion({40, 20, 30, 25});
        g.excludeClipRegion({100, 60, 70, 8});
    };
    const auto shifted = juce::AffineTransform::translation(17.0f, 9.0f);
    const DirectBlitCase cases[] = {
        {"transparent", juce::Image::ARGB, juce::Image::RGB, clipped, shifted, true},
        {"opaque", juce::Image::RGB, juce::Image::RGB, clipped, shifted, true},
        {"rounded translation", juce::Image::ARGB, juce::Image::RGB,
         [](juce::Graphics& g) { g.addTransform(juce::AffineTransform::translation(0.4f, -0.6f)); },
         juce::AffineTransform::translation(-3.3f, 2.45f), true},
        {"scaled context, image through its inverse", juce::Image::ARGB, juce::Image::RGB,
         [](juce::Graphics& g) { g.addTransform(juce::AffineTransform::scale(1.5f)); },
         juce::AffineTransform::translation(3.0f, 3.0f).scaled(1.0f / 1.5f).translated(10.0f, 4.0f), true},
        {"partly off the target", juce::Image::ARGB, juce::Image::RGB, clipped,
         juce::AffineTransform::translation(-20.0f, 90.0f), true},
        {"half opacity", juce::Image::ARGB, juce::Image::RGB, [](juce::Graphics& g) { g.setOpacity(0.5f); },
         shifted, false},
        {"a target with alpha", juce::Image::ARGB, juce::Image::ARGB, clipped, shifted, false},
        {"a scale", juce::Image::ARGB, juce::Image::RGB, clipped, shifted.scaled(1.25f), false},
        {"a clip with soft edges", juce::Image::ARGB, juce::Image::RGB,
         [](juce::Graphics& g)
         {
             juce::Path round;
             round.addEllipse(10.3f, 5.7f, 120.0f, 70.0f);
             g.reduceClipRegion(round);
         },
         shifted, false},
    };
    const juce::Rectangle<int> part(6, 4, 90, 60);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto image = noisyPixels(c.source, 120, 80, 3);
        const auto ground = noisyPixels(c.target, 180, 120, 5);
        auto direct = ground.createCopy();
        auto framework = ground.createCopy();
        {
            juce::Graphics g(direct);
            c.prepare(g);
            EXPECT_EQ(blitDirectly(g, image, part, c.transform), c.direct);
        }
        EXPECT_EQ(ovra::test::imageBytesDiffering(direct, c.direct ? direct : ground), 0) << "a declined copy draws nothing";
        if (!c.direct)
            continue;
        {
            juce::Graphics g(framework);
            c.prepare(g);
            g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed(image.getClippedImage(part), c.transform);
        }
        EXPECT_GT(ovra::test::imageBytesDiffering(framework, ground), 1000) << "the case draws";
        EXPECT_EQ(ovra::test::imageBytesDiffering(direct, framework), 0);
    }
}
// A source row for every alpha value side by side, and rows of whole runs of four empty, four
// opaque and four partly covered pixels: the channels random, some over their alpha (the blend
// then clamps them), on a ground of random bytes.
juce::Image everyAlpha(int height, unsigned seed)
{
    juce::Image image(juce::Image::ARGB, 256, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 256; ++x)
        {
            const int run = (x / 4 + y) % 3;
            const int alpha = y % 2 == 0 ? x : (run == 0 ? 0 : run == 1 ? 0xFF : x);
            auto* pixel = pixels.getPixelPointer(x, y);
            const bool premultiplied = random() % 4 != 0;
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = (juce::uint8)(premultiplied ? (int)(random() % (unsigned)(alpha + 1))
                                                             : (int)(random() & 0xFF));
            pixel[3] = (juce::uint8)alpha;
            if (alpha == 0 && random() % 2 == 0)
                reinterpret_cast<juce::PixelARGB*>(pixel)->setARGB(0, 0, 0, 0);
        }
    return image;
}

struct BlendRowCase
{
    int first; // the part's first column: where its runs of four start
    int width;
};

// Every alpha value, empty, opaque and partly covered pixels in runs that start anywhere and rows
// of any length: each target pixel is what the framework's own blend makes of it and what its
// renderer draws there.
TEST(StaticLayerDirectBlit, BlendsEveryAlphaAsTheRendererDoes)
{
    constexpr int rows = 24;
    const auto image = everyAlpha(rows, 11);
    const BlendRowCase cases[] = {{0, 256}, {1, 255}, {2, 254}, {3, 253}, {0, 1}, {5, 2}, {6, 3},
                                  {7, 5}, {9, 7}, {13, 243}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.first << ", " << c.width << " wide");
        const juce::Rectangle<int> part(c.first, 0, c.width, rows);
        const auto ground = noisyPixels(juce::Image::RGB, 270, rows + 4, 13);
        auto direct = ground.createCopy();
        auto framework = ground.createCopy();
        const auto transform = juce::AffineTransform::translation(4.0f, 2.0f);
        {
            juce::Graphics g(direct);
            ASSERT_TRUE(blitDirectly(g, image, part, transform));
        }
        {
            juce::Graphics g(framework);
            g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed(image.getClippedImage(part), transform);
        }
        EXPECT_EQ(ovra::test::imageBytesDiffering(direct, framework), 0);
        const juce::Image::BitmapData from(image, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData before(ground, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData after(direct, juce::Image::BitmapData::readOnly);
        int wrong = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                auto expected = *reinterpret_cast<const juce::PixelRGB*>(before.getPixelPointer(x + 4, y + 2));
                expected.blend(*reinterpret_cast<const juce::PixelARGB*>(from.getPixelPointer(x + c.first, y)));
                const auto drawn = *reinterpret_cast<const juce::PixelRGB*>(after.getPixelPointer(x + 4, y + 2));
                wrong += drawn.getNativeARGB() != expected.getNativeARGB() ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0);
    }
}
} // namespace

namespace
{
using ovra::ui::drawOntoEmptyDirectly;

// Premultiplied pixels of any colour, with runs of empty and of opaque ones among them.
juce::Image premultipliedPixels(int width, int height, unsigned seed)
{
    auto image = noisyPixels(juce::Image::ARGB, width, height, seed);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<juce::PixelARGB*>(pixels.getPixelPointer(x, y))->premultiply();
    return image;
}

struct OntoEmptyCase
{
    const char* name;
    juce::Image::PixelFormat target;
    std::function<void(juce::Graphics&)> prepare; // the context's transform, clip, opacity, quality
    juce::AffineTransform transform;
    bool direct; // whether the direct route applies
};

// Resampled straight into an empty target, or onto a scratch and blended onto any, a picture
// lands as the framework's renderer draws it there, byte for byte, through the scales a window is
// shown at and places between pixels, under clips of several rectangles; what the route does not
// handle is declined and left undrawn.
TEST(StaticLayerDirectBlit, ResamplesOntoATargetAsTheRendererDoesOrLeavesItToTheRenderer)
{
    const auto scaled = [](float scale)
    { return [scale](juce::Graphics& g) { g.addTransform(juce::AffineTransform::scale(scale).translated(0.3f, 0.6f)); }; };
    const auto clipped = [](juce::Graphics& g)
    {
        g.addTransform(juce::AffineTransform::scale(1.5f));
        g.reduceClipRegion(5, 3, 100, 70);
        g.excludeClipRegion({40, 20, 30, 25});
    };
    const auto stretch = juce::AffineTransform::scale(0.8f, 0.65f).translated(6.2f, 3.7f);
    const OntoEmptyCase cases[] = {
        {"1x", juce::Image::ARGB, scaled(1.0f), stretch, true},
        {"1.25x", juce::Image::ARGB, scaled(1.25f), stretch, true},
        {"1.5x", juce::Image::ARGB, scaled(1.5f), stretch, true},
        {"2x", juce::Image::ARGB, scaled(2.0f), stretch, true},
        {"between pixels", juce::Image::ARGB, [](juce::Graphics&) {},
         juce::AffineTransform::translation(7.4f, 3.3f), true},
        {"clipped to rectangles", juce::Image::ARGB, clipped, stretch, true},
        {"high quality", juce::Image::ARGB,
         [](juce::Graphics& g) { g.setImageResamplingQuality(juce::Graphics::highResamplingQuality); }, stretch,
         true},
        {"whole pixels", juce::Image::ARGB, [](juce::Graphics&) {}, juce::AffineTransform::translation(7.0f, 3.0f),
         false},
        {"low quality", juce::Image::ARGB,
         [](juce::Graphics& g) { g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality); }, stretch,
         false},
        {"half opacity", juce::Image::ARGB, [](juce::Graphics& g) { g.setOpacity(0.5f); }, stretch, false},
        {"a target without alpha", juce::Image::RGB, scaled(1.5f), stretch, false},
        {"a clip with soft edges", juce::Image::ARGB,
         [](juce::Graphics& g)
         {
             juce::Path round;
             round.addEllipse(10.3f, 5.7f, 120.0f, 70.0f);
             g.reduceClipRegion(round);
         },
         stretch, false},
    };
    const auto image = premultipliedPixels(150, 110, 17);
    // Onto an empty target straight, and onto any ground through the scratch (an empty one too).
    struct Route
    {
        const char* name;
        bool (*draw)(juce::Graphics&, const juce::Image&, const juce::AffineTransform&);
        bool emptyGround;
    };
    const Route routes[] = {{"onto empty", drawOntoEmptyDirectly, true},
                            {"through the scratch onto empty", ovra::ui::drawImageDirectly, true},
                            {"through the scratch onto pixels", ovra::ui::drawImageDirectly, false}};
    for (const auto& route : routes)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << route.name << ", " << c.name);
            const auto ground = route.emptyGround ? juce::Image(c.target, 200, 150, true, juce::SoftwareImageType())
                                : c.target == juce::Image::ARGB ? premultipliedPixels(200, 150, 19)
                                                                : noisyPixels(c.target, 200, 150, 19);
            auto direct = ground.createCopy();
            auto framework = ground.createCopy();
            {
                juce::Graphics g(direct);
                c.prepare(g);
                EXPECT_EQ(route.draw(g, image, c.transform), c.direct);
            }
            EXPECT_EQ(ovra::test::imageBytesDiffering(direct, c.direct ? direct : ground), 0)
                << "a declined draw draws nothing";
            if (!c.direct)
                continue;
            {
                juce::Graphics g(framework);
                c.prepare(g);
                g.drawImageTransformed(image, c.transform);
            }
            EXPECT_GT(ovra::test::imageBytesDiffering(framework, ground), 10000) << "the case draws";
            EXPECT_EQ(ovra::test::imageBytesDiffering(direct, framework), 0);
        }
}
} // namespace
