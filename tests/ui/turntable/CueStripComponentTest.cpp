/*
 * Plays taps, holds, slides and two-finger presses on the cue strip and checks what reaches the
 * turntable model: cue points on its first pad, recorded seek calls and change notices. A press
 * starts a hold, measured on a clock the test moves; the strip's timer or a direct checkHolds()
 * then compares the times, and a release before the limit counts as a tap. In assign mode the same
 * clicks go to MIDI learning instead. Further tests cover layout, help targets, the scaled picture
 * and the lit colours.
 */
#include "TouchPointers.h"
#include "TurntableModelRig.h"

#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/turntable/CueStripComponent.h"
#include "ui/turntable/TurntableActions.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::turntable::CueStripComponent;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

// The strip over the turntable model, the deck spinning over a sound of 1000 samples with the
// play position at 250, the first pad holding a sample. The holds are timed by the test's own
// clock (milliseconds), which stands still until the test moves it: a click is a tap however
// long the machine takes between its press and its release.
struct CueStripRig
{
    CueStripRig()
    {
        // Position 250 of 1000 is the fraction 0.25, the value a stored cue holds here and the
        // source of the "seek 250" calls below.
        model.sampleLength = 1000;
        model.position = 250;
        model.spinning = true;
        model.pad(0).resetSampleInfo("test:sound");
        strip.setViewModel(model.model.get());
        // The picture is 336 by 1429, so this size shows it at half scale.
        strip.setSize(168, 715);
        strip.clock = [this] { return clockMs; };
    }

    juce::Point<int> centreOfCue(int cue) const { return strip.cueBounds(cue).getCentre(); }
    // Reads the effective position, for which a cue marked deleted with -1 counts as unset, while
    // getCuePoint() still returns the -1.
    bool cueSet(int cue) { return model.pad(0).effectiveCuePosition(cue).has_value(); }

    ovra::test::LoadedFaceAssets assets;
    // Declared before the strip, which keeps working on this model and so has to be destroyed
    // first.
    ovra::test::TurntableModelRig model;
    CueStripComponent strip;
    double clockMs = 1000.0;
};

TEST(CueStrip, LayoutLetterboxesThePictureAndMapsItsCues)
{
    CueStripComponent strip;
    // The height allows scale 1 and the width would allow more. The 400 - 336 = 64 spare pixels
    // are split, 32 on each side, which moves cue 0 from x 123 in the picture to 155.
    strip.setSize(400, 1429);
    EXPECT_FLOAT_EQ(strip.layoutScale(), 1.0f);
    EXPECT_EQ(strip.layoutOrigin(), juce::Point<float>(32.0f, 0.0f));
    EXPECT_EQ(strip.cueBounds(0), juce::Rectangle<int>(155, 132, 109, 102));
    // Twice the picture in both directions, so no margin is left and cue 0 starts at 2 × 123 =
    // 246.
    strip.setSize(672, 2858);
    EXPECT_FLOAT_EQ(strip.layoutScale(), 2.0f);
    EXPECT_EQ(strip.layoutOrigin(), juce::Point<float>(0.0f, 0.0f));
    EXPECT_EQ(strip.cueBounds(0), juce::Rectangle<int>(246, 264, 218, 204));
    EXPECT_EQ(strip.cueAt({246, 264}), 0) << "left and top inside";
    EXPECT_EQ(strip.cueAt({246 + 218, 300}), -1) << "right outside";
    EXPECT_TRUE(strip.learnButtonBounds().isEmpty()) << "no assign controller: no MIDI LEARN button";

    // Without a size the scale is 0, and the lookups answer with nothing found.
    strip.setSize(0, 0);
    EXPECT_FLOAT_EQ(strip.layoutScale(), 0.0f);
    EXPECT_TRUE(strip.cueBounds(0).isEmpty());
    EXPECT_EQ(strip.cueAt({10, 10}), -1);
    EXPECT_TRUE(strip.helpTargetAt({10, 10}).id.isEmpty());
}

TEST(CueStrip, ATapStoresTheSpotWhileTheDeckSpinsAndASecondTapJumpsThere)
{
    CueStripRig rig;
    UiDriver driver(rig.strip);
    driver.press(rig.centreOfCue(1));
    EXPECT_TRUE(rig.strip.isHoldTimerRunning());
    rig.clockMs += 300.0;
    // Called directly, so the check surely runs at 300 ms without waiting for the timer.
    rig.strip.checkHolds();
    driver.release(rig.centreOfCue(1));
    ASSERT_TRUE(rig.cueSet(1)) << "held 300 ms: a tap";
    EXPECT_FLOAT_EQ(*rig.model.pad(0).effectiveCuePosition(1), 0.25f);
    // With the last press gone there is no hold left to time.
    EXPECT_FALSE(rig.strip.isHoldTimerRunning());

    driver.click(rig.centreOfCue(1));
    // A single call: the first tap only stored the spot. The jump goes to 0.25 × 1000 = 250.
    EXPECT_EQ(rig.model.calls, juce::StringArray{"seek 250"});

    // A stopped deck: a tap neither stores nor jumps.
    rig.model.spinning = false;
    driver.click(rig.centreOfCue(2));
    driver.click(rig.centreOfCue(1));
    EXPECT_FALSE(rig.cueSet(2));
    // Still the one call from before, so the tap on the stored cue did not jump.
    EXPECT_EQ(rig.model.calls.size(), 1);
}

TEST(CueStrip, AHoldDeletesOnceAndItsReleaseDoesNotTapASlideOffDoesNothing)
{
    CueStripRig rig;
    rig.model.pad(0).setCuePoint(3, 0.5f);
    UiDriver driver(rig.strip);
    // Taken after the cue is set up, so only notices caused by the presses are counted.
    const int notices = rig.model.notices;
    driver.press(rig.centreOfCue(3));
    rig.clockMs += 700.0;
    // The strip's own timer finds the hold.
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !rig.cueSet(3); })) << "held half a second: deleted";
    EXPECT_EQ(rig.model.notices, notices + 1);
    EXPECT_EQ(rig.model.pad(0).getCuePoint(3).value_or(0.0f), -1.0f) << "marked deleted with -1";
    driver.release(rig.centreOfCue(3));
    EXPECT_FALSE(rig.cueSet(3)) << "the release does not store it again";
    EXPECT_EQ(rig.model.notices, notices + 1);

    // Neither button gets a tap: the slide drops the press on cue 4, and the release over cue 5
    // had no press there.
    driver.press(rig.centreOfCue(4));
    driver.dragTo(rig.centreOfCue(5));
    EXPECT_EQ(rig.strip.pressCount(), 0) << "the press slid off its button";
    driver.release(rig.centreOfCue(5));
    EXPECT_FALSE(rig.cueSet(4));
    EXPECT_FALSE(rig.cueSet(5));

    // A hold on an empty cue (also on a stopped deck) changes nothing.
    rig.model.spinning = false;
    driver.press(rig.centreOfCue(6));
    rig.clockMs += 600.0;
    // The clock is 600 ms on, past the limit, so the hold is due; with nothing stored there is
    // nothing to delete and no notice is sent.
    rig.strip.checkHolds();
    driver.release(rig.centreOfCue(6));
    EXPECT_FALSE(rig.cueSet(6));
    EXPECT_EQ(rig.model.notices, notices + 1);
}

TEST(CueStrip, TwoFingersHoldingTwoCuesDeleteBoth)
{
    CueStripRig rig;
    rig.model.pad(0).setCuePoint(0, 0.1f);
    rig.model.pad(0).setCuePoint(2, 0.3f);
    UiDriver driver(rig.strip);
    ovra::test::TouchPointers fingers(rig.strip);
    // The fingers go down at 1000 and 1200. At 1600 they have held 600 and 400 ms, so only the
    // first cue is due; at 1850 the second has held 650.
    fingers.down(0, rig.centreOfCue(0));
    rig.clockMs += 200.0;
    fingers.down(1, rig.centreOfCue(2));
    EXPECT_EQ(rig.strip.pressCount(), 2);
    rig.clockMs += 400.0;
    // The strip's own timer finds the first hold; the clock stands at 400 ms of the second.
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !rig.cueSet(0); }));
    EXPECT_TRUE(rig.cueSet(2)) << "the second finger has held 400 ms only";
    rig.clockMs += 250.0;
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !rig.cueSet(2); }));
    fingers.up(0, rig.centreOfCue(0));
    // Deleting a cue does not end its press: both were still counted until the fingers lifted.
    EXPECT_EQ(rig.strip.pressCount(), 1);
    fingers.up(1, rig.centreOfCue(2));
    EXPECT_EQ(rig.strip.pressCount(), 0);
    EXPECT_FALSE(rig.strip.isHoldTimerRunning());
}

TEST(CueStrip, InAssignModeACueIsLearnedOrClearedAndMidiLearnLeavesIt)
{
    CueStripRig rig;
    ovra::test::AssignRig assign;
    float triggered = 0.0f;
    // The control ids count from one, the strip's cues from zero: "ttCue2" is cue 1.
    auto descriptor = ovra::appDescriptor("ttCue2", "Cue 2", ovra::ControlKind::trigger);
    descriptor.setter = [&triggered](float v) { triggered = v; };
    descriptor.getter = [] { return 0.0f; };
    assign.registry.registerControl(descriptor);
    rig.strip.setMidiAssignController(&assign.controller);
    ASSERT_FALSE(rig.strip.learnButtonBounds().isEmpty());
    UiDriver driver(rig.strip);

    // Outside assign mode a right click presses the cue like a left click.
    driver.rightClick(rig.centreOfCue(1));
    // The deck spins, so this press stores the cue. That matters below, where an ordinary click on
    // it would jump.
    EXPECT_TRUE(rig.cueSet(1));

    driver.click(rig.strip.learnButtonBounds().getCentre());
    ASSERT_TRUE(assign.controller.isAssignMode());
    const auto cue2 = ovra::ControlAddress::stable("app", "ttCue2");
    driver.click(rig.centreOfCue(1));
    EXPECT_TRUE(assign.controller.isArmed(cue2));
    EXPECT_TRUE(rig.model.calls.isEmpty()) << "the click armed learning instead of jumping";
    // The armed control takes the next controller message, here number 20, as its binding.
    ASSERT_TRUE(assign.sendControlChange(20));
    EXPECT_EQ(assign.controller.bindingSummary(cue2), "CC 20");
    // In assign mode a right click clears the binding instead of pressing the cue.
    driver.rightClick(rig.centreOfCue(1));
    EXPECT_EQ(assign.controller.bindingSummary(cue2), "unbound");

    driver.click(rig.strip.learnButtonBounds().getCentre());
    EXPECT_FALSE(assign.controller.isAssignMode());
    driver.click(rig.centreOfCue(1));
    // The cue stored at the start has survived learning and clearing, and a click jumps to it
    // again.
    EXPECT_EQ(rig.model.calls, juce::StringArray{"seek 250"});
    // assign is declared after rig and so destroyed before it; the strip has to let go of the
    // controller first.
    rig.strip.setMidiAssignController(nullptr);
}

TEST(CueStrip, HelpNamesEachCueAndTheLearnButton)
{
    CueStripRig rig;
    // Help counts cues from one, so index 7 is "#8".
    EXPECT_EQ(rig.strip.helpTargetAt(rig.centreOfCue(7)).id, "turntable.cue#8");
    EXPECT_EQ(rig.strip.helpTargetAt(rig.centreOfCue(7)).area, rig.strip.cueBounds(7));
    // Worked out by hand, because learnButtonBounds() is empty without a controller: half of the
    // width of 168, and 1378 × 0.5 = 689 down.
    const auto learnArea = juce::Point<int>(84, juce::roundToInt(1378.0f * rig.strip.layoutScale()));
    EXPECT_TRUE(rig.strip.helpTargetAt(learnArea).id.isEmpty()) << "no controller: no button, no help";
    ovra::test::AssignRig assign;
    rig.strip.setMidiAssignController(&assign.controller);
    EXPECT_EQ(rig.strip.helpTargetAt(learnArea).id, "turntable.midi-learn");
    EXPECT_EQ(rig.strip.helpTargetAt({2, 2}).id, "");
    rig.strip.setMidiAssignController(nullptr);
}

TEST(CueStrip, ThePictureIsRescaledOnlyWhenThePixelScaleMovesByMoreThanAHundredth)
{
    CueStripRig rig;
    // The height decides the scale here, 425 / 1429 or about 0.297, so at a pixel scale of 2 the
    // picture becomes 850 high.
    rig.strip.setSize(100, 425);
    rig.strip.followPixelScale(2.0f);
    // Copying a juce::Image shares its pixels, and == asks whether both hold the same pixel data.
    // The checks below therefore tell a kept picture from a new one, even if the two look alike.
    const auto before = rig.strip.scaledImage();
    EXPECT_EQ(before.getHeight(), juce::roundToInt(1429.0f * rig.strip.layoutScale() * 2.0f));
    rig.strip.followPixelScale(2.005f);
    EXPECT_TRUE(rig.strip.scaledImage() == before) << "a change of 0.005 keeps the picture";
    rig.strip.followPixelScale(2.02f);
    EXPECT_FALSE(rig.strip.scaledImage() == before);
    // Layout scale 1 at pixel scale 2 would ask for a width of 672; the picture stops at its own
    // 336.
    rig.strip.setSize(400, 1429);
    rig.strip.followPixelScale(2.0f);
    EXPECT_EQ(rig.strip.scaledImage().getWidth(), 336) << "never larger than the picture";
}

TEST(CueStrip, StoredCuesLightInTheirColoursAndTheLearnButtonLightsInAssignMode)
{
    CueStripRig rig;
    ovra::test::AssignRig assign;
    rig.strip.setMidiAssignController(&assign.controller);
    rig.model.pad(0).setCuePoint(0, 0.1f);
    rig.model.pad(0).setCuePoint(5, 0.6f);
    auto image = ComponentSnapshot::renderAndWrite(rig.strip, "turntable-cue-strip");
    // The middle of a cue's top edge, where its light is looked for.
    const auto edge = [&rig](int cue)
    {
        const auto r = rig.strip.cueBounds(cue);
        return juce::Point<int>(r.getCentreX(), r.getY());
    };
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, edge(0)),
                                        CueStripComponent::cueColour(0), 40));
    EXPECT_TRUE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, edge(5)),
                                        CueStripComponent::cueColour(5), 40));
    // The wider tolerance makes this check stricter: the unset cue has to differ from its colour
    // by more than 80, while a lit one may be off by 40.
    EXPECT_FALSE(ovra::test::closeColour(ComponentSnapshot::colourAt(image, edge(3)),
                                         CueStripComponent::cueColour(3), 80));
    const auto learn = rig.strip.learnButtonBounds();
    EXPECT_TRUE(
        ovra::test::closeColour(ComponentSnapshot::colourAt(image, {learn.getX() + 3, learn.getCentreY()}),
                                juce::Colour(0xff2a2a2a), 6));
    assign.controller.setAssignMode(true);
    // A snapshot does not follow the strip, so it is rendered again after the mode changes.
    image = ComponentSnapshot::renderAndWrite(rig.strip, "turntable-cue-strip-assign");
    EXPECT_TRUE(
        ovra::test::closeColour(ComponentSnapshot::colourAt(image, {learn.getX() + 3, learn.getCentreY()}),
                                juce::Colour(0xfff0a030), 6));
    assign.controller.setAssignMode(false);
    // Detached before assign goes out of scope, ahead of the rig.
    rig.strip.setMidiAssignController(nullptr);
}
} // namespace
