#include "ui/kit/ScaledImageCache.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
using ovra::ui::ScaledImageCache;
using ovra::ui::SharedScaledImages;

// A picture with fine detail and soft edges, so that every resample of it shows.
juce::Image sharedScalePicture(int width, int height, juce::uint32 ground)
{
    juce::Image picture(juce::Image::ARGB, width, height, true);
    juce::Graphics g(picture);
    g.fillAll(juce::Colour(ground));
    for (int x = 0; x < width; x += 3)
    {
        g.setColour(juce::Colour::fromHSV((float)(x % 53) / 53.0f, 0.7f, 0.9f, 1.0f));
        g.fillRect(x, 0, 1, height);
    }
    g.setColour(juce::Colours::white.withAlpha(0.5f));
    g.fillEllipse(picture.getBounds().toFloat().reduced(9.3f, 5.1f));
    return picture;
}

int sharedScalePixelsDiffering(const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return differing;
}

// Controls of one size at their own places, each drawing the one picture through its cache.
class PictureShower : public juce::Component
{
public:
    explicit PictureShower(const juce::Image& shown) : picture(shown) {}
    void paint(juce::Graphics& g) override
    {
        cache.draw(g, picture, getLocalBounds().toFloat().reduced(2.0f),
                   g.getInternalContext().getPhysicalPixelScaleFactor());
    }
    juce::Image picture;
    ScaledImageCache cache;
};

struct PictureGrid
{
    juce::Component grid;
    std::vector<std::unique_ptr<PictureShower>> controls;

    PictureGrid(const juce::Image& picture, int count)
    {
        grid.setBounds(0, 0, 8 * 57, (count / 8 + 1) * 43);
        for (int i = 0; i < count; ++i)
        {
            controls.push_back(std::make_unique<PictureShower>(picture));
            controls.back()->setBounds((i % 8) * 57, (i / 8) * 43, 54, 40);
            grid.addAndMakeVisible(*controls.back());
        }
    }
    juce::Image snapshot(float scale) { return grid.createComponentSnapshot(grid.getLocalBounds(), true, scale); }
};

// Nothing shared yet, a picture, a target to draw it into and one control's cache.
struct SharedScaledPicture : ::testing::Test
{
    SharedScaledPicture() { SharedScaledImages::clear(); }
    juce::Image picture = sharedScalePicture(120, 80, 0xFF604020);
    juce::Image target{juce::Image::ARGB, 200, 200, true};
    juce::Graphics g{target};
    ScaledImageCache cache;
};
} // namespace

// Thirty-two controls showing one picture at one size resample it once at each scale, hold the
// one copy, and a scale shown before resamples nothing; what they draw is what each drawing its
// own copy draws, pixel for pixel.
TEST(SharedScaledImages, ControlsShowingOnePictureAtOneSizeShareOneResample)
{
    SharedScaledImages::clear();
    const auto picture = sharedScalePicture(300, 200, 0xFF305070);
    PictureGrid grid(picture, 32);
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        juce::Image unshared;
        {
            const ovra::ui::ScopedUnsharedScaledImages own;
            unshared = PictureGrid(picture, 32).snapshot(scale);
        }
        const int resamples = SharedScaledImages::resampleCount();
        const auto shared = grid.snapshot(scale);
        EXPECT_EQ(SharedScaledImages::resampleCount(), resamples + 1);
        for (const auto& control : grid.controls)
            EXPECT_EQ(control->cache.scaledFor(picture, control->getLocalBounds().toFloat().reduced(2.0f), scale)
                          .getPixelData(),
                      grid.controls.front()
                          ->cache.scaledFor(picture, control->getLocalBounds().toFloat().reduced(2.0f), scale)
                          .getPixelData());
        ASSERT_EQ(shared.getBounds(), unshared.getBounds());
        EXPECT_EQ(sharedScalePixelsDiffering(shared, unshared), 0);
    }
    const int resamples = SharedScaledImages::resampleCount();
    grid.snapshot(1.0f);
    grid.snapshot(2.0f);
    EXPECT_EQ(SharedScaledImages::resampleCount(), resamples) << "scales shown before resample nothing";
    grid.controls.front()->setSize(60, 40);
    grid.snapshot(1.0f);
    EXPECT_EQ(SharedScaledImages::resampleCount(), resamples + 1) << "another size is resampled once";
    EXPECT_EQ(SharedScaledImages::copyCount(), 3);
    EXPECT_LE(SharedScaledImages::keptBytes(), SharedScaledImages::maxBytes);
}

// The copies kept are bounded: the least recently asked for go first, and a copy of a picture
// nobody holds any more goes at once.
TEST_F(SharedScaledPicture, KeepsAtMostItsBoundAndDropsCopiesOfPicturesNobodyHolds)
{
    for (int i = 0; i < SharedScaledImages::maxCopies + 8; ++i)
        cache.draw(g, picture, {0.0f, 0.0f, 20.0f + (float)(i % 100), 10.0f + (float)(i / 100)}, 1.0f);
    EXPECT_EQ(SharedScaledImages::copyCount(), SharedScaledImages::maxCopies);
    const int resamples = SharedScaledImages::resampleCount();
    cache.draw(g, picture, {0.0f, 0.0f, 20.0f, 10.0f}, 1.0f);
    EXPECT_EQ(SharedScaledImages::resampleCount(), resamples + 1) << "the first size went first";
    const int last = SharedScaledImages::maxCopies + 7;
    cache.draw(g, picture, {0.0f, 0.0f, 20.0f + (float)(last % 100), 10.0f + (float)(last / 100)}, 1.0f);
    EXPECT_EQ(SharedScaledImages::resampleCount(), resamples + 1) << "the last size is kept";
    EXPECT_LE(SharedScaledImages::keptBytes(), SharedScaledImages::maxBytes);

    SharedScaledImages::clear();
    {
        ScaledImageCache passing;
        passing.draw(g, sharedScalePicture(90, 60, 0xFF204060), {0.0f, 0.0f, 30.0f, 20.0f}, 1.0f);
        EXPECT_EQ(SharedScaledImages::copyCount(), 1);
    }
    EXPECT_EQ(SharedScaledImages::copyCount(), 0) << "the passing picture's copy went with it";
    cache.draw(g, picture, {0.0f, 0.0f, 33.0f, 22.0f}, 1.0f);
    EXPECT_EQ(SharedScaledImages::copyCount(), 1);
    EXPECT_EQ(SharedScaledImages::keptBytes(), (std::size_t)33 * 22 * 4);
}

// A picture drawn into after its copy was made is resampled again: another control showing it
// at that size shows what it holds now.
TEST_F(SharedScaledPicture, APictureDrawnIntoIsResampledAgain)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, 40.0f, 30.0f);
    cache.draw(g, picture, area, 1.0f);
    EXPECT_EQ(SharedScaledImages::copyCount(), 1);
    {
        juce::Graphics paint(picture);
        paint.fillAll(juce::Colours::red);
    }
    EXPECT_EQ(SharedScaledImages::copyCount(), 0);
    const int resamples = SharedScaledImages::resampleCount();
    ScaledImageCache second;
    const auto& now = second.scaledFor(picture, area, 1.0f);
    EXPECT_EQ(SharedScaledImages::resampleCount(), resamples + 1);
    EXPECT_EQ(now.getPixelAt(20, 15), juce::Colours::red);
}

// A copy at the source's own size is the source: nothing is resampled or kept.
TEST_F(SharedScaledPicture, ACopyAtTheSourcesOwnSizeIsTheSource)
{
    const int before = SharedScaledImages::resampleCount();
    cache.draw(g, picture, {0.0f, 0.0f, 120.0f, 80.0f}, 1.0f);
    EXPECT_EQ(SharedScaledImages::resampleCount(), before);
    EXPECT_EQ(cache.scaledFor(picture, {0.0f, 0.0f, 120.0f, 80.0f}, 1.0f).getPixelData(), picture.getPixelData());
}
