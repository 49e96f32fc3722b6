/*
 * Renders the effect faceplate and its knobs on a stage, drives them with clicks and drags, and
 * checks pixels, values and recorded callbacks. The Plate fixture builds one description from
 * plain coloured pictures and gives it to the plate; Owner answers the plate's questions from the
 * fixture's fields and writes its callbacks into the fixture's counters and lists. A test
 * therefore sets a field such as mode or meter, calls updateKnobVisibility or timerCallback so
 * that the plate reads it, and then looks at the result. The description points at the fixture's
 * pictures and meter settings, so these must outlive it, and a test may edit them in place.
 * Positions are fractions of the plate, which most checks turn into pixels of an 800 x 200 plate.
 */
#include "ui/effects/EffectFaceplateComponent.h"
#include "ui/effects/FaceplateKnob.h"
#include "ui/effects/PlatePictureCache.h"

#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "support/TestControlTargets.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using ovra::ui::EffectFaceplateComponent;
using ovra::ui::FaceplateKnobSpec;
using ovra::ui::FaceplateSpec;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

namespace
{
// Gives a picture of a single colour. Stretching or shrinking such a picture leaves its colour as
// it was, which is what lets the tests compare rendered pixels for exact equality.
juce::Image filled(int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    // The Graphics is a temporary, so it is gone at the end of this statement and the drawing is
    // complete before the image is returned.
    juce::Graphics(image).fillAll(colour);
    return image;
}

// A plate of 800 x 200 with a knob of every style, mode buttons, a needle and both displays.
struct PlateImages
{
    // Much smaller than the 800 x 200 plate, so drawing it always involves resampling. The tests
    // that look for bare plate compare with this colour.
    juce::Image active = filled(80, 40, juce::Colour(0xFF303A48));
    juce::Image bypassed = filled(80, 40, juce::Colour(0xFF502020));
    // Its brightness is 1.0, because the red channel is full, so tipOnRing finds it against the
    // plate, whose brightness is only about 0.28.
    juce::Image pointer = filled(64, 256, juce::Colour(0xFFFFC000));
    juce::Image cap = filled(20, 10, juce::Colour(0xFF20C0F0));
    juce::Image needle = filled(4, 60, juce::Colour(0xFF000000));
};

// Fills vu and returns a description that holds the addresses of vu and of the pictures, not
// copies. Both arguments must stay alive and in place for as long as the description, or any copy
// of it, is in use.
FaceplateSpec makeSpec(const PlateImages& images, ovra::ui::FaceplateVuSpec& vu)
{
    FaceplateSpec spec;
    spec.faceActive = &images.active;
    spec.faceBypassed = &images.bypassed;
    spec.bypassArea = {0.02f, 0.8f, 0.08f, 0.15f};
    spec.knobColour = 0xFFFFFFFF;
    spec.pointerInner = 0.25f;
    spec.pointerOuter = 0.9f;
    // Positions are fractions: on the 800 x 200 plate x = 0.1 is pixel 80, y = 0.3 is pixel 60,
    // and the radius is taken from the height, 0.2 * 200 = 40 pixels. Centres are at least 120
    // pixels apart, so the 80 pixel wide knobs leave bare plate between them.
    const auto knob = [](float x, int style, const char* key, int mask = 0)
    {
        FaceplateKnobSpec k;
        k.x = x;
        k.y = 0.3f;
        k.radius = 0.2f;
        k.style = style;
        k.key = key;
        k.modeMask = mask;
        return k;
    };
    spec.knobs.push_back(knob(0.1f, 0, "gain"));         // 0 pointer line
    spec.knobs.push_back(knob(0.25f, 1, "band3", 0b101)); // 1 pointer dot, modes 0 and 2
    auto pictured = knob(0.4f, 4, "pointer");             // 2 pointer picture
    pictured.image = &images.pointer;
    spec.knobs.push_back(pictured);
    auto fader = knob(0.55f, 3, "level"); // 3 fader
    fader.image = &images.cap;
    fader.faderTop = 0.1f;
    fader.faderBottom = 0.6f;
    fader.faderCapHeight = 0.1f;
    spec.knobs.push_back(fader);
    // The empty key matters as well as the role: it leaves this knob without a control address,
    // which the assign mode test uses for a knob that still moves.
    auto dryWet = knob(0.7f, 2, ""); // 4 dry/wet, a rotating picture
    dryWet.role = 2;
    dryWet.image = &images.pointer;
    spec.knobs.push_back(dryWet);
    auto log = knob(0.85f, 0, "cutoff"); // 5 logarithmic
    log.logarithmic = true;
    spec.knobs.push_back(log);
    // The three buttons start at pixels 120, 200 and 280, each 64 wide, and span rows 170 to 190,
    // well below the knobs, which end at row 100.
    for (int m = 0; m < 3; ++m)
        spec.modes.push_back({nullptr, nullptr, {0.15f + 0.1f * static_cast<float>(m), 0.85f, 0.08f, 0.1f}});
    // In pixels this is x 400, y 160, 160 wide and 30 high, the rectangle the click test expects
    // back in screen coordinates.
    spec.sidechainArea = {0.5f, 0.8f, 0.2f, 0.15f};
    spec.choiceArea = {0.75f, 0.8f, 0.2f, 0.15f};
    vu.needle = &images.needle;
    // The pivot falls on pixel (400, 190). The length is a fraction of the height, 0.3 * 200 = 60
    // pixels, and the angles are radians from straight up, so -0.8 leans about 46 degrees to the
    // left.
    vu.pivotX = 0.5f;
    vu.pivotY = 0.95f;
    vu.needlePivotX = 0.5f;
    vu.needlePivotY = 1.0f;
    vu.length = 0.3f;
    vu.angleLow = -0.8f;
    vu.angleHigh = 0.8f;
    vu.dbLow = -20.0f;
    vu.dbHigh = 3.0f;
    spec.vuMeter = &vu;
    return spec;
}

// Fixture with a plate that fills its stage from the top left corner, so that plate coordinates
// and stage coordinates are the same and can go straight to a UiDriver.
struct Plate : testing::Test
{
    // The slot the plate shows: the fixture's mode, meter and bypass; gestures counted and written
    // to events.
    struct Owner final : ovra::ui::EffectFaceplateOwner
    {
        // Keeps only a reference. The fixture's counters and lists are declared after the owner
        // and are not yet constructed here, so nothing may be read through it in this constructor.
        explicit Owner(Plate& fixture) : t(fixture) {}
        int64_t instanceId() const override { return t.instanceId; }
        bool isBypassed() const override { return t.bypassed; }
        float meterDb() const override { return t.meter; }
        juce::String sidechainText() const override { return "PAD A1"; }
        int modeIndex() const override { return t.mode; }
        juce::String choiceText() const override { return "Hall"; }
        void select() override { ++t.selects; }
        void toggleBypass() override { ++t.bypassToggles; }
        // The text form, such as "start gain 0.25", puts the three kinds of callback into one
        // ordered list; tests compare whole entries or their first word, so a changed wording
        // breaks them.
        void knobGestureStarted(const FaceplateKnobSpec& k, float v) override { t.events.push_back("start " + k.key + " " + juce::String(v)); }
        void knobValueChanged(const FaceplateKnobSpec& k, float v) override { t.events.push_back("change " + k.key + " " + juce::String(v)); }
        void knobGestureEnded(const FaceplateKnobSpec& k, float v) override { t.events.push_back("end " + k.key + " " + juce::String(v)); }
        void knobGestureCancelled() override { ++t.cancels; }
        void sidechainClicked(juce::Rectangle<int> area) override { t.sidechainAreas.push_back(area); }
        void modeClicked(int m) override
        {
            // Besides noting the click, the owner takes the mode over, so the plate's next
            // modeIndex call returns the clicked one. The click test relies on this when it
            // expects band3 to be hidden right after the click.
            t.modes.push_back(m);
            t.mode = m;
        }
        void choiceClicked(juce::Rectangle<int> area) override { t.choiceAreas.push_back(area); }
        Plate& t;
    };

    Plate()
    {
        // The body runs once all members are initialised, so the plate can already ask the owner
        // for mode, meter and bypass. The knobs come from setSpec, so their ranges can be set only
        // after it.
        plate.setBounds(0, 0, 800, 200);
        stage.addAndMakeVisible(plate);
        plate.setOwner(&owner);
        plate.setSpec(&spec);
        for (int i = 0; i < plate.getNumKnobs(); ++i)
            plate.setKnobRange(i, 0.0, 1.0, 0.5, 0.0);
    }

    // Asks the knob itself rather than the description, so the point stays right after the plate
    // is resized.
    juce::Point<int> centreOf(int knob) { return plate.getKnob(knob)->getBounds().getCentre(); }

    // Declared first, so it is constructed before the stage and the plate and destroyed after
    // them.
    ovra::test::LoadedFaceAssets assets;
    // The order of these three is binding: makeSpec stores addresses of images and writes into vu,
    // so both must be constructed before spec.
    PlateImages images;
    ovra::ui::FaceplateVuSpec vu;
    FaceplateSpec spec = makeSpec(images, vu);
    ovra::test::FaceStage stage{800, 200};
    // Before the plate: the plate asks it until it goes.
    Owner owner{*this};
    EffectFaceplateComponent plate;
    int mode = 0;
    bool bypassed = false;
    int64_t instanceId = 0;
    int cancels = 0;
    std::vector<int> modes;
    std::vector<juce::Rectangle<int>> sidechainAreas;
    std::vector<juce::Rectangle<int>> choiceAreas;
    // The same level that the plate reports as shown once its description is taken away.
    float meter = -120.0f;
    int selects = 0;
    int bypassToggles = 0;
    std::vector<juce::String> events;
};

// The middle of the bright part of a ring around the centre of a knob.
juce::Point<int> tipOnRing(const juce::Image& image, juce::Point<int> centre, float radius)
{
    // Sums direction vectors instead of angles: around straight down, angles jump from 179 to -180
    // and their mean would point up, while the vectors still average to down.
    juce::Point<float> sum;
    int count = 0;
    for (int degrees = -180; degrees < 180; ++degrees)
    {
        const float a = juce::degreesToRadians(static_cast<float>(degrees));
        // Zero degrees is up and angles grow clockwise; the cosine is negated because y grows
        // downwards on screen. At 90 degrees this is (1, 0), to the right.
        const juce::Point<float> unit(std::sin(a), -std::cos(a));
        const auto p = centre + (unit * radius).roundToInt();
        if (image.getPixelAt(p.x, p.y).getBrightness() > 0.9f)
        {
            sum += unit;
            ++count;
        }
    }
    // The mean of several unit vectors is a little shorter than one, so the point can lie slightly
    // inside the ring, but its direction, which is what degreesAt reads, is kept. Without a bright
    // pixel the centre is returned, which avoids dividing by zero.
    return count > 0 ? centre + (sum / static_cast<float>(count) * radius).roundToInt() : centre;
}

float degreesAt(juce::Point<int> centre, juce::Point<int> tip)
{
    // The inverse of the convention in tipOnRing: 0 is up and positive is clockwise. A tip 28
    // right of and 28 below the centre gives atan2(28, -28), which is 135 degrees.
    return juce::radiansToDegrees(std::atan2(static_cast<float>(tip.x - centre.x), static_cast<float>(centre.y - tip.y)));
}
} // namespace

// The pointer of the line, dot and picture styles stands 135 degrees left of straight up at the
// minimum, straight up in the middle and 135 degrees right at the maximum.
TEST_F(Plate, PointersSweep270DegreesInEveryPointerStyle)
{
    for (const auto& [value, degrees] : {std::pair{0.0, -135.0f}, {0.5, 0.0f}, {1.0, 135.0f}})
    {
        // No notification is sent, so setting up the values leaves no entries in events.
        for (int knob : {0, 1, 2})
            plate.getKnob(knob)->setValue(value, juce::dontSendNotification);
        const auto image = ComponentSnapshot::renderAndWrite(stage, "effect-faceplate-" + juce::String(value, 1));
        for (int knob : {0, 1, 2})
        {
            const auto centre = centreOf(knob);
            // The dot is looked for at the outer end of the pointer, 0.9 * 40 = 36 pixels out. The
            // line and the picture reach from 10 to 36 pixels, so a ring at 24 crosses them. One
            // pixel at that radius is about 2.4 degrees, hence the tolerance of 4.
            const auto tip = tipOnRing(image, centre, (knob == 1 ? 0.9f : 0.6f) * 40.0f);
            EXPECT_NEAR(degreesAt(centre, tip), degrees, 4.0f) << "knob " << knob << " at " << value;
        }
    }
}

TEST_F(Plate, TheDisplaysAreGreenAndShadedWhileReadOnly)
{
    // The area spans rows 160 to 190 with its centre at (480, 175), so ten pixels down, at row
    // 185, is still inside the display.
    const auto lcdPoint = plate.scaledArea(spec.sidechainArea).getCentre().toInt() + juce::Point<int>(0, 10);
    auto image = ComponentSnapshot::renderAndWrite(stage, "effect-faceplate-lcd");
    EXPECT_EQ(image.getPixelAt(lcdPoint.x, lcdPoint.y), juce::Colour(0xFF459A90));

    plate.setReadOnly(true);
    image = ComponentSnapshot::renderAndWrite(stage, "effect-faceplate-readonly");
    // Read-only lays black over the plate at 0x59 of 255, about 35 percent: the green channel goes
    // from 154 to about 100. The last argument allows for rounding in the blend.
    EXPECT_TRUE(ovra::test::closeColour(image.getPixelAt(lcdPoint.x, lcdPoint.y),
                                        juce::Colour(0xFF459A90).interpolatedWith(juce::Colours::black, 0x59 / 255.0f), 3));
    EXPECT_FALSE(plate.getKnob(0)->isEnabled());

    UiDriver driver(stage);
    driver.click(lcdPoint);
    driver.click(plate.scaledArea(spec.bypassArea).getCentre().toInt());
    // Bare plate below knob 1, which ends at row 100, and above the mode buttons, which start at
    // row 170. On a plate that is not read-only such a click would select.
    driver.click({200, 140});
    EXPECT_TRUE(sidechainAreas.empty());
    EXPECT_EQ(bypassToggles, 0);
    EXPECT_EQ(selects, 0);
    EXPECT_EQ(plate.helpTargetAt(lcdPoint).id, "effect.sidechain") << "help still answers";
}

TEST_F(Plate, ClicksReachTheBypassTheModesTheDisplaysAndElseSelect)
{
    UiDriver driver(stage);

    driver.click(plate.scaledArea(spec.bypassArea).getCentre().toInt());
    EXPECT_EQ(bypassToggles, 1);
    driver.click(plate.scaledArea(spec.modes[1].area).getCentre().toInt());
    EXPECT_EQ(modes, std::vector<int>{1});
    EXPECT_FALSE(plate.getKnob(1)->isVisible()) << "band3 shows in modes 0 and 2 only";
    driver.click(plate.scaledArea(spec.sidechainArea).getCentre().toInt());
    ASSERT_EQ(sidechainAreas.size(), 1u);
    // The owner receives the display's area in screen coordinates, not in those of the plate.
    EXPECT_EQ(sidechainAreas[0], stage.localAreaToGlobal(juce::Rectangle<int>(400, 160, 160, 30)));
    // Between knob 2, which ends at pixel 360, and the fader centred on 440, so no control takes
    // the click.
    driver.click({380, 20});
    EXPECT_EQ(selects, 1);

    // Moved on screen, the next click hands over the new place.
    // The window's place is known at once (a late notice from the window system reads the
    // place back from it); what the move posted is delivered.
    stage.setTopLeftPosition(stage.getX() + 37, stage.getY() + 11);
    ovra::test::deliverQueuedMessages();
    driver.click(plate.scaledArea(spec.sidechainArea).getCentre().toInt());
    ASSERT_EQ(sidechainAreas.size(), 2u);
    EXPECT_EQ(sidechainAreas[1].getPosition() - sidechainAreas[0].getPosition(), juce::Point<int>(37, 11));

    // A click on the choice display goes to it, not to select.
    driver.click(plate.scaledArea(spec.choiceArea).getCentre().toInt());
    EXPECT_EQ(choiceAreas.size(), 1u);
    EXPECT_EQ(selects, 1);
}

TEST_F(Plate, KnobsFollowTheModeAndAHeldKnobWaitsForTheRelease)
{
    const auto visible = [this](int knob) { return plate.getKnob(knob)->isVisible(); };
    // Modes 7 and -3 lie outside the three buttons and have no bit in the mask 0b101, yet the knob
    // must show: an odd report from the owner may not make a control vanish.
    for (const auto& [reported, shown] : {std::pair{0, true}, {1, false}, {2, true}, {7, true}, {-3, true}})
    {
        mode = reported;
        plate.updateKnobVisibility();
        EXPECT_EQ(visible(1), shown) << "mode " << reported;
        EXPECT_TRUE(visible(0)) << "a knob without a mask shows in every mode";
    }

    UiDriver driver(stage);
    mode = 0;
    plate.updateKnobVisibility();
    driver.press(centreOf(1));
    mode = 1;
    // Hiding the knob now would take it away in the middle of a gesture, so the update is put off
    // while it is held; the test asks for it again after the release.
    plate.updateKnobVisibility();
    EXPECT_TRUE(visible(1)) << "held";
    driver.release(centreOf(1));
    plate.updateKnobVisibility();
    EXPECT_FALSE(visible(1));
}

TEST_F(Plate, TheSameDescriptionKeepsTheKnobsAndAnotherRebuildsThem)
{
    auto* knob = plate.getKnob(0);
    knob->setRange(-24.0, 6.0, 0.5);
    knob->setValue(-3.0, juce::dontSendNotification);
    // The same address as before, so the call must leave the knobs, their ranges and their values
    // alone.
    plate.setSpec(&spec);
    EXPECT_EQ(plate.getKnob(0), knob);
    EXPECT_EQ(knob->getValue(), -3.0);
    EXPECT_EQ(knob->getMinimum(), -24.0);

    // Equal in content but at another address: identity decides, not comparison. The earlier knob
    // pointer may not be used after this call, so the knob is fetched again.
    FaceplateSpec other = spec;
    plate.setSpec(&other);
    EXPECT_NE(plate.getKnob(0)->getMinimum(), -24.0) << "new knobs need new ranges";
    // Also needed before the test ends, because other is a local and the fixture's plate outlives
    // it.
    plate.setSpec(nullptr);
    EXPECT_EQ(plate.getNumKnobs(), 0);
    EXPECT_FALSE(plate.isTimerRunning());
    EXPECT_EQ(plate.getShownMeterDb(), -120.0f);
}

TEST_F(Plate, ALogarithmicKnobSitsAtTheGeometricMeanAtMidTravel)
{
    plate.setKnobRange(5, 20.0, 20000.0, 1000.0, 0.0);
    auto* knob = plate.getKnob(5);
    // The geometric mean is sqrt(20 * 20000) = 632.46, whereas a linear knob would give (20 +
    // 20000) / 2 = 10010 here, as it does below once an interval is set.
    EXPECT_NEAR(knob->proportionOfLengthToValue(0.5), 632.46, 0.01);
    knob->setValue(632.4555, juce::dontSendNotification);
    EXPECT_NEAR(knob->proportion(), 0.5f, 1.0e-4f);

    plate.setKnobRange(5, 20.0, 20000.0, 1000.0, 1.0);
    EXPECT_NEAR(knob->proportionOfLengthToValue(0.5), 10010.0, 0.5) << "an interval makes it linear";
    plate.setKnobRange(5, 0.0, 20000.0, 1000.0, 0.0);
    EXPECT_NEAR(knob->proportionOfLengthToValue(0.5), 10000.0, 0.5) << "a minimum of 0 cannot be logarithmic";
}

TEST_F(Plate, ADoubleClickRestoresTheDefaultInsideTheSecondPresssGesture)
{
    UiDriver driver(stage);
    auto* knob = plate.getKnob(0);
    knob->setValue(0.9, juce::dontSendNotification);
    plate.setKnobRange(0, 0.0, 1.0, 0.25, 0.0);
    // Drops whatever the set-up reported, so that the list holds the double-click alone.
    events.clear();
    driver.doubleClick(centreOf(0));
    EXPECT_DOUBLE_EQ(knob->getValue(), 0.25);
    // A double-click has two presses and two releases, but only the reset may change the value; a
    // second change would mean that one of the presses moved the knob.
    const auto changes = std::count_if(events.begin(), events.end(), [](const juce::String& e) { return e.startsWith("change"); });
    EXPECT_EQ(changes, 1);
    // The framework reports a double-click after the second release: the reset must come
    // before that release, so that the gesture's end carries the default and the owner keeps it.
    EXPECT_EQ(events.back(), "end gain 0.25") << juce::StringArray(events.data(), (int)events.size()).joinIntoString(" | ");

    // A drag is one gesture: start, changes, end.
    events.clear();
    driver.press(centreOf(0));
    driver.dragTo(centreOf(0) + juce::Point<int>(0, -30));
    driver.release(centreOf(0) + juce::Point<int>(0, -30));
    ASSERT_GE(events.size(), 3u);
    EXPECT_TRUE(events.front().startsWith("start gain"));
    EXPECT_TRUE(events.back().startsWith("end gain"));
    // The drag starts from the restored default: 0.25 + 30 / 150 = 0.45.
    EXPECT_NEAR(knob->getValue(), 0.45, 0.02) << "30 of 150 pixels for the whole range";
}

// The plate's picture is resampled once per pixel size: a second plate of the same description
// and size draws the same copy, another scale makes one more, and each copy shows the picture.
TEST_F(Plate, PlatesOfOnePictureAndSizeShareOneResampledCopy)
{
    const juce::Point<int> plain{790, 5}; // the picture alone, away from knobs, needle and displays
    EXPECT_EQ(ComponentSnapshot::render(stage).getPixelAt(plain.x, plain.y), juce::Colour(0xFF303A48));
    // Read after the first render, which makes the copy for this size if there is none yet. The
    // counter is shared by all plates and may already hold copies from other tests, so only
    // differences from this value mean anything.
    const int made = ovra::ui::effectsview::platePictureCopiesMade();

    ovra::test::FaceStage otherStage{800, 200};
    EffectFaceplateComponent other;
    other.setBounds(0, 0, 800, 200);
    otherStage.addAndMakeVisible(other);
    other.setSpec(&spec);
    EXPECT_EQ(ComponentSnapshot::render(otherStage).getPixelAt(plain.x, plain.y), juce::Colour(0xFF303A48));
    EXPECT_EQ(ovra::ui::effectsview::platePictureCopiesMade(), made) << "the second plate drew the first one's copy";

    const auto twice = ComponentSnapshot::render(stage, 2.0f);
    EXPECT_EQ(twice.getPixelAt(2 * plain.x, 2 * plain.y), juce::Colour(0xFF303A48));
    EXPECT_EQ(ovra::ui::effectsview::platePictureCopiesMade(), made + 1);
    // The other plate at the same doubled scale must find the copy that the first plate has just
    // caused to be made.
    ComponentSnapshot::render(otherStage, 2.0f);
    EXPECT_EQ(ovra::ui::effectsview::platePictureCopiesMade(), made + 1);
    // However many sizes have been drawn, the cache keeps no more than eight copies.
    EXPECT_LE(ovra::ui::effectsview::platePictureCopiesKept(), 8);
}

TEST_F(Plate, TheNeedleRepaintsOnlyForChangesOfAtLeastATwentiethDecibel)
{
    UiDriver driver(stage);
    stage.settle();
    meter = -3.0f;
    plate.timerCallback();
    const int first = plate.getMeterRepaintCount();
    // The change is measured from the level last shown, not from the last reading: -3.04 is 0.04
    // from -3.0 and is passed over, and -3.06 is 0.06 from -3.0 and repaints, though it is only
    // 0.02 from the reading before it.
    meter = -3.04f;
    plate.timerCallback();
    EXPECT_EQ(plate.getMeterRepaintCount(), first);
    meter = -3.06f;
    plate.timerCallback();
    EXPECT_EQ(plate.getMeterRepaintCount(), first + 1);
    const auto repainted = stage.flushChildRepaints();
    for (const auto& area : repainted)
        EXPECT_TRUE(plate.needleRepaintArea().contains(area)) << area.toString();

    // With the scale's two ends equal the needle rests at the low angle.
    vu.dbHigh = vu.dbLow;
    // Equal ends leave a span of zero to divide by when a level is turned into an angle, so this
    // case needs its own answer, even for a level above both ends.
    meter = 3.0f;
    plate.timerCallback();
    const auto image = ComponentSnapshot::renderAndWrite(stage, "effect-faceplate-needle-low");
    const float length = vu.length * 200.0f;
    // The pivot is at (400, 190) and the needle is 60 pixels long. Three pixels short of the tip,
    // at -0.8 radians, is about (359, 150), where the black needle must cover the much brighter
    // plate.
    const auto tip = juce::Point<float>(400.0f, 190.0f) +
                     juce::Point<float>(std::sin(vu.angleLow), -std::cos(vu.angleLow)) * (length - 3.0f);
    EXPECT_LT(image.getPixelAt(juce::roundToInt(tip.x), juce::roundToInt(tip.y)).getBrightness(), 0.1f);
}

// How many pixels of two pictures of one size differ.
int plateDifferingPixels(const juce::Image& a, const juce::Image& b)
{
    // Pictures of different sizes count as more than every pixel of the first, so the result can
    // never be 0, not even for an empty one.
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight() + 1;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return differing;
}

// The plate's still art is drawn once and copied at every paint: the needle moves over it
// without drawing it again, and after each change of what it shows the plate draws exactly what
// a plate drawn for the first time in that state draws, at 1x and at 2x.
TEST_F(Plate, TheStillArtIsDrawnOnceAndFollowsEveryChangeOfWhatItShows)
{
    plate.setModeLabels({"Hall", "Room", "Plate"});
    plate.setTitle("Reverb");

    UiDriver driver(stage);
    ovra::test::FaceStage freshStage{800, 200};
    UiDriver freshDriver(freshStage);
    std::unique_ptr<EffectFaceplateComponent> fresh;
    // Builds a second plate in the present state of the first. It shares the owner and the
    // description, and takes values, legends and title from the first plate, so any differing
    // pixel points at stale art in the first. State that a new change adds to the plate has to be
    // copied here too.
    const auto drawnAfresh = [&](float scale)
    {
        fresh = std::make_unique<EffectFaceplateComponent>();
        fresh->setBounds(plate.getBounds());
        freshStage.addAndMakeVisible(*fresh);
        fresh->setOwner(&owner);
        fresh->setSpec(&spec);
        for (int i = 0; i < plate.getNumKnobs(); ++i)
        {
            fresh->setKnobRange(i, 0.0, 1.0, 0.5, 0.0);
            fresh->getKnob(i)->setValue(plate.getKnob(i)->getValue(), juce::dontSendNotification);
            fresh->setKnobLegend(i, plate.knobLegend(i), "");
        }
        fresh->setModeLabels({"Hall", "Room", "Plate"});
        fresh->setTitle(plate.getTitle());
        fresh->updateKnobVisibility();
        // Makes the new plate read the meter now; otherwise its needle would still be at rest
        // while the first plate's had moved.
        fresh->timerCallback();
        return ComponentSnapshot::render(freshStage, scale);
    };

    const auto first = ComponentSnapshot::render(stage);
    const int drawn = plate.artRenderCount();
    EXPECT_GE(drawn, 1);
    EXPECT_EQ(plateDifferingPixels(first, ComponentSnapshot::render(stage)), 0);
    EXPECT_EQ(plate.artRenderCount(), drawn) << "an unchanged plate copies its art";
    meter = 0.0f;
    plate.timerCallback();
    const auto needleMoved = ComponentSnapshot::render(stage);
    // timerCallback ran and the picture changed, yet the count stands still, so the needle is not
    // part of the kept art.
    EXPECT_EQ(plate.artRenderCount(), drawn) << "the needle moves over the art";
    EXPECT_GT(plateDifferingPixels(first, needleMoved), 0);
    EXPECT_EQ(plateDifferingPixels(needleMoved, drawnAfresh(1.0f)), 0);

    // Each pass at one scale, so that only a change of what the plate shows can make the art anew.
    struct Change
    {
        const char* what;
        std::function<void(int pass)> make;
    };
    // The order counts: bypass is switched on and off again and the mode returns to 0 at the end,
    // so the second pass starts from the same state. Title, legend and size use the pass number,
    // since repeating the first pass's values would change nothing; the size, for instance, is 640
    // x 160 and then 600 x 150.
    const Change changes[] = {
        {"bypassed", [&](int) { bypassed = true; plate.repaint(); }},
        {"running again", [&](int) { bypassed = false; plate.repaint(); }},
        {"another mode", [&](int) { mode = 1; plate.updateKnobVisibility(); }},
        {"another title", [&](int pass) { plate.setTitle("Echo " + juce::String(pass)); }},
        {"another legend", [&](int pass) { plate.setKnobLegend(0, "Drive " + juce::String(pass), "dB"); }},
        {"another size", [&](int pass) { plate.setBounds(0, 0, 640 - 40 * pass, 160 - 10 * pass); }},
        {"the first mode", [&](int) { mode = 0; plate.updateKnobVisibility(); }},
    };
    for (int pass = 0; pass < 2; ++pass)
    {
        const float scale = pass == 0 ? 1.0f : 2.0f;
        // Makes the art at this scale before the first change. Without it the new scale alone
        // would force a redraw and hide a change that fails to renew the art.
        ComponentSnapshot::render(stage, scale);
        for (const auto& change : changes)
        {
            change.make(pass);
            const auto shown = ComponentSnapshot::render(stage, scale);
            EXPECT_EQ(plateDifferingPixels(shown, drawnAfresh(scale)), 0) << change.what << " at " << scale << "x";
        }
    }

    // Under a held knob its legend gives way to its value, which follows the knob.
    fresh.reset();
    // The comparison plate is gone by now and its window leaves the screen too, so only the first
    // plate's stage remains for the press.
    freshStage.removeFromDesktop();
    driver.press(centreOf(0));
    ASSERT_TRUE(plate.getKnob(0)->isMouseOverOrDragging());
    const auto legend = plate.legendArea(0).getSmallestIntegerContainer();
    const auto valueAt = [&](double value)
    {
        // The synchronous notification has the plate hear of the new value before the next line
        // renders it.
        plate.getKnob(0)->setValue(value, juce::sendNotificationSync);
        return ComponentSnapshot::render(stage).getClippedImage(legend);
    };
    const auto low = valueAt(0.2);
    const auto high = valueAt(0.8);
    EXPECT_GT(plateDifferingPixels(low, high), 0) << "the value shown follows the knob";
    // Going back to 0.2 must give the very same pixels, so nothing of the value drawn in between
    // remains.
    EXPECT_EQ(plateDifferingPixels(low, valueAt(0.2)), 0);
    driver.release(centreOf(0));
}

TEST_F(Plate, HelpIdsNameTheKnobTheControlOrTheEffect)
{
    plate.setEffectTypeId("graphicEq");
    // The number at the end of the key is split off, so band3 becomes band#3.
    EXPECT_EQ(plate.knobHelpId(1), "effect.param.band#3");
    EXPECT_EQ(plate.knobHelpId(4), "effect.dry-wet");
    EXPECT_EQ(plate.knobHelpId(0), "effect.param.gain");
    // A key without a help entry falls back to the general parameter text instead of naming an
    // entry that does not exist.
    EXPECT_EQ(plate.knobHelpId(2), "effect.param") << "no entry of its own";
    EXPECT_EQ(plate.helpTargetAt(plate.scaledArea(spec.bypassArea).getCentre().toInt()).id, "effect.bypass");
    EXPECT_EQ(plate.helpTargetAt(plate.scaledArea(spec.modes[2].area).getCentre().toInt()).id, "effect.mode");
    EXPECT_EQ(plate.helpTargetAt(plate.scaledArea(spec.choiceArea).getCentre().toInt()).id, "effect.choice-lcd");
    const auto knobTarget = plate.helpTargetAt(centreOf(1));
    EXPECT_EQ(knobTarget.id, "effect.param.band#3");
    EXPECT_EQ(knobTarget.area, plate.getKnob(1)->getBounds());
    EXPECT_EQ(plate.helpTargetAt({795, 5}).id, "effect.graphicEq");
    // Beyond the plate's width of 800 there is no target at all, in contrast to bare plate, which
    // names the effect.
    EXPECT_EQ(plate.helpTargetAt({900, 5}).id, "");

    // "band" and "bandwidth" keep their keys.
    spec.knobs[0].key = "bandwidth";
    // Changed in the fixture's description without another setSpec: the plate reads the keys
    // through its pointer, so the new ones count at once.
    spec.knobs[5].key = "band";
    EXPECT_EQ(plate.knobHelpId(0), "effect.param") << "bandwidth has no entry";
    EXPECT_EQ(plate.knobHelpId(5), "effect.param.band");
}

// In assign mode a press on a knob whose parameter is a registered target arms it instead of
// moving it; badges are drawn for hidden knobs too.
TEST_F(Plate, InAssignModeAPressNamesTheKnobAndBadgesCoverEveryKnob)
{
    ovra::test::AssignRig rig;
    float value = 0.0f;
    rig.registry.registerControl(ovra::test::testTargetOn(value, "fx.42", "gain", "Gain"));
    // Set before the controller is attached, because the knob addresses contain the instance: 42
    // gives "fx.42", the name under which the gain target was registered.
    instanceId = 42;
    plate.setMidiAssignController(&rig.controller);
    EXPECT_EQ(plate.getKnob(0)->assign.address, ovra::ControlAddress::stable("fx.42", "gain"));
    // Three cases: knob 0 has a registered target without a binding, knob 2 has a key but nothing
    // registered for it, and knob 4 has no key and so no address.
    EXPECT_EQ(plate.getKnob(0)->assignLabel, "unbound");
    EXPECT_EQ(plate.getKnob(2)->assignLabel, "no target yet");
    EXPECT_EQ(plate.getKnob(4)->assign.address.kind, ovra::ControlAddressKind::none);

    rig.controller.setAssignMode(true);
    UiDriver driver(stage);
    // Mode 1 hides knob 1, whose badge is looked for further down.
    mode = 1;
    plate.updateKnobVisibility();
    plate.getKnob(0)->setValue(0.5, juce::dontSendNotification);
    events.clear();
    driver.press(centreOf(0));
    driver.dragTo(centreOf(0) + juce::Point<int>(0, -40));
    driver.release(centreOf(0) + juce::Point<int>(0, -40));
    EXPECT_TRUE(events.empty()) << "the press was taken";
    EXPECT_DOUBLE_EQ(plate.getKnob(0)->getValue(), 0.5);
    EXPECT_TRUE(rig.controller.isArmed(ovra::ControlAddress::stable("fx.42", "gain")));

    // A knob with no target still moves in assign mode.
    driver.press(centreOf(4));
    driver.dragTo(centreOf(4) + juce::Point<int>(0, -30));
    driver.release(centreOf(4) + juce::Point<int>(0, -30));
    EXPECT_FALSE(events.empty());

    const auto image = ComponentSnapshot::renderAndWrite(stage, "effect-faceplate-assign");
    // A hidden component keeps its bounds, so they still tell where the badge belongs. Without a
    // badge this point would show the plain plate colour.
    const auto hidden = plate.getKnob(1)->getBounds();
    EXPECT_FALSE(plate.getKnob(1)->isVisible());
    EXPECT_NE(image.getPixelAt(hidden.getCentreX(), hidden.getY() + 3), juce::Colour(0xFF303A48))
        << "the hidden knob's badge is drawn";
    // The rig is a local and goes before the fixture's plate, so the plate must let go of the
    // controller first.
    plate.setMidiAssignController(nullptr);
}

TEST(FaceplateKnob, StylesDrawWhereTheirGeometrySays)
{
    ovra::test::FaceStage stage(200, 200);
    EffectFaceplateComponent::FaceplateKnob knob;
    knob.applyStandardSetup();
    knob.setBounds(50, 50, 100, 100);
    stage.addAndMakeVisible(knob);

    // A fader's cap centre sits t above the bottom at the minimum and t below the top at the
    // maximum; without a picture the cap is grey.
    EffectFaceplateComponent::FaderLookAndFeel look;
    knob.style = 3;
    knob.makeFader(look);
    knob.thumbRadius = 10.0f;
    // The knob spans rows 50 to 150 and t is 10, so the cap is centred on 150 - 10 = 140 and 50 +
    // 10 = 60. Twelve pixels lower is just past the cap's half height.
    for (const auto& [value, centreY] : {std::pair{0.0, 140}, {1.0, 60}})
    {
        knob.setValue(value, juce::dontSendNotification);
        const auto image = ComponentSnapshot::renderAndWrite(stage, "faceplate-fader-" + juce::String(value));
        EXPECT_EQ(image.getPixelAt(100, centreY), juce::Colour(0xFF808080)) << value;
        EXPECT_NE(image.getPixelAt(100, centreY + 12), juce::Colour(0xFF808080)) << value;
    }
    EXPECT_EQ(look.getSliderThumbRadius(knob), 10);
    knob.thumbRadius = 0.4f;
    // The radius is a whole number and at least 1: 0.4 gives 1 rather than 0, and 10.5 below gives
    // 11.
    EXPECT_EQ(look.getSliderThumbRadius(knob), 1);
    knob.thumbRadius = 10.5f;
    EXPECT_EQ(look.getSliderThumbRadius(knob), 11);
    juce::Slider other(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    other.setSize(200, 30);
    // Half of the height of 30 is 15, which the framework limits to 12.
    EXPECT_EQ(look.getSliderThumbRadius(other), 12) << "other sliders keep the framework's rule";
    // look is declared after knob and so is destroyed first; the knob must stop using it before
    // that happens.
    knob.setLookAndFeel(nullptr);

    // A style outside 0..4 draws the pointer line; style 2 shows its picture upright mid-travel.
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.style = 9;
    knob.setValue(0.5, juce::dontSendNotification);
    auto image = ComponentSnapshot::render(stage);
    EXPECT_GT(image.getPixelAt(100, 100 - 40).getBrightness(), 0.9f);
    // A picture with a red mark at its top middle: upright mid-travel, turned 135 degrees right
    // at the maximum.
    juce::Image picture(juce::Image::ARGB, 20, 20, true);
    {
        // The inner block ends the Graphics, and with it the drawing, before the knob is given the
        // picture.
        juce::Graphics paint(picture);
        paint.setColour(juce::Colour(0xFFFF0000));
        paint.fillRect(9, 0, 2, 8);
    }
    knob.style = 2;
    knob.image = &picture;
    image = ComponentSnapshot::renderAndWrite(stage, "faceplate-rotating-picture");
    EXPECT_EQ(image.getPixelAt(100, 60), juce::Colour(0xFFFF0000)) << "upright in the middle";
    knob.setValue(1.0, juce::dontSendNotification);
    image = ComponentSnapshot::render(stage);
    EXPECT_NE(image.getPixelAt(100, 60), juce::Colour(0xFFFF0000));
    // The mark seen 40 pixels above the centre turns 135 degrees clockwise to 40 * sin(135) = 28
    // pixels right and 28 down.
    EXPECT_EQ(image.getPixelAt(100 + 28, 100 + 28), juce::Colour(0xFFFF0000)) << "down right at the maximum";
}

TEST(FaceplateKnob, AnInvertedDragRaisesTheValueGoingDown)
{
    ovra::test::FaceStage stage(200, 300);
    EffectFaceplateComponent::FaceplateKnob knob;
    knob.applyStandardSetup();
    knob.invertDrag = true;
    knob.setBounds(50, 50, 100, 100);
    knob.setValue(0.5, juce::dontSendNotification);
    stage.addAndMakeVisible(knob);
    UiDriver driver(stage);
    driver.press({100, 100});
    driver.dragTo({100, 130});
    driver.release({100, 130});
    // Thirty pixels down add 30 / 150 = 0.2 to the 0.5 set above.
    EXPECT_NEAR(knob.getValue(), 0.7, 0.02);
    driver.press({100, 100});
    driver.dragTo({100, 40});
    driver.release({100, 40});
    // The second drag goes on from 0.7: sixty pixels up take off 60 / 150 = 0.4.
    EXPECT_NEAR(knob.getValue(), 0.3, 0.02);
}

TEST(FaceplateKnob, ThePointerPictureIsReducedOnceForItsPixelSize)
{
    const auto source = filled(64, 1024, juce::Colour(0xFF40A0FF));
    const auto reduced = EffectFaceplateComponent::FaceplateKnob::reducedForPointer(source, 30);
    // The heights run 1024, 512, 256, 128, 64, 32. At 64 the picture is still more than 2 * 30, so
    // it is halved once more, and 32 is not. The width shrinks with it from 64 to 2, and the
    // result never falls below the height asked for.
    EXPECT_EQ(reduced.getHeight(), 32) << "halved while more than twice as tall as 30";
    EXPECT_EQ(reduced.getWidth(), 2);
    EXPECT_EQ(reduced.getPixelAt(1, 10), juce::Colour(0xFF40A0FF)) << "an average of one colour is that colour";
    // 1024 is less than 2 * 600, so the picture comes back in full size.
    EXPECT_EQ(EffectFaceplateComponent::FaceplateKnob::reducedForPointer(source, 600).getHeight(), 1024);

    // A knob moved to a display of another scale reduces again at its next paint.
    ovra::test::FaceStage stage(100, 100);
    EffectFaceplateComponent::FaceplateKnob knob;
    knob.applyStandardSetup();
    knob.style = 4;
    knob.image = &source;
    knob.pointerInner = 0.2f;
    knob.pointerOuter = 0.9f;
    knob.setBounds(0, 0, 100, 100);
    stage.addAndMakeVisible(knob);
    (void) ComponentSnapshot::render(stage);
    // The pointer covers 0.9 - 0.2 = 0.7 of the 50 pixel radius, which is 35 pixels; at twice the
    // scale it is 70.
    EXPECT_EQ(knob.pointerCacheSize(), 35);
    stage.setTransform(juce::AffineTransform::scale(2.0f));
    (void) ComponentSnapshot::render(stage);
    EXPECT_EQ(knob.pointerCacheSize(), 70);
}
