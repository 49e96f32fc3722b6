/*
 * Checks how a custom texture becomes the picture drawn on the face: its fit to the area, its blur
 * and darkening, and the cache that spares a repaint from making it again. TextureRig imports one
 * texture into a catalogue and draws it through render, so a test can read both the cache's
 * rebuild count and the pixels drawn. Other tests call prepare, darken and boxBlur directly on
 * images they made. A step-by-step version of the preparation, built here, is the reference that
 * prepare must match byte for byte.
 */
#include "ui/kit/FaceTextureRenderer.h"

#include "ui/kit/ImageCatalogue.h"

#include "support/TempFolder.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using ovra::ui::FaceTextureRenderer;

juce::Image plainImage(int w, int h, juce::Colour colour)
{
    // The image starts uncleared, so the clear below has to cover its whole area.
    juce::Image image(juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    return image;
}

// A textures catalogue in a folder of the test with one imported custom texture.
struct TextureRig
{
    // Encodes a 64x32 mid-grey image in memory and imports it as a stream, keeping the id that
    // draw asks for. JPEG is lossy, which is one reason why pixel checks on the drawn texture need
    // a tolerance.
    TextureRig()
    {
        catalogue = ovra::ui::appearance::makeTexturesCatalogue(folder.path());
        juce::MemoryOutputStream jpeg;
        juce::JPEGImageFormat().writeImageToStream(plainImage(64, 32, juce::Colour(0xFF808080)), jpeg);
        // The stream reads the encoder's memory without copying it, so jpeg has to outlive it.
        juce::MemoryInputStream in(jpeg.getData(), jpeg.getDataSize(), false);
        const auto result = catalogue->importImage(in, "Grey");
        EXPECT_TRUE(result.ok) << result.error;
        id = result.id;
    }
    // Needs at least one custom entry in the catalogue, so it may not be called once the texture
    // has been removed.
    ovra::ui::appearance::CustomImageEntry& entry() { return catalogue->customEntries().front(); }
    void setLook(int fit, float brightness, float blur)
    {
        // Only 1 selects tiling; other values mean cover. The entry is changed in place and the
        // index written afterwards, so the next draw meets the new look.
        entry().fit = fit == 1 ? ovra::ui::appearance::ImageFit::Tile : ovra::ui::appearance::ImageFit::Cover;
        entry().brightness = brightness;
        entry().blur = blur;
        entry().textured = false;
        catalogue->writeIndex(catalogue->customEntries());
    }
    bool draw(int w, int h, float scale = 1.0f)
    {
        // The target holds device pixels while render gets the logical size: 200x100 at scale 2
        // makes a 400x200 image. The floor of 1 keeps the image valid when the area asked for is
        // empty.
        target =
            juce::Image(juce::Image::ARGB, juce::jmax(1, juce::roundToInt(static_cast<float>(w) * scale)),
                        juce::jmax(1, juce::roundToInt(static_cast<float>(h) * scale)), true);
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(scale));
        return FaceTextureRenderer::render(g, {0, 0, w, h}, *catalogue, cache, id);
    }
    ovra::test::LoadedFaceAssets assets;
    // Declared before the catalogue, so the folder outlives it: members are destroyed in reverse
    // order.
    ovra::test::TempFolder folder;
    std::unique_ptr<ovra::ui::appearance::ImageCatalogue> catalogue;
    FaceTextureRenderer::Cache cache;
    juce::String id;
    juce::Image target;
};
} // namespace

TEST(FaceTextureRenderer, BrightnessScalesEachColourByteAndLeavesAlpha)
{
    struct Case
    {
        float brightness;
        int expected; // for a byte of 200
    };
    // Brightness works in 256ths: 0.5 becomes 128, and (200 * 128) >> 8 gives 100. A value above 1
    // does not brighten, and one that is not a number leaves the byte as it was.
    for (const auto& c : {Case{0.5f, (200 * 128) >> 8}, Case{0.0f, 0}, Case{1.0f, 200}, Case{1.5f, 200},
                          Case{std::numeric_limits<float>::quiet_NaN(), 200}})
    {
        auto image = plainImage(4, 4, juce::Colour::fromRGBA(200, 200, 200, 255));
        FaceTextureRenderer::darken(image, c.brightness);
        const auto pixel = image.getPixelAt(1, 1);
        EXPECT_EQ(pixel.getRed(), c.expected) << c.brightness;
        EXPECT_EQ(pixel.getBlue(), c.expected) << c.brightness;
        EXPECT_EQ(pixel.getAlpha(), 255) << c.brightness;
    }
    // A blur that is not a number counts as none.
    const auto source = plainImage(40, 20, juce::Colour(0xFF406080));
    // The size equals the source's and the brightness is 1, so only the blur could change the
    // pixel.
    const auto prepared =
        FaceTextureRenderer::prepare(source, 40, 20, 1.0f, 0, 1.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(prepared.getPixelAt(10, 10), juce::Colour(0xFF406080));
}

TEST(FaceTextureRenderer, RebuildsOnlyWhenSomethingThatShapesThePictureChanged)
{
    TextureRig rig;
    rig.setLook(0, 0.5f, 0.0f);
    ASSERT_TRUE(rig.draw(200, 100));
    EXPECT_EQ(rig.cache.rebuilds, 1);
    const auto drawn = rig.target.getPixelAt(100, 50);
    // 0x80 is 128, and (128 * 128) >> 8 gives 64; the tolerance of 3 takes up the loss from
    // encoding and resampling.
    EXPECT_NEAR(drawn.getRed(), (0x80 * 128) >> 8, 3) << "the texture is drawn darkened";
    ASSERT_TRUE(rig.draw(200, 100));
    EXPECT_EQ(rig.cache.rebuilds, 1) << "an unchanged repaint keeps the picture";
    ASSERT_TRUE(rig.draw(201, 100));
    EXPECT_EQ(rig.cache.rebuilds, 2) << "a one-pixel resize rebuilds it";
    // NaN does not compare equal even to itself, so a cache that kept it as given would rebuild at
    // each repaint. The first draw rebuilds because the brightness went from 0.5 to what counts as
    // 1; the second must find the picture.
    rig.setLook(0, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    ASSERT_TRUE(rig.draw(201, 100));
    ASSERT_TRUE(rig.draw(201, 100));
    EXPECT_EQ(rig.cache.rebuilds, 3) << "a brightness that is not a number counts as 1, and stays cached";
    EXPECT_FALSE(rig.draw(0, 100)) << "an empty area draws nothing";
    EXPECT_EQ(rig.cache.rebuilds, 3);
}

TEST(FaceTextureRenderer, ARemovedTextureFallsBackAndTilesKeepTheirLogicalSizeAtScaleTwo)
{
    TextureRig rig;
    rig.setLook(1, 1.0f, 0.0f);
    ASSERT_TRUE(rig.draw(200, 100, 2.0f));
    // The cache holds device pixels: 200 logical pixels at scale 2 make 400.
    EXPECT_EQ(rig.cache.pixelWidth, 400);
    EXPECT_FLOAT_EQ(rig.cache.pixelScale, 2.0f);
    EXPECT_EQ(rig.cache.image.getWidth(), 400);

    // The rig keeps its id, so the next draw asks for a texture the catalogue no longer has;
    // render must refuse and drop the old picture too.
    ASSERT_TRUE(rig.catalogue->removeCustomEntry(rig.id).ok);
    EXPECT_FALSE(rig.draw(200, 100)) << "the faceplate paints its stock texture";
    EXPECT_FALSE(rig.cache.image.isValid()) << "the cache is cleared";
    EXPECT_TRUE(rig.cache.textureId.isEmpty());
}

namespace
{
// The picture as the renderer made it step by step, every step at full size: its faster way
// must give the same pixels.
juce::Image preparedStepByStep(const juce::Image& source, int w, int h, float pixelScale, int fit,
                               float brightness, float blur)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // Rounding halves upwards could change a size or radius by one and so the pixels.
    const auto even = [](float v) { return static_cast<int>(std::nearbyint(v)); };
    const auto resample = [](const juce::Image& image, int width, int height)
    {
        return image.rescaled(juce::jmax(1, width), juce::jmax(1, height),
                              juce::Graphics::highResamplingQuality);
    };
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        if (fit == 1)
        {
            const int tileW = juce::jmax(1, even(static_cast<float>(source.getWidth()) * pixelScale));
            const int tileH = juce::jmax(1, even(static_cast<float>(source.getHeight()) * pixelScale));
            // A tile already at its target size is used untouched, since resampling could alter
            // its pixels.
            const auto tile = tileW == source.getWidth() && tileH == source.getHeight()
                                  ? source
                                  : resample(source, tileW, tileH);
            g.setTiledImageFill(tile, 0, 0, 1.0f);
            g.fillAll();
        }
        else
        {
            // Cover takes the larger ratio, so the crop fills both sides. For 640x360 onto 400x300
            // the ratios are 0.625 and 0.833; the crop is 480x360, taken 80 pixels in from the
            // left.
            const float s = juce::jmax(static_cast<float>(w) / static_cast<float>(source.getWidth()),
                                       static_cast<float>(h) / static_cast<float>(source.getHeight()));
            const int cropW = juce::jlimit(1, source.getWidth(), even(static_cast<float>(w) / s));
            const int cropH = juce::jlimit(1, source.getHeight(), even(static_cast<float>(h) / s));
            const auto crop = source.getClippedImage(
                {(source.getWidth() - cropW) / 2, (source.getHeight() - cropH) / 2, cropW, cropH});
            // An RGB crop went through a picture of its own format whose edge pixels the
            // framework blends over memory it never clears: through ARGB the same weights give
            // those pixels over nothing, as the renderer now does.
            g.drawImage(resample(crop.convertedToFormat(juce::Image::ARGB), w, h),
                        juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)));
        }
    }
    // The radius grows with the longer side: 1920 at blur 1 gives 48, while 400 at blur 0.1 gives
    // 1. Below 5 the blur runs at full size.
    const int r = even(static_cast<float>(juce::jmax(w, h)) * blur * 0.025f);
    if (r < 5)
        FaceTextureRenderer::boxBlur(image, r);
    else
    {
        // A large blur is made on a reduced copy: radius 48 gives a divisor of 12, so 1920x1080
        // shrinks to 160x90, is blurred with radius 4 and is enlarged again.
        const float d = static_cast<float>(r) * 0.25f;
        const auto side = [d, &even](int size)
        {
            const int reduced = even(static_cast<float>(size) / d);
            return reduced < 2 ? 1 : reduced;
        };
        auto small = resample(image, side(w), side(h)).convertedToFormat(juce::Image::ARGB);
        FaceTextureRenderer::boxBlur(small, 4);
        image = resample(small, w, h);
    }
    // Darkening drops fractions, so doing it before the blur could give other bytes; the reference
    // has to keep this order.
    FaceTextureRenderer::darken(image, brightness);
    return image;
}

juce::Image noisySource(int w, int h, bool alpha)
{
    // The seed comes from the size, so each run gets the same pixels. With alpha, every third
    // pixel along a row may be translucent, but its alpha is at least 0x40; the others are opaque.
    juce::Image image(alpha ? juce::Image::ARGB : juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    juce::Random random(w * 31 + h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint32>(random.nextInt()) |
                                          (alpha && (x + y) % 3 == 0 ? 0x40000000u : 0xFF000000u)));
    return image;
}
} // namespace

TEST(FaceTextureRenderer, ThePreparedPictureIsPixelForPixelTheOneMadeStepByStep)
{
    struct Case
    {
        int w, h;
        float scale;
        int fit;
        float brightness, blur;
        bool alpha;
    };
    // The first three cases have blur radii of 48, 13 and 45 and take the reduced route; the last
    // three have 4, 1 and 0 and blur at full size. Both fits occur on each side of that limit.
    for (const auto& c :
         {Case{1920, 1080, 1.0f, 0, 0.8f, 1.0f, false}, Case{894, 603, 1.0f, 0, 0.5f, 0.6f, true},
          Case{1788, 1206, 2.0f, 1, 1.0f, 1.0f, false}, Case{570, 385, 0.64f, 1, 0.9f, 0.3f, true},
          Case{400, 300, 1.0f, 0, 1.0f, 0.1f, false}, Case{301, 199, 1.0f, 0, 0.7f, 0.0f, true}})
    {
        const auto source = noisySource(640, 360, c.alpha);
        const auto expected = preparedStepByStep(source, c.w, c.h, c.scale, c.fit, c.brightness, c.blur);
        const auto prepared =
            FaceTextureRenderer::prepare(source, c.w, c.h, c.scale, c.fit, c.brightness, c.blur);
        ASSERT_EQ(prepared.getBounds(), expected.getBounds());
        // Rows are compared one by one because a line may be longer than its pixels. The length
        // assumes four bytes per pixel, so both pictures have to be ARGB.
        const juce::Image::BitmapData a(expected, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b(prepared, juce::Image::BitmapData::readOnly);
        int differing = 0;
        for (int y = 0; y < c.h; ++y)
            differing +=
                std::memcmp(a.getLinePointer(y), b.getLinePointer(y), static_cast<size_t>(c.w) * 4) != 0;
        EXPECT_EQ(differing, 0) << c.w << "x" << c.h << " fit " << c.fit << " blur " << c.blur
                                << ": rows differ";
    }
}

TEST(FaceTextureRenderer, BoxBlurSmoothsAnEdgeAndKeepsFlatAreas)
{
    auto image = plainImage(40, 10, juce::Colours::black);
    image.clear({20, 0, 20, 10}, juce::Colours::white);
    FaceTextureRenderer::boxBlur(image, 4);
    // Columns 2 and 37 lie well beyond the radius of 4 from the edge at column 20, so they keep
    // pure black and white; column 20 itself must become a mixture.
    EXPECT_EQ(image.getPixelAt(2, 5).getRed(), 0);
    EXPECT_EQ(image.getPixelAt(37, 5).getRed(), 255);
    const int edge = image.getPixelAt(20, 5).getRed();
    EXPECT_GT(edge, 40);
    EXPECT_LT(edge, 215);
}
