#include "ui/editor/KeyHintText.h"
#include "ui/face/ScaledImageCache.h"
#include "ui/face/ShadowCache.h"
#include "ui/face/ShadowDirection.h"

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
    cache.draw(g, 0, 10, 4, key, render);
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(cache.key(), ShadowCache::emptyKey);

    cache.draw(g, 20, 10, -3, key, render);
    EXPECT_EQ(cache.image().getBounds(), juce::Rectangle<int>(0, 0, 20, 10))
        << "a negative margin counts as 0";
    cache.draw(g, 20, 10, 4, key, render);
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(cache.image().getBounds(), juce::Rectangle<int>(0, 0, 28, 18));
    cache.draw(g, 20, 10, 4, key, render);
    EXPECT_EQ(renders, 2);
    cache.draw(g, 20, 10, 4, ShadowCache::makeKey(20, 10, 3, 5, ShadowCache::knobShadow), render);
    EXPECT_EQ(renders, 3);
    cache.draw(g, 21, 10, 4, ShadowCache::makeKey(20, 10, 3, 5, ShadowCache::knobShadow), render);
    EXPECT_EQ(renders, 4);
    // The margin lies outside the control: the shadow's (0, 0) lands at the control's origin.
    EXPECT_EQ(target.getPixelAt(0, 0), juce::Colours::black);
}

TEST(ShadowCache, KeysPackSizeOffsetAndKindWithClampedOffsets)
{
    EXPECT_EQ(ShadowCache::makeKey(0x12345, 7, 0, 0, ShadowCache::buttonImageShadow),
              0x2345ull | (7ull << 16) | (128ull << 32) | (128ull << 40) | (1ull << 48));
    EXPECT_EQ((ShadowCache::makeKey(1, 1, -200, 127, ShadowCache::knobShadow) >> 32) & 0xFFFFu, 0xFF00ull);
    EXPECT_EQ(ShadowCache::makeKey(1, 1, 300, -129, ShadowCache::knobShadow),
              ShadowCache::makeKey(1, 1, 128, -128, ShadowCache::knobShadow));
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
    cache.draw(g, source, {0.0f, 0.0f, 20.0f, 10.0f}, 2.0f);
    EXPECT_EQ(cache.scaledSize(), juce::Point<int>(40, 20));
    EXPECT_EQ(cache.rebuildCount(), 2);
    cache.draw(g, source, {5.0f, 5.0f, 20.0f, 10.0f}, 2.0f);
    EXPECT_EQ(cache.rebuildCount(), 2) << "same source, same size";
    const juce::Image other(juce::Image::ARGB, 100, 50, true);
    cache.draw(g, other, {5.0f, 5.0f, 20.0f, 10.0f}, 2.0f);
    EXPECT_EQ(cache.rebuildCount(), 3) << "another image of the same size";
    cache.draw(g, other, {5.0f, 5.0f, 20.0f, 10.0f}, 0.0f);
    EXPECT_EQ(cache.scaledSize(), juce::Point<int>(20, 10)) << "scale 0 counts as 1";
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
    const auto e = shadowDirection(control, {0.0f, 550.0f});
    EXPECT_NEAR(e.x, e.y, 1e-5f);
    EXPECT_EQ(shadowDirection(window, {10.0f, 10.0f}), juce::Point<float>(0.0f, 1.0f));
}

TEST(KeyHintText, NamesKeysByTheKeyTable)
{
    struct Case
    {
        int key;
        const char* text;
    };
    for (const auto& c :
         {Case{55, "NUM 3"}, Case{39, "0"}, Case{30, "1"}, Case{0, "Z"}, Case{40, "-"}, Case{42, "SPACE"},
          Case{62, "ENTER"}, Case{66, "R SHIFT"}, Case{67, ""}, Case{-1, ""}, Case{68, ""}})
        EXPECT_EQ(keyHintText(c.key), juce::String(c.text)) << c.key;
    EXPECT_EQ(keyHintText(48), juce::String::charToString(0x2190));
}
} // namespace
} // namespace ovra::ui
