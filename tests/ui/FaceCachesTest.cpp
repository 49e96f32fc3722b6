/*
 * Checks the drawing helpers of the controls: two image caches, the banded rescale, the shadow
 * direction and the key names. The cache tests draw repeatedly while changing one input at a time,
 * and read a render or rebuild counter to see which changes cost new work. The rescale is held
 * against a one-pass reference built here, pixel by pixel. Counters run on through a test, so a
 * new step in the middle shifts the numbers after it.
 */
#include "ui/kit/KeyHintText.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/kit/ShadowCache.h"
#include "ui/kit/ShadowDirection.h"

#include <gtest/gtest.h>

namespace ovra::ui
{
namespace
{
TEST(ShadowCache, RendersOncePerKeyAndSizeAndNothingForAnEmptyControl)
{
    ShadowCache cache;
    juce::Image target(juce::Image::ARGB, 100, 100, true);
    juce::Graphics g(target);
    int renders = 0;
    const auto render = [&](juce::Graphics& s)
    {
        ++renders;
        s.setColour(juce::Colours::black);
        s.fillRect(0, 0, 10, 10);
    };
    const auto key = ShadowCache::makeKey(20, 10, 3, 4, ShadowCache::knobShadow);
    // A control of width 0 neither calls the renderer nor stores the key, so the next draw with
    // this key still renders.
    cache.draw(g, 0, 10, 4, key, render);
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(cache.key(), ShadowCache::emptyKey);

    cache.draw(g, 20, 10, -3, key, render);
    EXPECT_EQ(cache.image().getBounds(), juce::Rectangle<int>(0, 0, 20, 10))
        << "a negative margin counts as 0";
    // Same key, but the margin goes from 0 to 4 and the image from 20 x 10 to 28 x 18, with 4
    // added on both sides. The cache therefore has to compare the image size as well as the key.
    cache.draw(g, 20, 10, 4, key, render);
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(cache.image().getBounds(), juce::Rectangle<int>(0, 0, 28, 18));
    cache.draw(g, 20, 10, 4, key, render);
    EXPECT_EQ(renders, 2);
    cache.draw(g, 20, 10, 4, ShadowCache::makeKey(20, 10, 3, 5, ShadowCache::knobShadow), render);
    EXPECT_EQ(renders, 3);
    // The key still says 20 while the control is 21 wide; the size alone forces the fourth render.
    cache.draw(g, 21, 10, 4, ShadowCache::makeKey(20, 10, 3, 5, ShadowCache::knobShadow), render);
    EXPECT_EQ(renders, 4);
    // The margin lies outside the control: the shadow's (0, 0) lands at the control's origin.
    EXPECT_EQ(target.getPixelAt(0, 0), juce::Colours::black);
}

TEST(ShadowCache, KeysPackSizeOffsetAndKindWithClampedOffsets)
{
    // Width and height take 16 bits each, so 0x12345 keeps only 0x2345. The offsets follow in one
    // byte each with 128 added, which stores 0 as 128, and the kind starts at bit 48.
    EXPECT_EQ(ShadowCache::makeKey(0x12345, 7, 0, 0, ShadowCache::buttonImageShadow),
              0x2345ull | (7ull << 16) | (128ull << 32) | (128ull << 40) | (1ull << 48));
    // The low byte is the x offset: -200 is held at -128 and stored as 0. The high byte is y: 127
    // becomes 255, giving 0xFF00. Without the clamp an offset would spill into its neighbour's
    // bits.
    EXPECT_EQ((ShadowCache::makeKey(1, 1, -200, 127, ShadowCache::knobShadow) >> 32) & 0xFFFFu, 0xFF00ull);
    EXPECT_EQ(ShadowCache::makeKey(1, 1, 300, -129, ShadowCache::knobShadow),
              ShadowCache::makeKey(1, 1, 128, -128, ShadowCache::knobShadow));
}

// A large picture with fine detail and soft edges, with or without alpha.
juce::Image detailedPicture(juce::Image::PixelFormat format, int width, int height)
{
    juce::Image picture(format, width, height, true);
    juce::Graphics g(picture);
    g.fillAll(juce::Colour(0xFF406080));
    for (int x = 0; x < width; x += 3)
    {
        g.setColour(juce::Colour::fromHSV((float)(x % 97) / 97.0f, 0.8f, 0.9f, 1.0f));
        g.fillRect(x, 0, 1, height);
    }
    g.setColour(juce::Colours::white.withAlpha(0.55f));
    // The fractional insets put the ellipse's edge between pixels, which gives the soft, blended
    // rim.
    g.fillEllipse(picture.getBounds().toFloat().reduced(13.3f, 7.7f));
    if (format == juce::Image::ARGB)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.excludeClipRegion({width / 3, height / 3, width / 3, height / 3});
        // Makes the top left corner fully transparent, a fifth of each side: 480 x 320 in a 2400 x
        // 1600 picture.
        picture.clear({0, 0, width / 5, height / 5});
    }
    return picture;
}

// The framework's high-quality rescale in one pass, drawn into a cleared image (its own rescale
// leaves an opaque image uncleared, and the partly covered last column and row blend onto it).
juce::Image rescaledInOnePass(const juce::Image& source, int width, int height)
{
    juce::Image result(source.getFormat(), width, height, true);
    juce::Graphics g(result);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // The casts matter: 1789 / 2400 in whole numbers would be 0 instead of about 0.745.
    g.drawImageTransformed(source,
                           juce::AffineTransform::scale((float)width / (float)source.getWidth(),
                                                        (float)height / (float)source.getHeight()),
                           false);
    return result;
}

// A large rescale is drawn in bands of rows side by side: every pixel is what the framework's
// high-quality rescale makes in one pass, for pictures with and without alpha, down and up, at
// the window's 1x and 2x sizes, odd sizes, sizes that split into uneven bands and small ones.
TEST(ScaledImageCache, ALargeRescaleInBandsEqualsTheFrameworksPixelForPixel)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        int sourceWidth, sourceHeight, width, height;
    };
    // Some cases shrink one side and grow the other, such as 777 x 1001 to 513 x 1999. The last
    // two are extremes: 17 rows of 16001 pixels, and a single column of 262147 rows.
    const Case cases[] = {
        {juce::Image::ARGB, 2400, 1600, 1789, 1111}, {juce::Image::RGB, 2400, 1600, 1789, 1111},
        {juce::Image::RGB, 1920, 1080, 3840, 2160},  {juce::Image::ARGB, 1500, 1000, 701, 1003},
        {juce::Image::ARGB, 300, 200, 250, 170},     {juce::Image::RGB, 300, 200, 251, 171},
        {juce::Image::RGB, 2400, 1600, 894, 671},    {juce::Image::ARGB, 2400, 1600, 894, 671},
        {juce::Image::RGB, 2400, 1600, 1788, 1342},  {juce::Image::ARGB, 2400, 1600, 1788, 1342},
        {juce::Image::RGB, 1001, 777, 999, 515},     {juce::Image::ARGB, 777, 1001, 513, 1999},
        {juce::Image::ARGB, 4001, 17, 16001, 17},    {juce::Image::RGB, 3, 200001, 1, 262147},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.format == juce::Image::ARGB ? "ARGB " : "RGB ") + juce::String(c.sourceWidth) +
                     "x" + juce::String(c.sourceHeight) + " to " + juce::String(c.width) + "x" +
                     juce::String(c.height));
        const auto source = detailedPicture(c.format, c.sourceWidth, c.sourceHeight);
        const auto expected = rescaledInOnePass(source, c.width, c.height);
        const auto banded = rescaledSmoothly(source, c.width, c.height);
        // Has to stop the test on a mismatch, as the loops below read both images over the full
        // requested size.
        ASSERT_EQ(banded.getBounds(), expected.getBounds());
        EXPECT_EQ(banded.getFormat(), expected.getFormat());
        const juce::Image::BitmapData a(banded, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b(expected, juce::Image::BitmapData::readOnly);
        // Counted and checked once, since an expectation per pixel could print over eight million
        // failures for the 3840 x 2160 case.
        int differing = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                differing += a.getPixelColour(x, y) != b.getPixelColour(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
        if (c.format == juce::Image::ARGB)
        {
            // A picture with alpha is cleared by the framework's own rescale too.
            const auto framework = source.rescaled(c.width, c.height, juce::Graphics::highResamplingQuality);
            const juce::Image::BitmapData f(framework, juce::Image::BitmapData::readOnly);
            int fromFramework = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    fromFramework += a.getPixelColour(x, y) != f.getPixelColour(x, y) ? 1 : 0;
            EXPECT_EQ(fromFramework, 0);
        }
    }
    const auto same = detailedPicture(juce::Image::ARGB, 640, 480);
    // Compares the shared pixel storage, not the colours, so a copy with equal content would fail.
    EXPECT_EQ(rescaledSmoothly(same, 640, 480).getPixelData(), same.getPixelData())
        << "an unchanged size is the source";
}

TEST(ScaledImageCache, NeverUpsamplesAndRebuildsOnlyOnChange)
{
    ScaledImageCache cache;
    juce::Image target(juce::Image::ARGB, 400, 400, true);
    juce::Graphics g(target);
    const juce::Image source(juce::Image::ARGB, 100, 50, true);
    // Into 200 x 200 at scale 2: the physical area is 400 x 400 and the copy keeps the area's
    // aspect at the source's resolution, 50 x 50, never larger than the source.
    cache.draw(g, source, {0.0f, 0.0f, 200.0f, 200.0f}, 2.0f);
    EXPECT_EQ(cache.scaledSize(), juce::Point<int>(50, 50));
    // 20 x 10 at scale 2 needs 40 x 20 pixels, which fits in the 100 x 50 source, so the full
    // physical size is used.
    cache.draw(g, source, {0.0f, 0.0f, 20.0f, 10.0f}, 2.0f);
    EXPECT_EQ(cache.scaledSize(), juce::Point<int>(40, 20));
    EXPECT_EQ(cache.rebuildCount(), 2);
    cache.draw(g, source, {5.0f, 5.0f, 20.0f, 10.0f}, 2.0f);
    EXPECT_EQ(cache.rebuildCount(), 2) << "same source, same size";
    // Both images are blank and equally large, so only their identity can tell the cache that the
    // source changed.
    const juce::Image other(juce::Image::ARGB, 100, 50, true);
    cache.draw(g, other, {5.0f, 5.0f, 20.0f, 10.0f}, 2.0f);
    EXPECT_EQ(cache.rebuildCount(), 3) << "another image of the same size";
    cache.draw(g, other, {5.0f, 5.0f, 20.0f, 10.0f}, 0.0f);
    EXPECT_EQ(cache.scaledSize(), juce::Point<int>(20, 10)) << "scale 0 counts as 1";
    // An empty image and an area of width 0 are both skipped, which leaves the count at the 4
    // reached with scale 0.
    cache.draw(g, {}, {5.0f, 5.0f, 20.0f, 10.0f}, 1.0f);
    cache.draw(g, other, {5.0f, 5.0f, 0.0f, 10.0f}, 1.0f);
    EXPECT_EQ(cache.rebuildCount(), 4);
}

TEST(ShadowDirection, PointsAwayFromTheLightLeftOfTheWindow)
{
    juce::Component window;
    window.setSize(1000, 600);
    juce::Component control;
    control.setBounds(400, 210, 100, 100);
    window.addAndMakeVisible(control);
    // The light is at (-150, 210); the control's point (0, 0) is at (400, 210): straight right.
    const auto d = shadowDirection(control, {0.0f, 0.0f});
    EXPECT_NEAR(d.x, 1.0f, 1e-5f);
    EXPECT_NEAR(d.y, 0.0f, 1e-5f);
    // The point may lie outside the control: (0, 550) is (400, 760) in the window, 550 right of
    // and 550 below the light, so both parts are about 0.707.
    const auto e = shadowDirection(control, {0.0f, 550.0f});
    EXPECT_NEAR(e.x, e.y, 1e-5f);
    // The window has no parent to place it against the light, and the answer is straight down.
    EXPECT_EQ(shadowDirection(window, {10.0f, 10.0f}), juce::Point<float>(0.0f, 1.0f));
}

TEST(KeyHintText, NamesKeysByTheKeyTable)
{
    struct Case
    {
        int key;
        const char* text;
    };
    // Numbers without a name, including the negative one, give empty text.
    for (const auto& c :
         {Case{55, "NUM 3"}, Case{39, "0"}, Case{30, "1"}, Case{0, "Z"}, Case{40, "-"}, Case{42, "SPACE"},
          Case{62, "ENTER"}, Case{66, "R SHIFT"}, Case{67, ""}, Case{-1, ""}, Case{68, ""}})
        EXPECT_EQ(keyHintText(c.key), juce::String(c.text)) << c.key;
    // Key 48 shows the left arrow, built from its code point and so independent of the source
    // file's encoding.
    EXPECT_EQ(keyHintText(48), juce::String::charToString(0x2190));
}
} // namespace
} // namespace ovra::ui
