// The plug-in scan's bar is as long as its count says, from the moment the count changes.
#include "ui/plugins/ScanProgressStrip.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// The columns of the strip's middle row drawn in the fill colour.
int filledColumns(ui::ScanProgressStrip& strip, juce::Colour fill)
{
    const auto image = strip.createComponentSnapshot(strip.getLocalBounds(), true, 1.0f);
    int filled = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, image.getHeight() / 2) == fill)
            ++filled;
    return filled;
}

TEST(ScanProgressStrip, TheFilledLengthIsTheShareDoneAtOnce)
{
    const auto background = juce::Colour(0xff202428);
    const auto fill = juce::Colour(0xff3aa0c8);
    ui::ScanProgressStrip strip(background, fill);
    strip.setSize(400, 16);
    struct Case
    {
        int done, total;
    };
    for (const auto& c : {Case{0, 17}, Case{15, 17}, Case{1, 17}, Case{17, 17}, Case{3, 0}, Case{20, 17}})
    {
        SCOPED_TRACE(juce::String(c.done) + " / " + juce::String(c.total));
        strip.setCount(c.done, c.total);
        const double share = c.total < 1 ? 0.0 : std::min(1.0, static_cast<double>(c.done) / c.total);
        EXPECT_DOUBLE_EQ(strip.fraction(), share);
        EXPECT_NEAR(filledColumns(strip, fill), 400.0 * share, 3.0);
    }
}
} // namespace
} // namespace ovra::test
