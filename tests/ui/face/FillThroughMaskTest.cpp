/*
 * Compares the direct route for filling a colour through a mask with the framework's own renderer.
 * Each case sets up two graphics contexts alike on copies of one noisy ground, fills one by each
 * route and compares the bytes. Where the direct route should decline, it must return false and
 * leave its copy untouched. Masks and grounds come from fixed seeds, so a difference shows up
 * again on the next run.
 */
#include "ui/kit/BilinearRescale.h"
#include "ui/kit/DirectBlit.h"

#include "support/ImageBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{
using ovra::ui::fillThroughMaskDirectly;

// A single-channel mask of every level: random bytes, with runs of empty and of full ones.
juce::Image noisyMask(int width, int height, unsigned seed)
{
    juce::Image mask(juce::Image::SingleChannel, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData pixels(mask, juce::Image::BitmapData::writeOnly);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The mask is made of cells 6 wide and 4 high, in four kinds: empty, full and two of
            // random levels. The cell at the top left is empty and the one to its right full, so
            // runs of both meet partial levels at their edges.
            const int run = (x / 6 + y / 4) % 4;
            *pixels.getPixelPointer(x, y) = (juce::uint8)(run == 0 ? 0 : run == 1 ? 0xFF : (int)(random() & 0xFF));
        }
    return mask;
}

// A ground of any bytes (premultiplied where it has alpha).
juce::Image noisyGround(juce::Image::PixelFormat format, int width, int height, unsigned seed)
{
    juce::Image image(format, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            auto* pixel = pixels.getPixelPointer(x, y);
            // The stride gives the bytes per pixel of the format, so one loop serves targets with
            // and without alpha.
            for (int byte = 0; byte < pixels.pixelStride; ++byte)
                pixel[byte] = (juce::uint8)(random() & 0xFF);
            // Premultiplied colour may not exceed its alpha, which random bytes would often break;
            // the renderer would then be blending pixels that cannot occur.
            if (format == juce::Image::ARGB)
                reinterpret_cast<juce::PixelARGB*>(pixel)->premultiply();
        }
    return image;
}

// One way of drawing the mask. prepare runs once on each of the two contexts, so it has to leave
// both in the same state.
struct MaskFillCase
{
    const char* name;
    juce::Image::PixelFormat target;
    std::function<void(juce::Graphics&)> prepare; // the context's transform, clip, opacity, fill
    juce::AffineTransform transform;
    bool direct; // whether the direct route applies
};

// A colour filled through a mask lands as the framework's renderer fills it, byte for byte, at
// the scales a window's layers are drawn at, placed between whole pixels, under clips of several
// rectangles, at any opacity and onto targets with and without alpha; what the route does not
// handle is left to the renderer, nothing drawn.
TEST(FillThroughMask, FillsWhatTheRendererFillsOrLeavesItToTheRenderer)
{
    const auto scaled = [](float scale, float x, float y)
    {
        // Captures by value because the returned function is called after scale, x and y have
        // gone.
        return [=](juce::Graphics& g)
        {
            g.addTransform(juce::AffineTransform::scale(scale).translated(x, y));
            g.setColour(juce::Colour(0x90000100));
        };
    };
    const auto clipped = [](juce::Graphics& g)
    {
        g.addTransform(juce::AffineTransform::scale(2.0f).translated(0.37f, 0.61f));
        // The clip is given in units before scaling. Cutting a hole from its middle leaves a
        // region that needs several rectangles.
        g.reduceClipRegion(5, 3, 150, 100);
        g.excludeClipRegion({40, 20, 30, 25});
        g.setColour(juce::Colour(0xC0203040));
    };
    const auto shifted = juce::AffineTransform::translation(7.0f, 5.0f);
    // What counts is the context's transform and the mask's together: the first case has a context
    // at 1x but is resampled by the mask's own 1.0734, so it goes direct. The case that only
    // shifts is declined, even though it lands between pixels.
    const MaskFillCase cases[] = {
        {"1x through a scale of its own", juce::Image::ARGB, scaled(1.0f, 0.0f, 0.0f), shifted.scaled(1.0734f), true},
        {"1.25x", juce::Image::ARGB, scaled(1.25f, 0.0f, 0.0f), shifted, true},
        {"1.5x between pixels", juce::Image::ARGB, scaled(1.5f, 0.5f, 0.25f), shifted, true},
        {"2x", juce::Image::ARGB, scaled(2.0f, 0.0f, 0.0f), shifted, true},
        {"2x a fitted scale between pixels", juce::Image::ARGB, scaled(2.1468f, 0.71f, 0.13f), shifted, true},
        {"below 1x", juce::Image::ARGB, scaled(0.7391f, 13.37f, 7.71f), shifted, true},
        {"partly off the target", juce::Image::ARGB, scaled(2.0f, -40.0f, 100.0f), shifted, true},
        {"a target without alpha", juce::Image::RGB, scaled(1.5f, 0.5f, 0.25f), shifted, true},
        {"clipped", juce::Image::ARGB, clipped, shifted, true},
        {"half opacity",
         juce::Image::ARGB,
         [&](juce::Graphics& g)
         {
             scaled(2.0f, 0.3f, 0.0f)(g);
             // Has to follow the colour that scaled sets, since setting a fill afterwards would
             // replace the opacity.
             g.setOpacity(0.5f);
         },
         shifted, true},
        {"a translation", juce::Image::ARGB, scaled(1.0f, 0.5f, 0.0f), shifted, false},
        {"the lowest quality",
         juce::Image::ARGB,
         [&](juce::Graphics& g)
         {
             scaled(2.0f, 0.0f, 0.0f)(g);
             g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
         },
         shifted, false},
        {"a clip with soft edges",
         juce::Image::ARGB,
         [&](juce::Graphics& g)
         {
             scaled(2.0f, 0.0f, 0.0f)(g);
             juce::Path round;
             round.addEllipse(10.3f, 5.7f, 60.0f, 40.0f);
             g.reduceClipRegion(round);
         },
         shifted, true},
        {"a clip with a hole, as a knob's shadow has, at 1.5x between pixels",
         juce::Image::ARGB,
         [&](juce::Graphics& g)
         {
             scaled(1.5f, 0.37f, 0.81f)(g);
             juce::Path outside;
             outside.addRectangle(2.0f, 1.0f, 110.0f, 80.0f);
             outside.addEllipse(20.3f, 12.7f, 47.0f, 47.0f);
             // With even-odd filling the ellipse inside the rectangle becomes a hole instead of
             // merging with it.
             outside.setUsingNonZeroWinding(false);
             g.reduceClipRegion(outside);
         },
         shifted, true},
        {"a clip with soft edges on a target without alpha",
         juce::Image::RGB,
         [&](juce::Graphics& g)
         {
             scaled(2.1468f, 0.71f, 0.13f)(g);
             juce::Path round;
             round.addRoundedRectangle(8.3f, 4.7f, 70.0f, 45.0f, 8.0f);
             g.reduceClipRegion(round);
         },
         shifted, true},
        {"a gradient",
         juce::Image::ARGB,
         [&](juce::Graphics& g)
         {
             // The gradient replaces the plain colour that scaled has just set, so the fill no
             // longer has one colour for the whole mask.
             scaled(2.0f, 0.0f, 0.0f)(g);
             g.setGradientFill(juce::ColourGradient(juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 90.0f,
                                                    40.0f, false));
         },
         shifted, false},
    };
    const auto mask = noisyMask(80, 50, 3);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto ground = noisyGround(c.target, 230, 150, 5);
        // Image objects share their pixels when assigned, so each route needs a real copy, and the
        // ground stays unchanged for the comparisons.
        auto direct = ground.createCopy();
        auto framework = ground.createCopy();
        {
            // The inner scope ends the context before the image's bytes are read.
            juce::Graphics g(direct);
            c.prepare(g);
            EXPECT_EQ(fillThroughMaskDirectly(g, mask, c.transform), c.direct);
        }
        if (!c.direct)
        {
            EXPECT_EQ(ovra::test::imageBytesDiffering(direct, ground), 0) << "a declined fill draws nothing";
            continue;
        }
        {
            juce::Graphics g(framework);
            c.prepare(g);
            // The last argument makes the renderer use the mask as alpha for the current fill,
            // which is the operation the direct route has to reproduce.
            g.drawImageTransformed(mask, c.transform, true);
        }
        // Without this check, a case placed off the target or clipped away would pass by comparing
        // two untouched grounds.
        EXPECT_GT(ovra::test::imageBytesDiffering(framework, ground), 1000) << "the case draws";
        EXPECT_EQ(ovra::test::imageBytesDiffering(direct, framework), 0);
    }
}

// Under the scope that sends every picture through the framework's renderer, the route declines.
TEST(FillThroughMask, IsLeftToTheRendererWhereItsResamplingIsAskedFor)
{
    const auto mask = noisyMask(20, 20, 7);
    juce::Image target(juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
    juce::Graphics g(target);
    g.addTransform(juce::AffineTransform::scale(2.0f));
    g.setColour(juce::Colours::black);
    // Stays in force until the test ends, so it covers the call below. A plain colour at 2x on an
    // ARGB target is taken directly in the cases above, so the refusal here comes from this scope.
    const ovra::ui::ScopedFrameworkResampling framework;
    EXPECT_FALSE(fillThroughMaskDirectly(g, mask, juce::AffineTransform::translation(1.0f, 1.0f)));
}
} // namespace
