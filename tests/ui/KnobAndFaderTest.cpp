/*
 * Checks a rotary knob and a fader by what they draw and how they answer the mouse. A control is
 * given a value, placed on a stage and rendered, and single pixels of the image are compared with
 * computed positions; clicks go through a driver on the same stage. Both controls run from 0 to
 * 127 and return to 64 on a double click. Values are mostly set without notification.
 */
#include "ui/kit/FaderComponent.h"
#include "ui/kit/KnobComponent.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

// Where the white pointer of a 40 x 40 knob at the origin ends: its brightest pixel on a ring.
juce::Point<int> pointerTip(const juce::Image& image, juce::Point<int> centre, float radius)
{
    juce::Point<int> best;
    float brightest = -1.0f;
    // At a radius of 8.5 one degree moves about 0.15 pixels, so these steps do not skip a pixel of
    // the ring.
    for (int degrees = -180; degrees < 180; ++degrees)
    {
        const float a = juce::degreesToRadians((float)degrees);
        // Zero degrees points straight up and angles grow clockwise; the cosine is negated because
        // y grows downwards in an image.
        const auto p = centre + juce::Point<float>(radius * std::sin(a), -radius * std::cos(a)).roundToInt();
        const float b = image.getPixelAt(p.x, p.y).getBrightness();
        if (b > brightest)
        {
            brightest = b;
            best = p;
        }
    }
    return best;
}

// Renders the knob at both ends of its range, where the pointer should stand 140 degrees to either
// side of straight up.
TEST(KnobComponent, ThePointerSpans280DegreesAndIsAQuarterOfTheKnobLong)
{
    ovra::test::FaceStage stage(100, 100);
    ovra::ui::KnobComponent knob;
    knob.setBounds(30, 30, 40, 40);
    stage.addAndMakeVisible(knob);
    struct Case
    {
        double value;
        float degrees;
    };
    for (const auto& c : {Case{0.0, -140.0f}, Case{127.0, 140.0f}})
    {
        knob.setValue(c.value, juce::dontSendNotification);
        const auto image = ComponentSnapshot::renderAndWrite(stage, "knob-" + juce::String((int)c.value));
        // The knob covers 30 to 70 both ways, so its centre is at (50, 50). For value 0 the tip is
        // expected near (45, 57), at the lower left.
        const auto tip = pointerTip(image, {50, 50}, 8.5f);
        const float a = juce::degreesToRadians(c.degrees);
        // Two pixels of slack allow for rounding and for the soft edges of the drawn line.
        EXPECT_LE(tip.getDistanceFrom((juce::Point<float>(50.0f, 50.0f) +
                                       juce::Point<float>(8.5f * std::sin(a), -8.5f * std::cos(a)))
                                          .roundToInt()),
                  2)
            << c.value;
        // Length 10: white at 9 pixels out, not at 12.
        const auto end =
            juce::Point<float>(50.0f, 50.0f) + juce::Point<float>(std::sin(a), -std::cos(a)) * 12.5f;
        EXPECT_LT(image.getPixelAt(juce::roundToInt(end.x), juce::roundToInt(end.y)).getBrightness(), 0.9f);
    }
}

TEST(KnobComponent, ADoubleClickReturnsTo64)
{
    ovra::test::FaceStage stage(100, 100);
    ovra::ui::KnobComponent knob;
    knob.setBounds(30, 30, 40, 40);
    stage.addAndMakeVisible(knob);
    // Starts away from 64, so that the double click has something to change.
    knob.setValue(100.0);
    UiDriver driver(stage);
    driver.doubleClick({50, 50});
    EXPECT_EQ(knob.getValue(), 64.0);
}

// Checks the cap's position as numbers first, then the same bottom position as pixels.
TEST(FaderComponent, TheCapTravelsTheHeightLessItsOwn)
{
    ovra::ui::FaderComponent fader;
    fader.setSize(80, 200);
    fader.setValue(127.0, juce::dontSendNotification);
    EXPECT_FLOAT_EQ(fader.capBounds().getY(), 0.0f);
    fader.setValue(0.0, juce::dontSendNotification);
    // The cap is 200 - 155.49 = 44.51 high, so at value 0 its lower edge meets the bottom of the
    // fader.
    EXPECT_NEAR(fader.capBounds().getY(), 155.49f, 1e-3f);
    // The cap is centred on the 80 wide fader, which makes it 2 x 31.725 = 63.45 wide.
    EXPECT_NEAR(fader.capBounds().getX(), 40.0f - 31.725f, 1e-4f);

    ovra::test::FaceStage stage(80, 200);
    fader.setTopLeftPosition(0, 0);
    fader.setCaption("TUNE");
    stage.addAndMakeVisible(fader);
    const auto image = ComponentSnapshot::renderAndWrite(stage, "fader-bottom");
    // The value is still 0, so the cap begins at about 155: y = 100 lies above it and y = 160 on
    // it.
    EXPECT_EQ(image.getPixelAt(40, 100), juce::Colour(0xFF202020)) << "no track";
    EXPECT_EQ(image.getPixelAt(40, 160), juce::Colour(0xFF666666)) << "the flat cap without images";
}

TEST(FaderComponent, ADoubleClickResetIsOneGesture)
{
    ovra::test::FaceStage stage(80, 200);
    ovra::ui::FaderComponent fader;
    fader.setBounds(0, 0, 80, 200);
    stage.addAndMakeVisible(fader);
    fader.setValue(100.0, juce::dontSendNotification);
    std::vector<juce::String> events;
    fader.onGestureStart = [&] { events.push_back("start"); };
    fader.onGestureEnd = [&] { events.push_back("end"); };
    fader.onValueChange = [&] { events.push_back("value " + juce::String(fader.getValue())); };
    UiDriver driver(stage);
    // The fader sits at (0, 0) of the stage, so its own coordinates serve as stage coordinates.
    // Both clicks use this one point, since the second must land where the first did to count as a
    // double click.
    const auto cap = fader.capBounds().getCentre().roundToInt();
    driver.click(cap);
    // Drops what the first click reported, so that the list holds only the second click, which
    // performs the reset.
    events.clear();
    driver.click(cap);
    // front() and back() are undefined on an empty list, so the test must stop here if nothing
    // came.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "start");
    EXPECT_EQ(events.back(), "end");
    EXPECT_EQ(std::count(events.begin(), events.end(), juce::String("start")), 1);
    EXPECT_NE(std::find(events.begin(), events.end(), juce::String("value 64")), events.end());
}

TEST(FaderComponent, InKnobModeTheNumberSitsUnderTheKnob)
{
    ovra::ui::FaderComponent fader;
    fader.setSize(60, 50);
    fader.setKnobMode(true, 3);
    EXPECT_EQ(fader.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    // The square is 28 wide and centred, (60 - 28) / 2 = 16, which leaves the lower 22 of the 50
    // pixels for the number.
    EXPECT_EQ(fader.knobSquare(), juce::Rectangle<float>(16.0f, 0.0f, 28.0f, 28.0f));
    // A second call while the mode is already on must still take the new number.
    fader.setKnobMode(true, 5);
    EXPECT_EQ(fader.number, 5);
    fader.setKnobMode(true, 3);

    ovra::test::FaceStage stage(60, 50);
    fader.setTopLeftPosition(0, 0);
    stage.addAndMakeVisible(fader);
    // Rendered at twice the size; the count below gets the same factor, so its area stays in the
    // fader's own coordinates.
    const auto image = ComponentSnapshot::renderAndWrite(stage, "fader-knob-mode", 2.0f);
    // The number's pixels (the plate's legend ink, darker than this ground) in the band (0, 30, 60, 20).
    EXPECT_GT(ComponentSnapshot::countDiffering(image, {0, 30, 60, 20}, juce::Colour(0xFF202020), 8, 2.0f),
              10);
    fader.setKnobMode(false, 3);
    EXPECT_EQ(fader.getSliderStyle(), juce::Slider::LinearVertical);
}
} // namespace
