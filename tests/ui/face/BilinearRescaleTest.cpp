#include "ui/kit/BilinearRescale.h"

#include "ui/kit/ScaledImageCache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Random premultiplied pixels, some transparent, some opaque.
juce::Image noisyPicture(int width, int height, int seed)
{
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    juce::Random random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto alpha = static_cast<juce::uint8>(random.nextInt(3) == 0 ? 255 : random.nextInt(256));
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint8>(random.nextInt(256)),
                                          static_cast<juce::uint8>(random.nextInt(256)),
                                          static_cast<juce::uint8>(random.nextInt(256)), alpha));
        }
    return image;
}

int differingPixelsOf(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (std::memcmp(da.getPixelPointer(x, y), db.getPixelPointer(x, y), 4) != 0)
                ++differing;
    return differing;
}

// The bytes of the two pictures' pixels that differ, row by row in their own pixel stride.
int differingBytesOf(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return -1;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int i = 0; i < a.getWidth() * da.pixelStride; ++i)
            differing += da.getLinePointer(y)[i] != db.getLinePointer(y)[i] ? 1 : 0;
    return differing;
}

TEST(BilinearRescale, GivesTheFrameworksBilinearPicturePixelForPixel)
{
    struct Case
    {
        int fromWidth, fromHeight, toWidth, toHeight;
    };
    // The blurred faces' reductions and their way back, and odd ratios both ways.
    for (const auto& c :
         {Case{160, 90, 1920, 1080}, Case{73, 41, 894, 603}, Case{37, 29, 1117, 839}, Case{640, 360, 160, 90},
          Case{300, 200, 301, 199}, Case{2, 2, 57, 33}, Case{5, 7, 5, 70}, Case{50, 1, 400, 3}})
    {
        const auto source = noisyPicture(c.fromWidth, c.fromHeight, c.fromWidth * 7 + c.toHeight);
        const auto expected = source.rescaled(c.toWidth, c.toHeight, juce::Graphics::highResamplingQuality);
        const auto scaled = ovra::ui::rescaledBilinear(source, c.toWidth, c.toHeight);
        EXPECT_EQ(differingPixelsOf(expected, scaled), 0)
            << c.fromWidth << "x" << c.fromHeight << " to " << c.toWidth << "x" << c.toHeight;
    }
}

TEST(BilinearRescale, AnRgbPictureAndAnEmptyOneFollowTheFramework)
{
    juce::Image rgb(juce::Image::RGB, 30, 20, true, juce::SoftwareImageType());
    rgb.clear(rgb.getBounds(), juce::Colours::teal);
    const auto scaled = ovra::ui::rescaledBilinear(rgb, 90, 60);
    EXPECT_EQ(scaled.getFormat(), juce::Image::RGB) << "another format is the framework's own resampling";
    EXPECT_EQ(scaled.getPixelAt(45, 30), juce::Colours::teal);
    EXPECT_FALSE(ovra::ui::rescaledBilinear({}, 10, 10).isValid());
    const auto same = noisyPicture(8, 8, 3);
    EXPECT_EQ(ovra::ui::rescaledBilinear(same, 8, 8).getPixelData(), same.getPixelData());
}
// A picture resampled smoothly (the background's, the controls') is weighed straight in the
// rows of its bands wherever the renderer would weigh it, RGB and ARGB alike, up and down and at
// the window's scales: byte for byte what the framework's renderer draws. Where the renderer
// copies pixels (a size within an eighth of a pixel of the picture's) the framework draws it.
TEST(BilinearRescale, APictureResampledSmoothlyIsWeighedInTheRowsAsTheRendererWould)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        int fromWidth, fromHeight, toWidth, toHeight;
        bool inRows;
    };
    const Case cases[] = {
        {juce::Image::RGB, 400, 250, 800, 500, true},
        {juce::Image::RGB, 400, 250, 600, 375, true},
        {juce::Image::RGB, 400, 250, 500, 313, true},
        {juce::Image::RGB, 1600, 1000, 1117, 698, true},
        {juce::Image::RGB, 397, 251, 1203, 911, true},
        {juce::Image::ARGB, 300, 200, 600, 400, true},
        {juce::Image::ARGB, 300, 200, 375, 250, true},
        {juce::Image::ARGB, 640, 360, 161, 91, true},
        {juce::Image::RGB, 1000, 200, 1001, 200, false},
        // Near the picture's own size, where most pixels read the columns just past the last's.
        {juce::Image::RGB, 1000, 300, 1004, 301, true},
        {juce::Image::RGB, 1777, 60, 1788, 61, true},
        {juce::Image::ARGB, 700, 300, 703, 302, true},
        {juce::Image::RGB, 1003, 40, 1000, 40, true},
        // Enlarged enough that each source row is weighed along the row once for all that read it,
        // and just not.
        {juce::Image::RGB, 333, 77, 999, 250, true},
        {juce::Image::ARGB, 64, 48, 81, 61, true},
        {juce::Image::RGB, 200, 100, 238, 119, true},
        {juce::Image::RGB, 1074, 671, 2149, 1343, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.format == juce::Image::RGB ? "RGB " : "ARGB ") + juce::String(c.fromWidth) + "x" +
                     juce::String(c.fromHeight) + " to " + juce::String(c.toWidth) + "x" + juce::String(c.toHeight));
        const auto source = noisyPicture(c.fromWidth, c.fromHeight, c.toWidth * 13 + c.fromHeight)
                                .convertedToFormat(c.format);
        const int before = ovra::ui::bilinearRowBandDraws();
        const auto scaled = ovra::ui::rescaledSmoothly(source, c.toWidth, c.toHeight);
        EXPECT_EQ(ovra::ui::bilinearRowBandDraws(), before + (c.inRows ? 1 : 0));
        juce::Image expected;
        {
            const ovra::ui::ScopedFrameworkResampling framework;
            expected = ovra::ui::rescaledSmoothly(source, c.toWidth, c.toHeight);
        }
        EXPECT_EQ(ovra::ui::bilinearRowBandDraws(), before + (c.inRows ? 1 : 0)) << "the renderer drew it";
        EXPECT_EQ(differingBytesOf(scaled, expected), 0);
    }
}
} // namespace

namespace
{
// Random opaque RGB pixels.
juce::Image noisyRgbTexture(int width, int height, int seed)
{
    juce::Image image(juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    juce::Random random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint8>(random.nextInt(256)),
                                          static_cast<juce::uint8>(random.nextInt(256)),
                                          static_cast<juce::uint8>(random.nextInt(256))));
    return image;
}
} // namespace

// A texture tiled over an area through a scale fills a band of a picture's rows as a context of
// the picture clipped to that band fills it, byte for byte, the rest of the picture untouched: at
// 1x (placed between whole pixels), 1.25x, 1.5x and 2x and at the odd scales a fitted window
// gives, with a texture small enough that the fill wraps it and meets its last row and column
// many times over.
TEST(BilinearRescale, ATiledTextureFillsABandOfRowsAsTheFrameworkFillsIt)
{
    struct Case
    {
        float scale;
        juce::Point<float> offset;
    };
    const Case cases[] = {{1.0f, {0.37f, 0.61f}}, {1.25f, {0.0f, 0.0f}},     {1.5f, {0.5f, 0.25f}},
                          {2.0f, {0.0f, 0.0f}},   {2.0f, {0.37f, 0.61f}},    {1.0734f, {0.13f, 0.87f}},
                          {0.7391f, {0.3f, 0.2f}}, {2.0f * 0.8317f, {0.7f, 0.05f}}};
    const auto texture = noisyRgbTexture(37, 23, 11);
    const juce::Rectangle<int> area(3, 2, 150, 90);
    for (const auto& c : cases)
        for (const auto& band : {juce::Range<int>(0, 400), juce::Range<int>(7, 113)})
        {
            SCOPED_TRACE("scale " + juce::String(c.scale) + ", rows " + juce::String(band.getStart()) + " to " +
                         juce::String(band.getEnd()));
            const auto transform = juce::AffineTransform::scale(c.scale).translated(c.offset);
            ASSERT_TRUE(ovra::ui::fillsTiledBilinear(juce::Image::RGB, texture, transform));
            const auto ground = [] {
                juce::Image picture(juce::Image::RGB, 340, 220, false, juce::SoftwareImageType());
                picture.clear(picture.getBounds(), juce::Colour(0xFF5A6B7C));
                return picture;
            };
            auto filled = ground();
            {
                const juce::Image::BitmapData rows(filled, juce::Image::BitmapData::readWrite);
                ASSERT_TRUE(ovra::ui::fillTiledBilinear(rows, band.getStart(), band.getEnd(), area, texture, transform));
            }
            auto expected = ground();
            {
                juce::Graphics g(expected);
                g.reduceClipRegion(0, band.getStart(), expected.getWidth(), band.getLength());
                g.addTransform(transform);
                g.setTiledImageFill(texture, 0, 0, 1.0f);
                g.fillRect(area);
            }
            EXPECT_EQ(differingBytesOf(filled, expected), 0);
        }
}
