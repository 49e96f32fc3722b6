#include "ui/kit/WaveformDisplayComponent.h"

#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/WaveformPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

using ovra::ui::WaveformDisplayComponent;
using ovra::test::closeColour;
using ovra::test::ComponentSnapshot;
namespace wp = ovra::ui::waveformPalette;

namespace
{
juce::AudioBuffer<float> loudStereo(int samples)
{
    juce::AudioBuffer<float> buffer(2, samples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, 0.8f * std::sin(0.9f * static_cast<float>(i) + static_cast<float>(c)));
    return buffer;
}

// Pixels of the area within the tolerance of the colour.
int countNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    const int all = area.getWidth() * area.getHeight();
    return all - ComponentSnapshot::countDiffering(image, area, colour, tolerance);
}

// A canvas of 800 x 300 showing one second of a loud stereo sound at 26040 Hz.
struct Canvas : ::testing::Test
{
    ovra::test::LoadedFaceAssets assets;
    const juce::AudioBuffer<float> sound = loudStereo(26040);
    WaveformDisplayComponent display;

    Canvas()
    {
        display.setSize(800, 300);
        display.setSample(&sound, 0, 26040.0);
    }

    // The pixel column holding a sample's position.
    int xOf(int64_t sample) const { return static_cast<int>(std::floor(display.xForSample(sample))); }

    // A selection of count samples from start, in a view of the first viewEnd samples, drawn.
    juce::Image renderSelection(int64_t viewEnd, int64_t start, int64_t count, const juce::String& name)
    {
        display.mViewStart = 0;
        display.mViewEnd = viewEnd;
        display.mSelectionStart = start;
        display.mSelectionEnd = start + count - 1;
        display.mSelectionVisible = true;
        return ComponentSnapshot::renderAndWrite(display, name);
    }

    // The first and last pixel columns of the duration read-out's ink (-1 and -1 without any).
    static std::pair<int, int> durationInk(const juce::Image& image)
    {
        std::pair<int, int> columns{-1, -1};
        for (int x = 0; x < image.getWidth(); ++x)
            if (countNear(image, {x, 273, 1, 18}, wp::durationText, 40) > 0)
                columns = {columns.first < 0 ? x : columns.first, x};
        return columns;
    }
};

struct GestureLog
{
    juce::StringArray calls;

    void attach(WaveformDisplayComponent& d)
    {
        d.onLoopHandleClicked = [this] { calls.add("loop"); };
        d.onPress = [this](double x) { calls.add("press " + juce::String(juce::roundToInt(x))); };
        d.onDrag = [this](double x) { calls.add("drag " + juce::String(juce::roundToInt(x))); };
        d.onRelease = [this](double x) { calls.add("release " + juce::String(juce::roundToInt(x))); };
        d.onPressCancelled = [this] { calls.add("cancel"); };
        d.onSecondaryPress = [this](double x) { calls.add("secondary " + juce::String(juce::roundToInt(x))); };
        d.onSecondaryDrag = [this](double x) { calls.add("secondary drag " + juce::String(juce::roundToInt(x))); };
        d.onSecondaryRelease = [this](double x) { calls.add("secondary release " + juce::String(juce::roundToInt(x))); };
        d.onSecondaryCancelled = [this] { calls.add("secondary cancel"); };
        d.onZoom = [this](float x, float scale)
        { calls.add("zoom " + juce::String(juce::roundToInt(x)) + " " + juce::String(scale, 2)); };
    }
};

// A finger on the touch screen (the framework's Linux windows have no touch sources, so the
// display's touch entry is driven directly), then the message loop runs.
void touch(WaveformDisplayComponent& display, int finger, juce::Point<int> at, bool down)
{
    using Phase = WaveformDisplayComponent::TouchPhase;
    static std::map<int, bool> fingersDown;
    const bool wasDown = fingersDown[finger];
    fingersDown[finger] = down;
    display.handleTouch(down ? (wasDown ? Phase::move : Phase::down) : Phase::up, finger, at.toFloat());
    ovra::test::deliverQueuedMessages();
}
} // namespace

TEST_F(Canvas, DrawsTheSampleWithItsMarkersInTheirColours)
{
    display.mSelectionStart = 6510;
    display.mSelectionEnd = 19530; // 13021 samples: 0.5 s
    display.mSelectionVisible = true;
    display.mRegions = {{1000, 4000, 2, ""}, {21000, 25000, 5, "Snare"}};
    display.mSelectedRegion = 1;
    display.mLoopPosition = 13020;
    display.mLoopVisible = true;
    display.mPlayPosition = 3000;
    display.mPlayVisible = true;
    display.mCursorPosition = 20000;
    display.mCursorVisible = true;
    display.mGridLines = {5000, 10000};
    const auto image = ComponentSnapshot::renderAndWrite(display, "waveform-display-markers");

    const int xs = xOf(6510);
    const int xe = xOf(19530);
    const int xl = xOf(13020);
    const int xp = xOf(3000);
    // Background above the waveform, fill at a lane's centre, highlight over the background.
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xOf(5500), 2}), wp::background);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xOf(5500), 75}), wp::waveformFill);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xOf(5500), 225}), wp::waveformFill);
    EXPECT_TRUE(closeColour(ComponentSnapshot::colourAt(image, {xOf(9000), 2}), wp::background.overlaidWith(wp::selection)));
    // The S and E marker boxes, the loop line with its L box, the play cursor.
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xs + 1, 9}), wp::selectionStart);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xs, 250}), wp::selectionStart);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xe - 11, 9}), wp::selectionEnd);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xl, 100}), wp::loopPoint);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xl + 11, 9}), wp::loopPoint);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xp, 250}), wp::playCursor);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xOf(20000), 200}), wp::editCursor);
    // The loop's remove handle: a dark box at mid-height, outlined, around the loop line.
    const auto handle = display.loopHandleBounds();
    EXPECT_EQ(handle, juce::Rectangle<int>(juce::roundToInt(display.xForSample(13020)) - 11, 139, 22, 22));
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {handle.getX() + 3, handle.getY() + 11}), wp::loopHandleFill);
    // Regions: a faint body, a brighter one for the selected region, edges in full colour.
    const auto chop = wp::regionColours[2];
    EXPECT_TRUE(closeColour(ComponentSnapshot::colourAt(image, {xOf(2500), 2}),
                            wp::background.overlaidWith(chop.withAlpha(static_cast<juce::uint8>(0x2e)))));
    const auto snare = wp::regionColours[5];
    EXPECT_TRUE(closeColour(ComponentSnapshot::colourAt(image, {xOf(23000), 2}),
                            wp::background.overlaidWith(snare.withAlpha(static_cast<juce::uint8>(0x57)))));
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xOf(1000), 150}), chop);
    // "Duration: 0.5s" in its colour at the bottom left of the selection, and the labels.
    EXPECT_GT(countNear(image, {xs + 8, 273, 120, 18}, wp::durationText, 40), 20);
    EXPECT_GT(countNear(image, {xOf(1000) + 5, 23, 60, 14}, wp::brightenedBy(chop, 0.6f), 40), 5);
    // Grid lines: a faint line over the background.
    EXPECT_TRUE(closeColour(ComponentSnapshot::colourAt(image, {xOf(5000), 2}), wp::background.overlaidWith(wp::gridLine), 4));
}

TEST_F(Canvas, GridLinesCloserThanThePixelsLookAsIfEachWereDrawn)
{
    // 2,003 lines 13 samples apart over 800 columns (a long sample seen whole), against the same
    // canvas without them with each line laid over it one by one.
    const auto bare = ComponentSnapshot::render(display);
    for (int64_t p = 0; p < 26040; p += 13)
        display.mGridLines.push_back(p);
    const auto image = ComponentSnapshot::renderAndWrite(display, "waveform-display-dense-grid");
    juce::Image expected = bare.createCopy();
    {
        juce::Graphics g(expected);
        g.setColour(wp::gridLine);
        for (const auto p : display.mGridLines)
            g.fillRect(static_cast<float>(display.xForSample(p)) - 0.5f, 0.0f, 1.0f, 300.0f);
    }
    int worst = 0;
    for (int x = 0; x < 800; ++x)
    {
        const auto got = ComponentSnapshot::colourAt(image, {x, 2});
        const auto want = ComponentSnapshot::colourAt(expected, {x, 2});
        worst = std::max({worst, std::abs(got.getRed() - want.getRed()), std::abs(got.getGreen() - want.getGreen()),
                          std::abs(got.getBlue() - want.getBlue())});
    }
    // Within what the renderer's rounding at each of the two or three blends per column makes.
    EXPECT_LE(worst, 6);
    // And the grid shows: every column is lighter than the bare background.
    for (int x = 0; x < 800; x += 50)
        EXPECT_GT(ComponentSnapshot::colourAt(image, {x, 2}).getRed(), wp::background.getRed() + 8) << x;
}

TEST_F(Canvas, AWholeSampleSelectionShowsOnlyItsMarkers)
{
    display.mSelectionStart = 0;
    display.mSelectionEnd = 26039;
    display.mSelectionVisible = true;
    const auto image = ComponentSnapshot::renderAndWrite(display, "waveform-display-whole");
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {400, 2}), wp::background);
    EXPECT_EQ(countNear(image, {0, 250, 800, 50}, wp::durationText, 40), 0);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {1, 9}), wp::selectionStart);
    // The end marker sits at the last sample's pixel, inside the view.
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xOf(26039) - 11, 9}), wp::selectionEnd);
}

TEST_F(Canvas, RegionsOutsideTheViewAreClippedOrLeftOut)
{
    display.mViewStart = 10000;
    display.mViewEnd = 20000;
    display.mRegions = {{0, 5000, 0, ""}, {8000, 12006, 3, ""}, {19006, 30000, 4, ""}};
    const auto image = ComponentSnapshot::renderAndWrite(display, "waveform-display-clipped");
    // The second region's body reaches the left edge; only its end edge lies in the view.
    const auto body = wp::background.overlaidWith(wp::regionColours[3].withAlpha(static_cast<juce::uint8>(0x2e)));
    EXPECT_TRUE(closeColour(ComponentSnapshot::colourAt(image, {0, 2}), body));
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xOf(12006), 2}), wp::regionColours[3]);
    EXPECT_EQ(ComponentSnapshot::colourAt(image, {xOf(19006), 2}), wp::regionColours[4]);
    EXPECT_TRUE(closeColour(ComponentSnapshot::colourAt(image, {799, 2}),
                            wp::background.overlaidWith(wp::regionColours[4].withAlpha(static_cast<juce::uint8>(0x2e)))));
    EXPECT_EQ(countNear(image, {0, 0, 800, 300}, wp::regionColours[0], 0), 0);
}

TEST_F(Canvas, NoSampleShowsOneLaneWithItsCentreLineAndNothingElse)
{
    display.mRegions = {{0, 100, 0, ""}};
    display.setSample(nullptr, 0, 26040.0);
    display.mSelectionVisible = true;
    display.mSelectionEnd = 10;
    display.mLoopVisible = true;
    display.mLoopPosition = 5;
    display.mRegions = {{0, 100, 0, ""}};
    const auto image = ComponentSnapshot::renderAndWrite(display, "waveform-display-no-sample");
    // The 1 px centre line at 149.5 covers two rows by half.
    EXPECT_TRUE(closeColour(ComponentSnapshot::colourAt(image, {10, 150}),
                            wp::background.overlaidWith(wp::laneCentre.withMultipliedAlpha(0.5f)), 3));
    EXPECT_GT(countNear(image, {300, 135, 200, 30}, wp::background.overlaidWith(wp::noSampleText), 12), 10);
    EXPECT_EQ(countNear(image, {0, 0, 800, 130}, wp::background, 0), 800 * 130) << "no region, marker or text above";
    display.clear();
    EXPECT_EQ(display.mPeaks.getNumSamples(), 0);
    EXPECT_EQ(display.mViewEnd, 0);
    EXPECT_TRUE(display.mRegions.empty());
}

TEST_F(Canvas, ANarrowRegionHasNoLabelAndTheLoopHandleStaysInside)
{
    display.mRegions = {{1000, 1300, 1, "Kick"}};
    display.mLoopPosition = 10;
    display.mLoopVisible = true;
    const auto image = ComponentSnapshot::renderAndWrite(display, "waveform-display-narrow");
    const auto labelColour = wp::brightenedBy(wp::regionColours[1], 0.6f);
    EXPECT_EQ(countNear(image, {xOf(1000), 20, 40, 20}, labelColour, 20), 0);
    EXPECT_EQ(display.loopHandleBounds().getX(), 0);
    display.setSize(0, 300);
    EXPECT_EQ(display.loopHandleBounds().getX(), 0);
}

TEST_F(Canvas, MouseGesturesBecomeCallbacks)
{
    GestureLog log;
    log.attach(display);
    display.mLoopPosition = 13020;
    display.mLoopVisible = true;
    ovra::test::UiDriver driver(display);

    driver.press({100, 50});
    driver.dragTo({140, 60});
    driver.release({150, 60});
    driver.click({200, 50}, juce::ModifierKeys::rightButtonModifier);
    driver.click({220, 50}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    const auto handle = display.loopHandleBounds().getCentre();
    driver.click(handle);
    display.mSecondaryEnabled = false;
    driver.click({260, 50}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));

    EXPECT_EQ(log.calls, juce::StringArray("press 100", "drag 140", "release 150", "secondary 220",
                                           "secondary release 220", "loop", "press 260", "release 260"));
}

TEST_F(Canvas, ALongTouchTurnsIntoTheSecondaryGestureWhereItBegan)
{
    GestureLog log;
    log.attach(display);
    ovra::test::UiDriver driver(display);

    touch(display, 0, {300, 100}, true);
    touch(display, 0, {304, 102}, true); // within 8 px: still a long press
    // The long press's timer, run here when it falls due.
    ASSERT_TRUE(display.isTimerRunning());
    display.timerCallback();
    touch(display, 0, {340, 102}, true);
    touch(display, 0, {340, 102}, false);
    EXPECT_EQ(log.calls, juce::StringArray("press 300", "drag 304", "cancel", "secondary 300", "secondary drag 340",
                                           "secondary release 340"));

    log.calls.clear();
    touch(display, 0, {400, 100}, true);
    touch(display, 0, {420, 100}, true); // beyond 8 px: a plain drag
    EXPECT_FALSE(display.isTimerRunning()) << "no long press is pending (only its timer makes one)";
    touch(display, 0, {420, 100}, false);
    EXPECT_EQ(log.calls, juce::StringArray("press 400", "drag 420", "release 420"));
}

TEST_F(Canvas, ASecondFingerCancelsThePressAndPinchesZoom)
{
    GestureLog log;
    log.attach(display);
    ovra::test::UiDriver driver(display);

    touch(display, 0, {300, 100}, true);
    touch(display, 1, {400, 100}, true);
    touch(display, 1, {500, 100}, true); // the distance doubles around x 400
    touch(display, 1, {500, 100}, false);
    touch(display, 0, {300, 100}, false);
    ASSERT_GE(log.calls.size(), 3);
    EXPECT_EQ(log.calls[0], "press 300");
    EXPECT_EQ(log.calls[1], "cancel");
    EXPECT_EQ(log.calls[2], "zoom 400 2.00");
    EXPECT_EQ(log.calls.size(), 3) << log.calls.joinIntoString(" | ");

    // A touch on the loop handle while another finger is down is an ordinary press.
    display.mLoopPosition = 13020;
    display.mLoopVisible = true;
    log.calls.clear();
    const auto handle = display.loopHandleBounds().getCentre();
    touch(display, 0, {100, 30}, true);
    touch(display, 1, handle, true);
    touch(display, 1, handle, false);
    touch(display, 0, {100, 30}, false);
    EXPECT_FALSE(log.calls.contains("loop"));
    touch(display, 0, handle, true);
    touch(display, 0, handle, false);
    EXPECT_TRUE(log.calls.contains("loop"));
}

TEST(WaveformDisplayDuration, BelowASecondTheReadOutCountsMilliseconds)
{
    struct Case
    {
        int64_t samples;
        double rate;
        const char* text;
    };
    const Case cases[] = {{963, 26040.0, "37 ms"},   {26, 26040.0, "1.0 ms"},  {1, 48000.0, "0.0 ms"},
                          {259, 26040.0, "9.9 ms"},  {261, 26040.0, "10 ms"},  {26027, 26040.0, "1.0s"},
                          {13020, 26040.0, "500 ms"}, {39060, 26040.0, "1.5s"}, {26040 * 12, 26040.0, "12.0s"}};
    for (const auto& c : cases)
        EXPECT_EQ(WaveformDisplayComponent::durationText(c.samples, c.rate), c.text) << c.samples;
    EXPECT_TRUE(WaveformDisplayComponent::durationText(100, 0.0).isEmpty());
}

TEST_F(Canvas, ASelectionOfAFewHundredSamplesShowsItsLengthInMilliseconds)
{
    const auto image = renderSelection(2604, 500, 963, "waveform-display-short-selection");
    // The read-out is as wide as "Duration: 37 ms" in its font, not as "Duration: 0.0s".
    const int xs = static_cast<int>(std::round(display.xForSample(500))) + 8;
    const int right = durationInk(image).second;
    ASSERT_GT(right, xs);
    const auto font = ovra::ui::MachineAssets::regularFont(13.5f);
    const int wanted = juce::roundToInt(font.getStringWidthFloat("Duration: 37 ms"));
    EXPECT_NEAR(right - xs, wanted, 4) << "drawn " << right - xs << " px";
    EXPECT_GT(wanted - juce::roundToInt(font.getStringWidthFloat("Duration: 0.0s")), 4);
}

// A selection that starts near the canvas's right edge keeps its read-out whole: the text moves
// back from the edge instead of losing its unit there.
TEST_F(Canvas, ASelectionNearTheRightEdgeShowsItsWholeDuration)
{
    const auto image = renderSelection(26040, 24800, 1200, "waveform-display-selection-at-edge");
    const auto [left, right] = durationInk(image);
    ASSERT_GE(left, 0) << "the read-out is drawn";
    const auto font = ovra::ui::MachineAssets::regularFont(13.5f);
    const auto text = "Duration: " + WaveformDisplayComponent::durationText(1200, 26040.0);
    EXPECT_TRUE(text.endsWith(" ms")) << text;
    EXPECT_NEAR(right - left, juce::roundToInt(font.getStringWidthFloat(text)), 4) << "the whole " << text;
    EXPECT_LT(right, 800 - 4) << "inside the canvas";
}
