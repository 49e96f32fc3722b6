/*
 * Prepares a catalogue picture at the size of the physical pixels it covers, then draws it with
 * the grain on top when its entry asks for that. render resolves the id, compares what shapes the
 * picture with the caller's cache record, runs prepare on a mismatch and draws the cached image.
 * prepare fits the source, blurs the result and darkens it last. layerKey repeats render's two
 * catalogue exits and reads the same look through lookOf, so a new input to the drawing has to go
 * into the cache comparison and into the key.
 */
#include "ui/kit/FaceTextureRenderer.h"

#include "ui/kit/BilinearRescale.h"
#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/StaticLayer.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace ovra::ui
{
namespace
{
// nearbyint follows the current rounding mode; under the default one, halves go to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundEven(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Sides are raised to at least 1, so a reduction that rounds to nothing still yields a picture.
juce::Image rescaled(const juce::Image& image, int width, int height)
{
    return image.rescaled(juce::jmax(1, width), juce::jmax(1, height), juce::Graphics::highResamplingQuality);
}

// Blurs one line of n pixels (4 bytes each, step bytes apart) with a box of radius r.
void blurLine(juce::uint8* first, int n, int step, int r, std::vector<juce::uint8>& scratch)
{
    // The line is copied first because the loop below overwrites it in place, while the running
    // sum still has to subtract original values of pixels already written. The buffer is shared
    // between lines to spare allocations.
    scratch.resize(static_cast<size_t>(n) * 4);
    for (int i = 0; i < n; ++i)
        std::memcpy(&scratch[static_cast<size_t>(i) * 4], first + static_cast<ptrdiff_t>(i) * step, 4);
    const int window = 2 * r + 1;
    for (int byte = 0; byte < 4; ++byte)
    {
        const auto at = [&](int i)
        {
            // Positions beyond either end read the edge pixel, so the window always holds 2r + 1
            // samples and the divisor stays constant.
            return static_cast<int>(
                scratch[static_cast<size_t>(juce::jlimit(0, n - 1, i)) * 4 + static_cast<size_t>(byte)]);
        };
        // Full sum for pixel 0. With r = 2 it takes pixel 0 three times, then pixels 1 and 2.
        int sum = 0;
        for (int k = -r; k <= r; ++k)
            sum += at(k);
        for (int i = 0; i < n; ++i)
        {
            // Adding r, half the window rounded down, makes the division round to nearest: with a
            // window of 5, a sum of 13 gives 15 / 5 = 3 and 12 gives 14 / 5 = 2.
            first[static_cast<ptrdiff_t>(i) * step + byte] = static_cast<juce::uint8>((sum + r) / window);
            // Slides the window one pixel instead of summing it again, so the cost per pixel does
            // not depend on r. At i = 0 with r = 2, pixel 3 enters and the repeated pixel 0
            // leaves.
            sum += at(juce::jmin(i + r + 1, n - 1));
            sum -= at(i - r < 0 ? 0 : i - r);
        }
    }
}

// The defaults are the look of an id without a custom entry: cropped, grained, full brightness, no
// blur. fit is 1 for tiling and 0 for cropping, as prepare reads it.
struct EntryLook
{
    int fit = 0;
    bool textured = true;
    float brightness = 1.0f;
    float blur = 0.0f;
};

EntryLook lookOf(appearance::ImageCatalogue& catalogue, const juce::String& id)
{
    for (const auto& entry : catalogue.customEntries())
        if (entry.id == id)
        {
            // A brightness that is not a number counts as 1, a blur that is not a number as 0.
            return {entry.fit == appearance::ImageFit::Tile ? 1 : 0, entry.textured,
                    std::isfinite(entry.brightness) ? entry.brightness : 1.0f,
                    std::isfinite(entry.blur) ? entry.blur : 0.0f};
        }
    return {};
}
} // namespace

// The remaining fields may keep old values: an invalid image alone makes render's comparison fail.
// rebuilds is left out so that it goes on counting.
void FaceTextureRenderer::Cache::clear()
{
    textureId.clear();
    source = nullptr;
    image = {};
}

void FaceTextureRenderer::boxBlur(juce::Image& image, int a)
{
    if (a < 1 || !image.isValid())
        return;
    // The radius is half of a, rounded down but at least 1: a = 1 gives 1, a = 4 gives 2, a = 5
    // gives 2. The image needs four bytes per pixel, because blurLine copies four at a time.
    const int r = juce::jmax(1, a / 2);
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    std::vector<juce::uint8> scratch;
    for (int pass = 0; pass < 3; ++pass)
    {
        // The box is separable, so blurring rows and then columns equals a square box. The same
        // routine serves both: pixelStride steps along a row, lineStride down a column.
        for (int y = 0; y < data.height; ++y)
            blurLine(data.getLinePointer(y), data.width, data.pixelStride, r, scratch);
        for (int x = 0; x < data.width; ++x)
            blurLine(data.getPixelPointer(x, 0), data.height, data.lineStride, r, scratch);
    }
}

void FaceTextureRenderer::darken(juce::Image& image, float brightness)
{
    if (!std::isfinite(brightness) || brightness >= 1.0f || !image.isValid())
        return;
    const int q = roundEven(juce::jlimit(0.0f, 1.0f, brightness) * 256.0f);
    // A table of the 256 possible results replaces a multiplication per byte. At brightness 0.5, q
    // is 128 and byte 200 becomes 100. q is at most 256, so no byte grows, and premultiplied
    // colours stay at or below their alpha.
    std::array<juce::uint8, 256> scaled{};
    for (int c = 0; c < 256; ++c)
        scaled[static_cast<size_t>(c)] = static_cast<juce::uint8>((c * q) >> 8);
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
    {
        auto* pixel = data.getLinePointer(y);
        for (int x = 0; x < data.width; ++x, pixel += data.pixelStride)
        {
            // ARGB in memory order B, G, R, A: the three colour bytes, alpha untouched.
            for (int c = 0; c < 3; ++c)
                pixel[c] = scaled[pixel[c]];
        }
    }
}

juce::Image FaceTextureRenderer::prepare(const juce::Image& source, int pixelWidth, int pixelHeight,
                                         float pixelScale, int fit, float brightness, float blur)
{
    const float b = juce::jlimit(0.0f, 1.0f, std::isfinite(blur) ? blur : 0.0f);
    // The radius is 2.5% of the longer side at full blur: 800 pixels at blur 0.5 give r = 10.
    const int r = roundEven(static_cast<float>(juce::jmax(pixelWidth, pixelHeight)) * b * 0.025f);
    // Large blurs run on a reduced picture, so their cost does not grow with the amount.
    const float d = static_cast<float>(r) * 0.25f;
    // Called only when r is 5 or more, where d is at least 1.25; r = 0 would mean dividing by
    // zero. With r = 10, d is 2.5 and a side of 800 shrinks to 320.
    const auto side = [d](int size)
    {
        const int reduced = roundEven(static_cast<float>(size) / d);
        return reduced < 2 ? 1 : reduced;
    };

    // Starts transparent, and rows outside the drawn area stay so. On the large-blur path this
    // picture is therefore fit for nothing but the reduction.
    juce::Image image(juce::Image::ARGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType());
    // The reduction reads two rows of the picture for each of its own: only those are drawn.
    const auto area = r >= 5 ? rowsReadByReduction(pixelWidth, pixelHeight, side(pixelHeight))
                             : juce::RectangleList<int>(image.getBounds());
    {
        juce::Graphics g(image);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.reduceClipRegion(area);
        if (fit == 1)
        {
            const float tileScale = std::isfinite(pixelScale) && pixelScale > 0.0f ? pixelScale : 1.0f;
            // Tiles keep their size in logical units: a 64-pixel tile at scale 1.5 is drawn 96
            // pixels wide.
            const int tileW = juce::jmax(1, roundEven(static_cast<float>(source.getWidth()) * tileScale));
            const int tileH = juce::jmax(1, roundEven(static_cast<float>(source.getHeight()) * tileScale));
            const auto tile = tileW == source.getWidth() && tileH == source.getHeight()
                                  ? source
                                  : rescaled(source, tileW, tileH);
            g.setTiledImageFill(tile, 0, 0, 1.0f);
            g.fillAll();
        }
        else
        {
            // The larger ratio makes the picture cover the area on both axes. A 400 x 200 source
            // for 300 x 300 has ratios 0.75 and 1.5, so s = 1.5 and the crop is 200 x 200,
            // starting at x = 100, y = 0.
            const float s =
                juce::jmax(static_cast<float>(pixelWidth) / static_cast<float>(source.getWidth()),
                           static_cast<float>(pixelHeight) / static_cast<float>(source.getHeight()));
            const int cropW =
                juce::jlimit(1, source.getWidth(), roundEven(static_cast<float>(pixelWidth) / s));
            const int cropH =
                juce::jlimit(1, source.getHeight(), roundEven(static_cast<float>(pixelHeight) / s));
            const auto crop = source.getClippedImage(
                {(source.getWidth() - cropW) / 2, (source.getHeight() - cropH) / 2, cropW, cropH});
            // What Image::rescaled draws into a picture of its own, drawn straight into this one.
            const auto stretch =
                juce::AffineTransform::scale(static_cast<float>(pixelWidth) / static_cast<float>(cropW),
                                             static_cast<float>(pixelHeight) / static_cast<float>(cropH));
            if (!ui::drawBilinear(image, area, crop, stretch))
                g.drawImageTransformed(crop, stretch, false);
        }
    }

    // With r = 0, boxBlur returns at once and the picture stays sharp.
    if (r < 5)
        boxBlur(image, r);
    else
    {
        auto small = rescaled(image, side(pixelWidth), side(pixelHeight));
        // boxBlur needs four-byte pixels, whatever format the reduction returned.
        small = small.convertedToFormat(juce::Image::ARGB);
        // The sides were divided by d = r / 4, so a blur of 4 here matches one of r at full size.
        boxBlur(small, 4);
        image = ui::rescaledBilinear(small, pixelWidth, pixelHeight);
    }
    darken(image, std::isfinite(brightness) ? brightness : 1.0f);
    return image;
}

juce::RectangleList<int> FaceTextureRenderer::rowsReadByReduction(int width, int height, int reducedHeight)
{
    // A reduced row y samples the picture at (y + 0.5) x height / reducedHeight - 0.5 and reads
    // the rows on either side of that; one more row on each side covers the rounding.
    juce::RectangleList<int> rows;
    const float step = static_cast<float>(height) / static_cast<float>(juce::jmax(1, reducedHeight));
    for (int y = 0; y < reducedHeight; ++y)
    {
        // With 800 rows reduced to 80, step is 10 and y = 0 samples at 4.5, so centre is 4 and
        // rows 3 to 6 are listed; y = 1 gives rows 13 to 16. Rows 7 to 12 need no drawing.
        const int centre = static_cast<int>(std::floor((static_cast<float>(y) + 0.5f) * step - 0.5f));
        const int top = juce::jlimit(0, height, centre - 1);
        const int bottom = juce::jlimit(0, height, centre + 3);
        if (bottom > top)
            rows.add({0, top, width, bottom - top});
    }
    rows.add({0, 0, width, juce::jmin(1, height)});
    rows.add({0, juce::jmax(0, height - 1), width, juce::jmin(1, height)});
    rows.consolidate();
    return rows;
}

std::uint64_t FaceTextureRenderer::layerKey(appearance::ImageCatalogue& catalogue,
                                            const juce::String& textureId)
{
    // The area and the pixel scale are not part of the key, so a change of size alone does not
    // show in it.
    const auto stock = catalogue.effectiveId({});
    const auto resolved = catalogue.effectiveId(textureId);
    if (resolved == stock)
        return 0;
    const auto& source = catalogue.imageForId(resolved);
    if (!source.isValid())
        return 0;
    const auto look = lookOf(catalogue, resolved);
    auto key = ui::mixLayerKey(ui::layerKeySeed, static_cast<std::uint64_t>(resolved.hashCode64()));
    key = ui::mixLayerKey(key, ui::layerKeyOf(source));
    // fit takes bit 0 and textured bit 1, so the two cannot collide: tiled with grain gives 3.
    key = ui::mixLayerKey(key, static_cast<std::uint64_t>(look.fit) | (look.textured ? 2u : 0u));
    key = ui::mixLayerKey(key, ui::layerKeyBits(look.brightness) | (ui::layerKeyBits(look.blur) << 32));
    // Mixed in under the condition render uses for the grain, so the key also changes once the
    // assets are loaded.
    if (look.textured && MachineAssets::isLoaded())
        key = ui::mixLayerKey(key, ui::layerKeyOf(MachineAssets::backgroundTexture()));
    // Never 0: that is the stock texture's key.
    return key == 0 ? 1 : key;
}

bool FaceTextureRenderer::render(juce::Graphics& g, juce::Rectangle<int> area,
                                 appearance::ImageCatalogue& catalogue, Cache& cache,
                                 const juce::String& textureId)
{
    if (area.getWidth() < 1 || area.getHeight() < 1)
        return false;
    const auto stock = catalogue.effectiveId({});
    const auto resolved = catalogue.effectiveId(textureId);
    if (resolved == stock)
    {
        // Dropping the picture frees its memory while the stock texture is shown.
        cache.clear();
        return false;
    }
    const auto& source = catalogue.imageForId(resolved);
    if (!source.isValid())
    {
        cache.clear();
        return false;
    }

    const float scale = juce::jmax(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.01f);
    const int pixelWidth = juce::jmax(1, roundEven(static_cast<float>(area.getWidth()) * scale));
    const int pixelHeight = juce::jmax(1, roundEven(static_cast<float>(area.getHeight()) * scale));
    // Taken from the rounded width, so tiles match the pixels really used: 101 units at scale 1.5
    // become 152 pixels, a scale of about 1.505.
    const float pixelScale = static_cast<float>(pixelWidth) / static_cast<float>(area.getWidth());
    const auto look = lookOf(catalogue, resolved);
    const void* sourceIdentity = source.getPixelData();

    // Exact float comparison works because lookOf has replaced values that are not numbers; one of
    // those would never equal itself and would force a rebuild on each frame.
    const bool valid = cache.textureId == resolved && cache.source == sourceIdentity &&
                       cache.pixelWidth == pixelWidth && cache.pixelHeight == pixelHeight &&
                       (cache.pixelScale == pixelScale) && cache.fit == look.fit &&
                       cache.textured == look.textured && (cache.brightness == look.brightness) &&
                       (cache.blur == look.blur) && cache.image.isValid();
    if (!valid)
    {
        cache.textureId = resolved;
        cache.source = sourceIdentity;
        cache.pixelWidth = pixelWidth;
        cache.pixelHeight = pixelHeight;
        cache.pixelScale = pixelScale;
        cache.fit = look.fit;
        cache.textured = look.textured;
        cache.brightness = look.brightness;
        cache.blur = look.blur;
        const auto prepared =
            prepare(source, pixelWidth, pixelHeight, pixelScale, look.fit, look.brightness, look.blur);
        // Converted once per rebuild, so that later frames draw an image already in the platform's
        // own type.
        cache.image = juce::NativeImageType().convert(prepared);
        ++cache.rebuilds;
    }
    g.drawImage(cache.image, area.toFloat(), juce::RectanglePlacement::stretchToFit, false);

    if (look.textured && MachineAssets::isLoaded())
    {
        const auto& grain = MachineAssets::backgroundTexture();
        if (grain.isValid())
        {
            // The tiling starts at the area's corner, so the grain moves with the area. It is
            // drawn on each call and not cached, which leaves it untouched by the entry's blur and
            // brightness.
            g.setTiledImageFill(grain, area.getX(), area.getY(), 0.25f);
            g.fillRect(area);
        }
    }
    return true;
}
} // namespace ovra::ui
