#include "ui/kit/SharedDropShadow.h"

#include "ui/editor/PluginEditor.h"
#include "ui/face/FaceRig.h"
#include "ui/kit/RoundedDropShadow.h"
#include "ui/kit/ShadowCache.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
using ovra::ui::SharedDropShadows;

struct SharedShadowCase
{
    const char* what;
    juce::Path path;
    int radius;
    juce::Point<int> offset;
    float scale;
    juce::Point<float> origin;
    juce::Rectangle<int> clip; // empty: none
};

juce::Path roundedShape(juce::Rectangle<float> area)
{
    juce::Path p;
    p.addRoundedRectangle(area, 8.0f);
    return p;
}

juce::Path ellipseShape(juce::Rectangle<float> area)
{
    juce::Path p;
    p.addEllipse(area);
    return p;
}

// The shadow drawn into a picture with something under it, through a scale and a place, by the
// framework's drop shadow or by the shared one.
juce::Image shadowPicture(const SharedShadowCase& c, bool shared)
{
    juce::Image image(juce::Image::ARGB, 260, 220, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xFF7A8890));
    g.addTransform(juce::AffineTransform::scale(c.scale).translated(c.origin));
    if (!c.clip.isEmpty())
        g.reduceClipRegion(c.clip);
    const juce::Colour colour(0x90000100);
    if (shared)
        ovra::ui::drawSharedDropShadow(g, colour, c.radius, c.offset, c.path);
    else
        juce::DropShadow(colour, c.radius, c.offset).drawForPath(g, c.path);
    return image;
}

int sharedShadowPixelsDiffering(const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return differing;
}

// Controls of one size at their own places, each casting the rounded shadow through its cache.
class ShadowCaster : public juce::Component
{
public:
    ShadowCaster() { setPaintingIsUnclipped(true); }
    void paint(juce::Graphics& g) override
    {
        ovra::ui::drawRoundedDropShadow(g, *this, cache, getLocalBounds().toFloat(),
                                        ovra::ui::ShadowCache::buttonRoundedShadow);
    }
    ovra::ui::ShadowCache cache;
};
} // namespace

// The shared shadow is the framework's drop shadow pixel for pixel, for rounded and round shapes
// at whole and fractional places, radii, offsets, scales and under clips that cut it, drawn
// first (blurred) and again (from what was kept).
TEST(SharedDropShadow, DrawsWhatTheFrameworksDropShadowDrawsWhetherBlurredNowOrKept)
{
    const std::array<SharedShadowCase, 9> cases{{
        {"a pad", roundedShape({20.0f, 20.0f, 90.0f, 90.0f}), 8, {3, 6}, 1.0f, {}, {}},
        {"a pad at 2x", roundedShape({20.0f, 20.0f, 90.0f, 90.0f}), 8, {-3, 6}, 2.0f, {0.5f, 0.25f}, {}},
        {"a fractional pad", roundedShape({20.3f, 17.7f, 61.0f, 47.5f}), 5, {0, 4}, 1.5f, {3.3f, 1.7f}, {}},
        {"a knob", ellipseShape({30.0f, 30.0f, 64.0f, 64.0f}), 10, {-6, 8}, 0.7391f, {13.37f, 7.71f}, {}},
        {"a knob at 2x", ellipseShape({30.25f, 31.5f, 47.0f, 47.0f}), 8, {5, 5}, 1.4782f, {1.1f, 0.9f}, {}},
        {"a fader cap", roundedShape({40.0f, 60.5f, 63.0f, 34.0f}), 14, {-9, 7}, 2.0f, {}, {}},
        {"a cut shadow", roundedShape({20.0f, 20.0f, 90.0f, 90.0f}), 8, {3, 6}, 1.0f, {}, {0, 0, 70, 140}},
        {"a cut shadow at 1.5x", ellipseShape({30.0f, 30.0f, 64.0f, 64.0f}), 10, {6, -8}, 1.5f, {}, {40, 10, 60, 200}},
        {"a radius of one", roundedShape({10.0f, 10.0f, 20.0f, 12.0f}), 1, {1, 1}, 2.0f, {}, {}},
    }};
    SharedDropShadows::clear();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto expected = shadowPicture(c, false);
        const int blurs = SharedDropShadows::blurCount();
        const auto first = shadowPicture(c, true);
        EXPECT_EQ(SharedDropShadows::blurCount(), blurs + 1);
        const auto again = shadowPicture(c, true);
        EXPECT_EQ(SharedDropShadows::blurCount(), blurs + 1) << "drawn again from what was kept";
        EXPECT_EQ(sharedShadowPixelsDiffering(expected, first), 0);
        EXPECT_EQ(sharedShadowPixelsDiffering(expected, again), 0);
    }
}

// Sixteen controls of one size, each with its own offset and place, share one blur; a shape of
// another size is blurred once more, and what is kept stays within its bounds.
TEST(SharedDropShadow, ControlsOfOneSizeShareOneBlurWhereverTheyStandAndAtEveryScale)
{
    SharedDropShadows::clear();
    juce::Component grid;
    grid.setBounds(0, 0, 520, 520);
    std::vector<std::unique_ptr<ShadowCaster>> pads;
    for (int i = 0; i < 16; ++i)
    {
        pads.push_back(std::make_unique<ShadowCaster>());
        pads.back()->setBounds(17 + (i % 4) * 123, 9 + (i / 4) * 121, 98, 98);
        grid.addAndMakeVisible(*pads.back());
    }
    const int blurs = SharedDropShadows::blurCount();
    grid.createComponentSnapshot(grid.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(SharedDropShadows::blurCount(), blurs + 1);
    grid.createComponentSnapshot(grid.getLocalBounds(), true, 2.0f);
    grid.createComponentSnapshot(grid.getLocalBounds(), true, 1.37f);
    EXPECT_EQ(SharedDropShadows::blurCount(), blurs + 1) << "another scale blurs nothing again";
    pads.front()->setSize(80, 80);
    grid.createComponentSnapshot(grid.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(SharedDropShadows::blurCount(), blurs + 2);
    EXPECT_EQ(SharedDropShadows::shapeCount(), 2);
    EXPECT_LE(SharedDropShadows::keptBytes(), SharedDropShadows::maxBytes);

    // The kept shapes are bounded: the least recently drawn go first.
    for (int i = 0; i < SharedDropShadows::maxShapes + 8; ++i)
    {
        SharedShadowCase c{"", roundedShape({10.0f, 10.0f, 20.0f + (float)i, 20.0f}), 2, {}, 1.0f, {}, {}};
        shadowPicture(c, true);
    }
    EXPECT_EQ(SharedDropShadows::shapeCount(), SharedDropShadows::maxShapes);
    const int before = SharedDropShadows::blurCount();
    // Each control's own layer is current: nothing is drawn through the shared blur again.
    grid.createComponentSnapshot(grid.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(SharedDropShadows::blurCount(), before);
    SharedDropShadows::clear();
    EXPECT_EQ(SharedDropShadows::shapeCount(), 0);
    EXPECT_EQ(SharedDropShadows::keptBytes(), 0u);
}

// The machine's shadows are blurred once for the machine's own sizes: a resize, which makes every
// control's shadow layer again at the new scale, blurs nothing, and the window is what the
// framework's own shadows drew before (the face tests hold its pixels).
TEST(SharedDropShadow, AResizeOfTheWindowBlursNoShadowAgain)
{
    ovra::test::FaceRig rig;
    ovra::ui::PluginEditor editor(rig.processor());
    SharedDropShadows::clear();
    const int blurs = SharedDropShadows::blurCount();
    editor.setSize(ovra::ui::PluginEditor::defaultWidth, ovra::ui::PluginEditor::defaultHeight);
    editor.createComponentSnapshot(editor.getLocalBounds(), true, 2.0f);
    const int first = SharedDropShadows::blurCount() - blurs;
    EXPECT_GT(first, 0) << "the face's shadows are blurred through the shared cache";
    EXPECT_LT(first, 40) << "controls of one shape share their blur";
    for (const auto size : {juce::Point<int>(1200, 900), juce::Point<int>(1000, 760),
                            juce::Point<int>(ovra::ui::PluginEditor::defaultWidth, ovra::ui::PluginEditor::defaultHeight)})
    {
        editor.setSize(size.x, size.y);
        editor.createComponentSnapshot(editor.getLocalBounds(), true, 2.0f);
        editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    }
    EXPECT_EQ(SharedDropShadows::blurCount() - blurs, first) << "a resize blurred a shadow again";
}
