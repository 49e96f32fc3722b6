// The overview strip: the whole sample from the canvas's peaks, the visible window (never
// narrower than 3 pixels), a click beside it asking for a window centred there, a press in it
// grabbing it, and drags that always ask for windows inside the sample.
#include "ui/waveform/WaveformOverviewComponent.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovra::test
{
namespace
{
const juce::Colour stripGround{0xff282828};
const juce::Colour windowFill{0x382796dd};
const juce::Colour windowOutline{0xff2796dd};

struct OverviewStrip : ::testing::Test
{
    ui::WaveformPeakPyramid peaks;
    ui::waveform::WaveformOverviewComponent strip;
    std::vector<std::pair<int64_t, int64_t>> requests;

    OverviewStrip()
    {
        strip.setSize(846, 56);
        strip.onViewChange = [this](int64_t start, int64_t end) { requests.emplace_back(start, end); };
    }

    void show(int samples, float level)
    {
        juce::AudioBuffer<float> sound(1, samples);
        for (int i = 0; i < samples; ++i)
            sound.setSample(0, i, level * std::sin(0.01f * static_cast<float>(i)));
        peaks.build(sound, 0);
        strip.setSample(&peaks);
    }

    // A mouse event on the strip at x (the strip takes its press and drag positions only).
    juce::MouseEvent at(int x)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent(source, {static_cast<float>(x), 20.0f}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                &strip, &strip, juce::Time::getCurrentTime(), {static_cast<float>(x), 20.0f},
                                juce::Time::getCurrentTime(), 1, false);
    }
};
} // namespace

TEST_F(OverviewStrip, WithoutASampleOnlyTheGroundAndItsLineShowAndClicksDoNothing)
{
    strip.setSample(nullptr);
    const auto image = ComponentSnapshot::render(strip);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {100, 5}), stripGround);
    EXPECT_NE(ComponentSnapshot::colourAt(image, {100, 28}), stripGround) << "the centre line";
    strip.mouseDown(at(300));
    strip.mouseDrag(at(400));
    EXPECT_TRUE(requests.empty());
}

TEST_F(OverviewStrip, TheWholeSampleFillsTheStripAndDraggingItAsksForTheWholeSample)
{
    show(10000, 0.8f);
    EXPECT_EQ(strip.getTotalSamples(), 10000);
    EXPECT_EQ(strip.getViewEnd(), 10000);
    const auto image = ComponentSnapshot::renderAndWrite(strip, "waveform-overview-whole");
    EXPECT_TRUE(
        closeColour(ComponentSnapshot::colourAt(image, {400, 3}), stripGround.overlaidWith(windowFill)));
    strip.mouseDown(at(500));
    strip.mouseDrag(at(100));
    strip.mouseDrag(at(800));
    EXPECT_EQ(requests, (std::vector<std::pair<int64_t, int64_t>>{{0, 10000}, {0, 10000}}));
}

TEST_F(OverviewStrip, ATinyWindowIsDrawnThreePixelsWideAndCanBeGrabbed)
{
    juce::AudioBuffer<float> sound(1, 10'000'000);
    sound.clear();
    peaks.build(sound, 0);
    strip.setSample(&peaks);
    strip.setViewRange(5'000'000, 5'000'016);
    const auto window = strip.windowBounds();
    EXPECT_FLOAT_EQ(window.getWidth(), 3.0f);
    EXPECT_NEAR(window.getX(), 423.0f, 0.01f);
    const auto image = ComponentSnapshot::renderAndWrite(strip, "waveform-overview-tiny-window");
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {423, 10}), windowOutline);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {426, 10}), stripGround);
    // A silent sample is drawn as 1-pixel marks on the centre line.
    EXPECT_NE(ComponentSnapshot::colourAt(image, {100, 28}), stripGround);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {100, 25}), stripGround);

    // Grabbed in its 3 pixels, it follows the pointer; beside it, it jumps there.
    strip.mouseDown(at(424));
    EXPECT_TRUE(requests.empty());
    strip.mouseDrag(at(600));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].second - requests[0].first, 16);
    EXPECT_NEAR(static_cast<double>(requests[0].first), 600.0 / 846.0 * 1e7, 12000.0);
}

TEST_F(OverviewStrip, ClicksNearTheEndsAskForWindowsInsideTheSample)
{
    show(100000, 0.5f);
    strip.setViewRange(40000, 50000);
    strip.mouseDown(at(2));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.back(), (std::pair<int64_t, int64_t>{0, 10000}));
    strip.mouseDown(at(845));
    EXPECT_EQ(requests.back(), (std::pair<int64_t, int64_t>{90000, 100000}));
    strip.mouseDown(at(200));
    const int64_t under = std::llround(200.0 / 846.0 * 100000.0);
    EXPECT_EQ(requests.back(), (std::pair<int64_t, int64_t>{under - 5000, under + 5000}));
    // A drag outside the strip keeps asking for windows inside the sample.
    strip.mouseDrag(at(-300));
    EXPECT_EQ(requests.back(), (std::pair<int64_t, int64_t>{0, 10000}));
    strip.mouseDrag(at(2000));
    EXPECT_EQ(requests.back(), (std::pair<int64_t, int64_t>{90000, 100000}));
}
} // namespace ovra::test
