/*
 * Checks how plug-in icons are loaded, shared and painted, using a counting loader in place of
 * real plug-ins. The loader is static state of the cache class, so each test installs it before
 * asking for a cache and it is removed at scope end. Painted rows are judged by single pixels or
 * by counting bright ones.
 */
#include "ui/kit/PluginIconCache.h"

#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

using ovra::ui::PluginIconCache;

namespace
{
// Installs a loader that knows icons for some sources (a red square) and counts its calls.
struct ScopedIconLoader
{
    explicit ScopedIconLoader(juce::StringArray withIcons)
    {
        // The lambda captures this, so the object must stay in place while the loader is
        // installed; the destructor takes it out again.
        PluginIconCache::setLoader(
            [this, withIcons](const juce::String& format, const juce::String& source, int size)
            {
                asked.add(format + "|" + source + "|" + juce::String(size));
                if (!withIcons.contains(source))
                    return juce::Image();
                juce::Image icon(juce::Image::ARGB, size, size, true);
                juce::Graphics(icon).fillAll(juce::Colour(0xFFE03030));
                return icon;
            });
    }
    ~ScopedIconLoader() { PluginIconCache::setLoader({}); }
    juce::StringArray asked;
};

// The icon lands on x and y 10 to 29 of a black 40 x 40 image, so pixels it leaves unpainted stay
// black.
juce::Image drawRow(PluginIconCache& cache, const juce::StringArray& formats, const juce::StringArray& sources,
                    int shown, const juce::String& name)
{
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    ovra::ui::paintPluginRows(cache, g, formats, sources, shown, name, {10.0f, 10.0f}, {20.0f, 20.0f},
                          juce::Colour(0xFF404040), juce::Colours::white);
    return image;
}
} // namespace

TEST(PluginIconCache, ListsAliveShareOneCacheAndTheNextAfterThemStartsEmpty)
{
    ScopedIconLoader loader({"/a.vst3"});
    auto first = PluginIconCache::getShared();
    auto second = PluginIconCache::getShared();
    EXPECT_EQ(first, second);
    (void) first->getIcon("VST3", "/a.vst3");
    (void) second->getIcon("VST3", "/a.vst3");
    (void) second->getIcon("VST3", "/none.vst3");
    (void) first->getIcon("VST3", "/none.vst3");
    // Four requests reach the loader as two. The null image for the second source is remembered
    // too, so it is not asked for again.
    EXPECT_EQ(loader.asked, juce::StringArray({"VST3|/a.vst3|64", "VST3|/none.vst3|64"}))
        << "one load per variant, failures included";
    // Both holders have to let go before a new cache can appear; one remaining pointer would keep
    // the old one alive.
    first.reset();
    second.reset();
    auto fresh = PluginIconCache::getShared();
    EXPECT_EQ(fresh->loadCount(), 0);
    (void) fresh->getIcon("", "");
    EXPECT_EQ(loader.asked.size(), 2) << "an empty source is never handed to the loader";
}

TEST(PluginIconCache, ARowShowsItsVariantsIconAnotherVariantsOrALetteredTile)
{
    ScopedIconLoader loader({"/b.component"});
    auto cache = PluginIconCache::getShared();
    // Index 0 is the variant shown, and the loader has nothing for it, so the icon of index 1 has
    // to be used.
    auto image = drawRow(*cache, {"VST3", "AudioUnit"}, {"/b.vst3", "/b.component"}, 0, "Box");
    ovra::test::ComponentSnapshot::write(image, "plugin-icon-other-variant");
    EXPECT_EQ(image.getPixelAt(12, 12), juce::Colour(0xFFE03030)) << "the other variant's icon";

    image = drawRow(*cache, {"VST3"}, {"/c.vst3"}, 0, "  echo");
    ovra::test::ComponentSnapshot::write(image, "plugin-icon-tile");
    EXPECT_EQ(image.getPixelAt(20, 11), juce::Colour(0xFF404040)) << "the tile";
    EXPECT_EQ(image.getPixelAt(10, 10), juce::Colours::black) << "its rounded corner";
    // The glyph's exact place depends on the font, so bright pixels are counted over the whole
    // tile. The name's leading blanks must be skipped to find the letter.
    int white = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            white += image.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT(white, 10) << "the upper-case initial";

    // The literal is split because a hex escape takes every hex digit that follows it: unsplit,
    // the "c" would join \x89. The empty lists also leave no variant to ask for an icon.
    image = drawRow(*cache, {}, {}, 0, juce::String::fromUTF8("\xc3\x89" "cho"));
    white = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            white += image.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_EQ(white, 0) << "a name that begins beyond ASCII gets the bare tile";
}
