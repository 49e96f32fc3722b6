/*
 * Checks that pictures kept by StaticLayer and ShadowCache are rendered again just when size,
 * scale or key changes, and that they reach the target as the same picture painted directly would.
 * The render callbacks count their calls, so a test can tell a reused picture from a new one,
 * while the pixels are compared with a reference. Small component trees put a view in a scaled and
 * shifted group, because the layer has to cope with fractional device positions there. Snapshots
 * of these trees drive the paint calls, so state a layer keeps from one snapshot is still there
 * for the next. The later tests render on several threads, which is why their counters and sets
 * are atomic or locked.
 */
#include "ui/kit/RowBands.h"
#include "ui/kit/ShadowCache.h"
#include "ui/kit/StaticLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <mutex>
#include <set>
#include <thread>

namespace
{
using ovra::ui::StaticLayer;

// A picture that shows any resampling: one-pixel stripes of two colours.
void paintStripes(juce::Graphics& g, juce::Rectangle<int> area)
{
    // The colour follows the parity of x itself, not the distance from the area's left edge, so
    // two paints agree only if they use the same coordinates.
    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        g.setColour(x % 2 == 0 ? juce::Colour(0xFFE03020) : juce::Colour(0xFF2050D0));
        g.fillRect(x, area.getY(), 1, area.getHeight());
    }
}

// How many pixels of the layer's image differ from the target's pixels at the offset.
int pixelsDifferingFrom(const juce::Image& target, const juce::Image& layer, juce::Point<int> offset)
{
    // The loops run over the layer's pixels alone: what the target holds beside the layer is not
    // looked at, and an empty layer gives 0. Callers therefore check the image's size, validity or
    // render count as well.
    int differing = 0;
    for (int y = 0; y < layer.getHeight(); ++y)
        for (int x = 0; x < layer.getWidth(); ++x)
            if (target.getPixelAt(offset.x + x, offset.y + y) != layer.getPixelAt(x, y))
                ++differing;
    return differing;
}

// A target painted through the scale and translation a view of the machine is painted through.
struct ScaledTarget
{
    // The target starts fully transparent, so blending a layer onto it leaves the layer's own
    // pixel values, and those can be compared for equality.
    ScaledTarget(float scale, juce::Point<float> origin)
        : image(juce::Image::ARGB, 400, 300, true)
        , g(image)
    {
        // Scale comes first, then the shift, so the origin counts in device pixels: with 1.6 and
        // (3.3, 5.7) the point (10, 20) lands at (19.3, 37.7).
        g.addTransform(juce::AffineTransform::scale(scale).translated(origin));
    }
    // Declared before the context because the context is built on it and must be gone before it
    // is.
    juce::Image image;
    juce::Graphics g;
};

TEST(StaticLayer, IsMadeOncePerSizeScaleAndKeyAndLandsOnWholeDevicePixels)
{
    StaticLayer layer;
    int renders = 0;
    const auto render = [&renders](juce::Graphics& g)
    {
        ++renders;
        // Painted at the area's own position (10, 20): a callback given to draw works in the
        // owner's coordinates, not from the corner of the layer.
        paintStripes(g, {10, 20, 100, 40});
    };
    const juce::Rectangle<int> area(10, 20, 100, 40);
    {
        // 0.8 x 2: a machine scaled into the window, in a snapshot at twice the size.
        ScaledTarget target(1.6f, {3.3f, 5.7f});
        layer.draw(target.g, nullptr, area, 7, render);
        layer.draw(target.g, nullptr, area, 7, render);
        EXPECT_EQ(renders, 1) << "an unchanged frame reuses the picture";
        EXPECT_FLOAT_EQ(layer.scale(), 1.6f);
        // 100 x 1.6 is 160 and 40 x 1.6 is 64, so the image is made in device pixels and needs no
        // scaling when it is copied.
        EXPECT_EQ(layer.image().getWidth(), 160);
        EXPECT_EQ(layer.image().getHeight(), 64);
        // The picture is copied, not resampled: at the device pixel nearest to the area's origin.
        const juce::Point<int> origin(juce::roundToInt(3.3f + 10 * 1.6f), juce::roundToInt(5.7f + 20 * 1.6f));
        // The origin is (19.3, 37.7) rounded to (19, 38). A copy placed at the fraction would
        // blend neighbouring stripes and differ nearly everywhere.
        EXPECT_EQ(pixelsDifferingFrom(target.image, layer.image(), origin), 0);
    }
    {
        ScaledTarget target(1.6f, {0.0f, 0.0f});
        layer.draw(target.g, nullptr, area, 8, render);
        EXPECT_EQ(renders, 2) << "another key";
        // The key stays 8 and only the width grows by one, so the size has to be compared on its
        // own.
        layer.draw(target.g, nullptr, area.withWidth(101), 8, render);
        EXPECT_EQ(renders, 3) << "another size";
        layer.draw(target.g, nullptr, area.withWidth(101), 8, render);
        EXPECT_EQ(renders, 3);
    }
    {
        ScaledTarget target(2.0f, {0.0f, 0.0f});
        layer.draw(target.g, nullptr, area.withWidth(101), 8, render);
        EXPECT_EQ(renders, 4) << "another scale";
        // 101 x 2 is 202: the new image has the new scale's size instead of being the old one
        // stretched.
        EXPECT_EQ(layer.image().getWidth(), 202);
    }
    layer.invalidate();
    juce::Image plain(juce::Image::ARGB, 200, 100, true);
    juce::Graphics g(plain);
    // The layer was invalidated just before, so it has no picture to reuse; the count stays at 4
    // because the empty area ends the call before the callback.
    layer.draw(g, nullptr, {}, 8, render);
    EXPECT_EQ(renders, 4) << "an empty area draws nothing";
    layer.draw(g, nullptr, area, 8, render);
    EXPECT_EQ(renders, 5) << "after invalidate";
    // The layer's own count runs on through invalidate and agrees with the callback's count.
    EXPECT_EQ(layer.renderCount(), 5);
    EXPECT_EQ(pixelsDifferingFrom(plain, layer.image(), area.getPosition()), 0);
}

TEST(StaticLayer, AnOpaqueLayerHasNoAlphaAndAMovableOneFollowsItsPlaceWithoutRendering)
{
    StaticLayer opaque;
    ScaledTarget target(1.25f, {0.5f, 0.5f});
    // The last argument declares the layer opaque. The callback must then cover the whole area, as
    // fillAll does here, since no alpha is left to show what lies behind.
    opaque.draw(
        target.g, nullptr, {0, 0, 40, 40}, 1, [](juce::Graphics& g) { g.fillAll(juce::Colours::olive); },
        true);
    EXPECT_FALSE(opaque.image().hasAlphaChannel());
    // The layer covers about 50 device pixels each way from 0.5, so (20, 20) lies well inside it
    // and away from its edges.
    EXPECT_EQ(target.image.getPixelAt(20, 20), juce::Colours::olive);

    StaticLayer cap;
    int renders = 0;
    const auto render = [&renders](juce::Graphics& g)
    {
        ++renders;
        // Painted from (0, 0), unlike a picture for draw: drawAt takes the place separately, so
        // the picture must not depend on it.
        paintStripes(g, {0, 0, 30, 10});
    };
    // At scale 1.25 these places give device rows 0, 15.3125, 50.625 and 96.25, which round to 0,
    // 15, 51 and 96. The fractions differ, yet one picture has to serve all four.
    for (float y : {0.0f, 12.25f, 40.5f, 77.0f})
    {
        ScaledTarget moving(1.25f, {0.0f, 0.0f});
        cap.drawAt(moving.g, nullptr, {20.0f, y, 30.0f, 10.0f}, 3, render);
        const juce::Point<int> origin(25, juce::roundToInt(y * 1.25f));
        EXPECT_EQ(pixelsDifferingFrom(moving.image, cap.image(), origin), 0) << y;
    }
    EXPECT_EQ(renders, 1) << "a move keeps the picture";
}

// A view inside a scaled and shifted group, as the machine is inside its window, that paints a
// picture with fine detail and soft edges either directly or through its layers.
class DetailedView : public juce::Component
{
public:
    // The flag picks the path for the life of the view: false paints straight into the context,
    // true goes through the two layers.
    explicit DetailedView(bool layered)
        : mLayered(layered)
    {
        setPaintingIsUnclipped(true);
    }
    void paint(juce::Graphics& g) override
    {
        // Both paths run the same two lambdas, so a difference between the snapshots can come only
        // from the layers.
        const auto picture = [this](juce::Graphics& p)
        {
            paintStripes(p, getLocalBounds());
            p.setColour(juce::Colours::white.withAlpha(0.6f));
            p.fillEllipse(getLocalBounds().toFloat().reduced(7.3f, 3.1f));
            p.setColour(juce::Colours::black);
            p.setFont(15.0f);
            p.drawText("Tempo", getLocalBounds(), juce::Justification::centred, false);
        };
        // The fractional position makes the cap's placement depend on the fraction of a pixel as
        // well as on the scale.
        const juce::Rectangle<float> cap(11.6f, 4.35f, 33.0f, 17.0f);
        const auto capPicture = [](juce::Graphics& p)
        {
            p.setColour(juce::Colours::darkorange);
            p.fillRoundedRectangle(0.5f, 0.25f, 31.0f, 15.5f, 5.0f);
        };
        if (!mLayered)
        {
            picture(g);
            // Undoes the translation below when the direct path returns, so the caller's context
            // is left as it came.
            juce::Graphics::ScopedSaveState state(g);
            // The cap's picture starts at its own corner, so the direct path has to move the
            // context to the place that drawAt is given.
            g.addTransform(juce::AffineTransform::translation(cap.getPosition()));
            capPicture(g);
            return;
        }
        // The cap comes second because it lies on top of the picture, as in the direct path. Each
        // has a layer of its own, since one layer holds one picture at a time.
        mLayer.draw(g, this, getLocalBounds(), 1, picture);
        mCap.drawAt(g, this, cap, 1, capPicture);
    }

private:
    bool mLayered;
    StaticLayer mLayer;
    StaticLayer mCap;
};

struct DetailedWindow : juce::Component
{
    explicit DetailedWindow(bool layered)
        : view(layered)
    {
        setSize(300, 200);
        group.setBounds(0, 0, 400, 300);
        // At snapshot scale 1 the view's corner lands at about (77.87, 44.11): 101 x 0.638653 +
        // 13.37 and 57 x 0.638653 + 7.71. Neither is a whole pixel, which is the case under test.
        group.setTransform(juce::AffineTransform::scale(0.638653f).translated(13.37f, 7.71f));
        view.setBounds(101, 57, 120, 70);
        group.addAndMakeVisible(view);
        addAndMakeVisible(group);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF303030)); }
    // Declared before the view, so the view is destroyed first and leaves its parent while the
    // parent still exists; addAndMakeVisible takes no ownership.
    juce::Component group;
    DetailedView view;
};

TEST(StaticLayer, ThroughAFractionalScaleItLandsWhereTheDirectPaintWouldToTheFractionOfAPixel)
{
    for (float scale : {1.0f, 2.0f})
    {
        DetailedWindow direct(false), layered(true);
        const auto expected = direct.createComponentSnapshot(direct.getLocalBounds(), true, scale);
        const auto drawn = layered.createComponentSnapshot(layered.getLocalBounds(), true, scale);
        int worst = 0;
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
            {
                const auto a = expected.getPixelAt(x, y);
                const auto b = drawn.getPixelAt(x, y);
                // Keeps the largest difference in one colour channel over the whole window, so a
                // single misplaced pixel is enough to fail; an average would hide it.
                worst =
                    std::max({worst, std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                              std::abs(a.getBlue() - b.getBlue())});
            }
        // Blending a layer once instead of each stroke rounds differently, by a step or two.
        EXPECT_LE(worst, 2) << "scale " << scale;
        EXPECT_NE(layered.view.getBounds(), juce::Rectangle<int>()) << "the view was painted";
    }
}

// A view that paints its layer under a clip of its own, or (as a reference) copies the layer's
// whole image under that clip, as a layer did before it copied only the part under the clip.
class ClippedLayerView : public juce::Component
{
public:
    ClippedLayerView() { setPaintingIsUnclipped(true); }
    void paint(juce::Graphics& g) override
    {
        // Both paths set the clip first, so the layer sees it when it chooses what to copy and the
        // reference copy is cut in the same way.
        g.reduceClipRegion(clip);
        if (!hole.isEmpty())
            g.excludeClipRegion(hole);
        if (!wholeCopy)
        {
            // The key is constant, so at an unchanged size and scale a later paint would find the
            // picture current.
            layer.draw(g, this, getLocalBounds(), 1,
                       [this](juce::Graphics& p)
                       {
                           paintStripes(p, getLocalBounds());
                           p.setColour(juce::Colours::white.withAlpha(0.6f));
                           p.fillEllipse(getLocalBounds().toFloat().reduced(7.3f, 3.1f));
                       });
            return;
        }
        juce::Graphics::ScopedSaveState state(g);
        // Low quality takes the nearest pixel and blends nothing, so the reference puts the
        // layer's pixels down unchanged.
        g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        // Maps image pixels back to view coordinates: take off the phase, then divide by the
        // scale. With phase 0.25 and scale 2, pixel 10 goes to 4.875, which the context scales to
        // 9.75 from the view's origin.
        g.drawImageTransformed(layer.image(), juce::AffineTransform::translation(-layer.phase().x, -layer.phase().y)
                                                  .scaled(1.0f / layer.scale()));
    }
    juce::Rectangle<int> clip;
    juce::Rectangle<int> hole;
    // Set this only after a normal paint: the reference path reads the layer's image, phase and
    // scale and renders nothing itself.
    bool wholeCopy = false;
    StaticLayer layer;
};

struct ClippedLayerWindow : juce::Component
{
    ClippedLayerWindow()
    {
        setSize(300, 200);
        group.setBounds(0, 0, 400, 300);
        group.setTransform(juce::AffineTransform::scale(0.638653f).translated(13.37f, 7.71f));
        view.setBounds(101, 57, 160, 120);
        group.addAndMakeVisible(view);
        addAndMakeVisible(group);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF303030)); }
    juce::Component group;
    ClippedLayerView view;
};

// Under a clip a layer hands on only the part of its image under it, and what lands is what the
// whole image copied under that clip leaves, pixel for pixel, at whole and fractional scales.
TEST(StaticLayer, UnderAClipOnlyThePartUnderItIsCopiedAndItLandsAsTheWholeCopyWould)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> clip;
        juce::Rectangle<int> hole;
    };
    const Case cases[] = {
        {"a small area inside", {37, 41, 23, 30}, {}},
        {"an area with a hole", {10, 12, 120, 90}, {40, 30, 50, 40}},
        {"an area over an edge", {-20, 90, 70, 60}, {}},
        {"the whole view", {0, 0, 160, 120}, {}},
    };
    for (float scale : {1.0f, 1.5f, 2.0f})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.what) + " at " + juce::String(scale));
            // A new window for each case starts with an empty layer, so no picture or count is
            // carried over from the case before.
            ClippedLayerWindow window;
            window.view.clip = c.clip;
            window.view.hole = c.hole;
            const auto shown = window.createComponentSnapshot(window.getLocalBounds(), true, scale);
            const auto& image = window.view.layer.image();
            ASSERT_TRUE(image.isValid());
            // Read before the second snapshot, so the number belongs to the paint under the clip.
            const int copied = window.view.layer.copiedPixels();
            // True only for the last case, where the clip equals the view's bounds of 160 x 120
            // and nothing can be left out.
            if (c.clip.contains(window.view.getLocalBounds()))
                EXPECT_EQ(copied, image.getWidth() * image.getHeight());
            else
                EXPECT_LT(copied, image.getWidth() * image.getHeight() * 2 / 3);
            EXPECT_GT(copied, 0);
            // The same window goes on to the reference, so both snapshots use one rendered image
            // and only the copying differs. The scale must stay the same too, as the reference
            // divides by the layer's.
            window.view.wholeCopy = true;
            const auto whole = window.createComponentSnapshot(window.getLocalBounds(), true, scale);
            EXPECT_EQ(pixelsDifferingFrom(whole, shown, {}), 0);
        }

    ClippedLayerWindow window;
    // The view is 160 wide and this clip starts at 200, so the two have no pixel in common.
    window.view.clip = {200, 0, 10, 10};
    window.createComponentSnapshot(window.getLocalBounds(), true, 2.0f);
    EXPECT_EQ(window.view.layer.copiedPixels(), 0) << "a clip beside the layer copies nothing";
}

namespace
{
// A picture that shows any resampling: pixels of their own colour each, without alpha.
juce::Image bandTexture()
{
    // The image is not cleared on creation, which is fine as the loops write each pixel.
    juce::Image texture(juce::Image::RGB, 97, 61, false);
    // The fixed seed gives each view the same texture, although each builds its own; otherwise the
    // banded and direct windows could not be compared.
    juce::Random random(11);
    for (int y = 0; y < texture.getHeight(); ++y)
        for (int x = 0; x < texture.getWidth(); ++x)
            texture.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(random.nextInt()) | 0xFF000000u));
    return texture;
}

// A view whose layer is a tiled picture under a wash, drawn in bands or (as a reference) in
// render's own context; it counts the threads its bands ran on.
class BandedLayerView : public juce::Component
{
public:
    explicit BandedLayerView(bool inBands)
        : banded(inBands)
    {
    }
    void paint(juce::Graphics& g) override
    {
        layer.draw(
            g, this, getLocalBounds(), 7,
            [this](juce::Graphics& p)
            {
                // May run on several threads at once, each with its own context. It only reads the
                // view and the texture, and the one thing it changes, the set of thread ids, is
                // behind the mutex.
                const auto draw = [this](juce::Graphics& band)
                {
                    // The tiles start at the layer's origin and not at the band's, so the pattern
                    // runs on across the seam between two bands.
                    band.setTiledImageFill(texture, 0, 0, 1.0f);
                    band.fillRect(getLocalBounds());
                    band.fillAll(juce::Colour(0x3010A0F0));
                    band.setColour(juce::Colours::white.withAlpha(0.7f));
                    band.fillEllipse(getLocalBounds().toFloat().reduced(13.3f, 7.9f));
                    // Taken after the painting and held just for the insert, so bands do not wait
                    // for each other while they draw.
                    const std::lock_guard<std::mutex> lock(mutex);
                    threads.insert(std::this_thread::get_id());
                };
                // drawInBands is called from inside the layer's own render callback, and the bands
                // then take the place of the context p.
                if (banded)
                    layer.drawInBands(draw);
                else
                    draw(p);
            },
            true);
    }
    bool banded;
    juce::Image texture = bandTexture();
    StaticLayer layer;
    std::mutex mutex;
    std::set<std::thread::id> threads;
};

struct BandedLayerWindow : juce::Component
{
    BandedLayerWindow(bool banded, juce::Rectangle<int> bounds, float groupScale)
        : view(banded)
    {
        // The margin of 20 leaves room for the group's shift of 3.37 and 1.71 at scale 1, so the
        // view is not cut off at the window's edge.
        setSize(bounds.getRight() + 20, bounds.getBottom() + 20);
        group.setBounds(getLocalBounds());
        group.setTransform(juce::AffineTransform::scale(groupScale).translated(3.37f, 1.71f));
        view.setBounds(bounds);
        group.addAndMakeVisible(view);
        addAndMakeVisible(group);
    }
    juce::Component group;
    BandedLayerView view;
};
} // namespace

// A large layer drawn in bands of rows on several threads at once holds what one context of
// the whole layer draws, pixel for pixel, at whole and fractional scales and places; a small
// one is drawn in one band on the painting thread.
TEST(StaticLayer, ALargeLayerDrawnInBandsOnSeveralThreadsHoldsWhatOneContextDraws)
{
    struct Case
    {
        juce::Rectangle<int> bounds;
        float groupScale, snapshotScale;
        int bands;
    };
    // The last number is the expected count of bands. The smallest layer expected in four has
    // about 826 x 557 device pixels (1117 x 0.7391 by 754 x 0.7391); the one expected in a single
    // band has 600 x 400.
    const Case cases[] = {
        {{11, 7, 1000, 700}, 1.0f, 1.0f, 4},   {{11, 7, 1000, 700}, 1.0f, 2.0f, 4},
        {{11, 7, 1000, 700}, 0.8317f, 2.0f, 4}, {{5, 3, 1117, 754}, 0.7391f, 1.0f, 4},
        {{5, 3, 1117, 754}, 0.7391f, 1.5f, 4},  {{9, 9, 300, 200}, 1.0f, 2.0f, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bounds.toString() + " through " + juce::String(c.groupScale) + " at " +
                     juce::String(c.snapshotScale));
        BandedLayerWindow banded(true, c.bounds, c.groupScale), direct(false, c.bounds, c.groupScale);
        const auto shown = banded.createComponentSnapshot(banded.getLocalBounds(), true, c.snapshotScale);
        const auto expected = direct.createComponentSnapshot(direct.getLocalBounds(), true, c.snapshotScale);
        EXPECT_EQ(banded.view.layer.lastBandCount(), c.bands);
        EXPECT_GE(banded.view.threads.size(), 1u);
        EXPECT_LE(banded.view.threads.size(), (size_t)c.bands) << "each band on one thread, a thread for one band or more";
        // However many bands there are, together they count as one render of the layer.
        EXPECT_EQ(banded.view.layer.renderCount(), 1);
        // Must hold before the pixels are compared, because the comparison runs over the size of
        // one image only.
        ASSERT_EQ(banded.view.layer.image().getBounds(), direct.view.layer.image().getBounds());
        // The layers are compared first, then the windows, so a failure tells wrong drawing in the
        // bands from wrong copying to the window.
        EXPECT_EQ(pixelsDifferingFrom(direct.view.layer.image(), banded.view.layer.image(), {}), 0);
        EXPECT_EQ(pixelsDifferingFrom(expected, shown, {}), 0);
        {
            // Tests can have the bands drawn as one, in one context on the painting thread.
            const ovra::ui::ScopedSingleRowBand single;
            // Built and painted while the guard above is in scope, since the bands are drawn
            // during the snapshot.
            BandedLayerWindow one(true, c.bounds, c.groupScale);
            EXPECT_EQ(pixelsDifferingFrom(expected, one.createComponentSnapshot(one.getLocalBounds(), true,
                                                                                c.snapshotScale),
                                          {}),
                      0);
            EXPECT_EQ(one.view.layer.lastBandCount(), 1);
            EXPECT_EQ(one.view.threads.size(), 1u);
        }
    }
}

TEST(StaticLayer, KeysMixEveryBitOfTheirValues)
{
    using ovra::ui::layerKeySeed;
    using ovra::ui::mixLayerKey;
    EXPECT_NE(mixLayerKey(layerKeySeed, 1), mixLayerKey(layerKeySeed, 2));
    // The values differ in bit 63 alone, which a mix that narrowed them to 32 bits would lose.
    EXPECT_NE(mixLayerKey(layerKeySeed, 1ull << 63), mixLayerKey(layerKeySeed, 0));
    // The same two values in the other order must give another key, so that swapped properties do
    // not pass for unchanged ones.
    EXPECT_NE(mixLayerKey(mixLayerKey(layerKeySeed, 1), 2), mixLayerKey(mixLayerKey(layerKeySeed, 2), 1));
}

TEST(ShadowCache, IsRenderedAtTheScaleItShowsAtAndAgainWhenThatScaleChanges)
{
    ovra::ui::ShadowCache cache;
    int renders = 0;
    const auto render = [&renders](juce::Graphics& g)
    {
        ++renders;
        g.setColour(juce::Colours::black);
        g.fillRect(0, 0, 20, 10);
    };
    const auto key = ovra::ui::ShadowCache::makeKey(20, 10, 0, 4, ovra::ui::ShadowCache::knobShadow);
    // Four draws with one key: 1, 2 and 0.8 each need a render, and the second 2 reuses the
    // picture, which makes three.
    for (float scale : {1.0f, 2.0f, 2.0f, 0.8f})
    {
        ScaledTarget target(scale, {});
        cache.draw(target.g, 20, 10, 4, key, render);
        EXPECT_FLOAT_EQ(cache.scale(), scale);
        // 28 is the width 20 with 4 added on both sides. A part of a pixel takes a whole one, so
        // 28 x 0.8 = 22.4 gives 23; the 0.01 keeps a float error just above a whole number from
        // adding a column.
        EXPECT_EQ(cache.image().getWidth(), (int)std::ceil(28.0f * scale - 0.01f)) << scale;
    }
    EXPECT_EQ(renders, 3) << "the same scale twice renders once";
}
} // namespace

namespace
{
// A control that casts a shadow (a soft ellipse) through its cache, its parent making the shadow
// ready before the children paint when asked to.
class ShadowedControl : public juce::Component
{
public:
    ShadowedControl() { setPaintingIsUnclipped(true); }
    void paint(juce::Graphics& g) override
    {
        cache.draw(g, *this, {}, getWidth(), getHeight(), 9, key(), render());
    }
    void prepare(const juce::Graphics& g, std::vector<ovra::ui::PendingLayerRender>& pending)
    {
        // Size, margin, key and offset must be those paint uses, or the shadow made ready here
        // would not count as current there and would be rendered twice.
        cache.prepare(g, *this, {}, getWidth(), getHeight(), 9, key(), render(), pending);
    }
    std::uint64_t key() const
    {
        return ovra::ui::ShadowCache::makeKey(getWidth(), getHeight(), 3, 4, ovra::ui::ShadowCache::knobShadow);
    }
    // The function keeps a pointer to the control and waits in the pending list, so the control
    // must outlive that list.
    std::function<void(juce::Graphics&)> render()
    {
        return [this](juce::Graphics& shadow)
        {
            // Counted atomically because shadows rendered together may run on different threads.
            ++renders;
            shadow.setColour(juce::Colour(0x90000100));
            shadow.fillEllipse(getLocalBounds().toFloat().translated(3.0f, 4.0f).reduced(1.3f));
        };
    }
    ovra::ui::ShadowCache cache;
    std::atomic<int> renders{0};
};

class ShadowedRow : public juce::Component
{
public:
    explicit ShadowedRow(bool prepareFirst)
        : mPrepare(prepareFirst)
    {
        for (int i = 0; i < 6; ++i)
        {
            controls.push_back(std::make_unique<ShadowedControl>());
            // The controls stand 47 apart and are 37 wide, so the last ends at 248 + 37 = 285,
            // inside the row's 320; the odd ones sit 5 lower.
            controls.back()->setBounds(13 + i * 47, 11 + (i % 2) * 5, 37, 31);
            addAndMakeVisible(*controls.back());
        }
        setBounds(0, 0, 320, 70);
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xFF506070));
        if (!mPrepare)
            return;
        // JUCE paints a parent before its children, so shadows rendered here are ready when the
        // controls paint.
        std::vector<ovra::ui::PendingLayerRender> pending;
        for (auto& c : controls)
            c->prepare(g, pending);
        // Counted before the render, which empties the list. A shadow that is still current adds
        // no entry.
        prepared += (int)pending.size();
        ovra::ui::renderLayersTogether(pending);
        EXPECT_TRUE(pending.empty());
    }
    int renders() const
    {
        int total = 0;
        for (const auto& c : controls)
            total += c->renders.load();
        return total;
    }
    // Held by pointer because a component cannot be moved, and its address has to stay valid for
    // the parent while the vector grows.
    std::vector<std::unique_ptr<ShadowedControl>> controls;
    int prepared = 0;

private:
    bool mPrepare;
};
} // namespace

// Shadows made ready by the parent and rendered side by side are current for the children's own
// paint, which then renders none again, and the window holds what each child rendering its own
// shadow gives, byte for byte, at the machine's scales; another scale makes them ready again.
TEST(StaticLayer, LayersRenderedTogetherAreCurrentForTheirOwnersPaintAndDrawWhatTheyWouldHaveDrawn)
{
    // Both rows live through all the scales, so their counts add up: 6 after the first, 30 after
    // the fifth.
    ShadowedRow together(true);
    ShadowedRow alone(false);
    int rendered = 0;
    for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f, 2.1468f})
    {
        SCOPED_TRACE(scale);
        const auto expected = alone.createComponentSnapshot(alone.getLocalBounds(), true, scale);
        const auto drawn = together.createComponentSnapshot(together.getLocalBounds(), true, scale);
        rendered += 6;
        EXPECT_EQ(together.prepared, rendered) << "every stale shadow was made ready by the parent";
        EXPECT_EQ(together.renders(), rendered) << "and not rendered again by its control";
        EXPECT_EQ(alone.renders(), rendered);
        const juce::Image::BitmapData a(expected, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b(drawn, juce::Image::BitmapData::readOnly);
        int differing = 0;
        // Counts rows that differ, not pixels. The length is width times pixel stride, which
        // leaves out padding at the end of a line.
        for (int y = 0; y < a.height; ++y)
            differing += std::memcmp(a.getLinePointer(y), b.getLinePointer(y), (size_t)(a.width * a.pixelStride)) != 0;
        EXPECT_EQ(differing, 0);
    }
    // Repeats the loop's last scale, so no shadow is stale and both counts must stay at 30.
    together.createComponentSnapshot(together.getLocalBounds(), true, 2.1468f);
    EXPECT_EQ(together.prepared, rendered) << "current shadows are not made ready again";
    EXPECT_EQ(together.renders(), rendered);
}
