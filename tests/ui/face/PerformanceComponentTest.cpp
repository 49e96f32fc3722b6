/*
 * Drives a performance section on an off-screen stage and checks it against a real performance
 * model built over a whole project. Input arrives from three sides: simulated mouse clicks and
 * drags, direct nudges, and fader input given to the model. The results are read back from the
 * faders and lamps, the mirrored pad values and the count of undo steps. A mode has to be chosen
 * before a fader is moved, because the mode decides which value the fader drives, its caption and
 * its rest value. Every test builds its own stage, so no state carries over between them.
 */
#include "ui/face/PerformanceComponent.h"
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "performance/ModeRig.h"
#include "support/EffectSlotTrees.h"
#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ovra::PadMirrorField;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

// The section on a stage, attached to a performance model over a whole project.
struct PerformanceStage
{
    // The section gets plain pointers to the manager and the pads inside the rig, so the rig must
    // outlive it.
    PerformanceStage()
    {
        section.setBounds(0, 0, 900, 300);
        stage.addAndMakeVisible(section);
        section.setPerformanceModeManager(&rig.manager);
        section.setPadManager(&rig.project.pads);
    }
    // Member order matters: members are built top to bottom and destroyed in reverse. The assets
    // therefore exist before the section is constructed, and the section is gone before the stage
    // and the rig it points into.
    ovra::test::LoadedFaceAssets assets;
    ovra::test::ModeRig rig;
    ovra::test::FaceStage stage{900, 300};
    ovra::ui::PerformanceComponent section;
};

// Asks for the caption of fader 0 in a fresh rig on every call, so no case inherits the mode of
// the one before. The value is passed in directly and no fader is moved.
juce::String captionAt(int mode, int value)
{
    ovra::test::ModeRig rig;
    rig.manager.setFaderMode(mode);
    return ovra::ui::PerformanceComponent::captionForFader(&rig.manager, 0, value);
}
} // namespace

TEST(PerformanceComponent, CaptionsReadTheModesValues)
{
    struct Case
    {
        int mode;
        int value;
        const char* caption;
    };
    // The values sit on the edges of each mode's range. Pan reads CENTER at 61 and 67 but shows a
    // side at 60 and 68. Tune still rounds to +0 at 65, one step above the middle.
    const std::vector<Case> cases{
        {1, 64, "+0"},      {1, 65, "+0"},       {1, 127, "+16"},     {1, 0, "-16"},
        {2, 127, "100"},    {2, 64, "50"},       {3, 61, "CENTER"},   {3, 67, "CENTER"},
        {3, 60, "LEFT: 6"}, {3, 68, "RIGHT: 6"}, {3, 0, "LEFT: 100"}, {4, 10, "START"},
        {6, 10, "ATTACK"},  {7, 10, "FREQ"},     {0, 10, ""},         {5, 10, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(captionAt(c.mode, c.value), c.caption) << "mode " << c.mode << " at " << c.value;
    EXPECT_EQ(ovra::ui::PerformanceComponent::captionForFader(nullptr, 0, 64), "");
}

TEST(PerformanceComponent, LampsFollowTheModeAndTheMultiBank)
{
    PerformanceStage s;
    std::vector<std::array<bool, 4>> mirrored;
    // Set before the first click so that the lamp changes caused by the clicks are recorded; the
    // checks below look at the latest entry.
    s.section.onModeLedsChanged = [&mirrored](std::array<bool, 4> lit) { mirrored.push_back(lit); };
    UiDriver driver(s.stage);
    driver.click(driver.centreOf(s.section.modeButton()));
    driver.click(driver.centreOf(s.section.modeButton()));
    EXPECT_EQ(s.rig.manager.getMode(), ovra::frontpanel::PerformanceModeState::mixMode);
    EXPECT_TRUE(s.section.lamp(1).isLit());
    EXPECT_FALSE(s.section.lamp(0).isLit());
    ASSERT_FALSE(mirrored.empty());
    EXPECT_EQ(mirrored.back(), (std::array<bool, 4>{false, true, false, false}));
    const auto image = ComponentSnapshot::renderAndWrite(s.stage, "performance-mix");
    ComponentSnapshot::renderAndWrite(s.stage, "performance-mix-2x", 2.0f);
    EXPECT_GT(ComponentSnapshot::colourAt(image, s.stage, "led-mix", {6, 6}).getBrightness(),
              ComponentSnapshot::colourAt(image, s.stage, "led-tune", {6, 6}).getBrightness());
    EXPECT_EQ(s.section.fader(0).getValue(), 127.0) << "a new pad's volume is full";
    EXPECT_EQ(s.section.fader(0).caption, "100");

    s.rig.giveSound(0, "kick", ovra::test::ModeRig::sine(2000, 80.0), 26040.0);
    s.rig.project.pads.setSelectedPad(0);
    // Asserted rather than expected, since the multi lamp checks below mean nothing if the bank
    // did not enter the mode.
    ASSERT_EQ(s.rig.manager.enableMultiLevel().status, 0);
    s.section.bankChanged(0);
    EXPECT_TRUE(s.section.lamp(3).isLit());
    // The multi lamp is lit beside the mix lamp, not in place of it: index 1 stays on while index
    // 3 joins it.
    EXPECT_EQ(mirrored.back(), (std::array<bool, 4>{false, true, false, true}));
    EXPECT_EQ(s.section.helpTargetAt(s.section.lamp(3).getBounds().getCentre()).id, "led-multi");
}

TEST(PerformanceComponent, ADragIsOneStepAndADoubleClickRestoresTheRestValue)
{
    PerformanceStage s;
    s.rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::mixMode);
    auto& fader = s.section.fader(0);
    UiDriver driver(s.stage);
    // The cap's bounds are relative to the fader, so the fader's position is added. The section
    // sits at the stage's origin, which makes the sum a stage coordinate as well.
    const auto cap = fader.capBounds().getCentre().roundToInt() + fader.getPosition();
    driver.press(cap);
    for (int dy = 10; dy <= 80; dy += 10)
        driver.dragTo(cap.translated(0, dy));
    driver.release(cap.translated(0, 80));
    EXPECT_LT(fader.getValue(), 127.0);
    EXPECT_EQ(s.rig.undoSteps(), 1) << "one drag, one step";
    EXPECT_EQ(s.rig.lastStep(), "Mix");
    EXPECT_FLOAT_EQ(s.rig.mirror(0).getFloat(PadMirrorField::volume), (float)fader.getValue() / 127.0f);
    ComponentSnapshot::renderAndWrite(s.stage, "performance-dragged");

    // Where the drag ended, so the first press of the double-click leaves the value as it is
    // (and, 80 px from the press that began the drag, it is a first click however soon it comes).
    driver.doubleClick(cap.translated(0, 80));
    EXPECT_EQ(fader.getValue(), 127.0);
    EXPECT_EQ(s.rig.mirror(0).getFloat(PadMirrorField::volume), 1.0f);
    EXPECT_EQ(s.rig.undoSteps(), 2);
}

TEST(PerformanceComponent, NudgesAreStepsAndALockedInputChangesNothing)
{
    PerformanceStage s;
    s.rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::panMode);
    s.rig.manager.handleFaderInput(2, 126);
    EXPECT_EQ(s.section.fader(2).getValue(), 126.0) << "fader input moves the on-screen fader";
    // Counted after the fader input, so the checks below measure what the nudges add, whatever
    // that input recorded itself.
    const int steps = s.rig.undoSteps();
    // One step takes the fader from 126 to 127, which is pan 1.0. The second nudge has no room
    // left, so it must return false and leave neither an open gesture nor an undo step.
    EXPECT_TRUE(s.section.nudgeFader(2, 1));
    EXPECT_EQ(s.rig.undoSteps(), steps + 1);
    EXPECT_FLOAT_EQ(s.rig.mirror(2).getFloat(PadMirrorField::pan), 1.0f);
    EXPECT_FALSE(s.section.nudgeFader(2, 1)) << "at the end of the range";
    EXPECT_FALSE(s.rig.manager.isGestureActive());
    EXPECT_EQ(s.rig.undoSteps(), steps + 1);
    EXPECT_FALSE(s.section.nudgeFader(9, 1));

    s.rig.manager.setFaderInputLocked(true);
    UiDriver driver(s.stage);
    s.stage.settle();
    // The synchronous notification runs the listeners before setValue returns, so the pan can be
    // checked straight away.
    s.section.fader(3).setValue(10.0, juce::sendNotificationSync);
    EXPECT_EQ(s.rig.mirror(3).getFloat(PadMirrorField::pan), 0.0f);
    const auto painted = s.stage.flushRepaints();
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(painted.empty()) << "the fader's shadow region is still repainted";
    for (const auto& area : painted)
        EXPECT_TRUE(area.intersects(s.section.shadowRegion(3))) << area.toString();
}

// In an effect mode the faders past what the slot shown gives (its parameters, sidechain and
// wet/dry) have nothing to drive: they stay put under a real drag and a nudge, and come back to
// life in the next mode.
TEST(PerformanceComponent, AnEffectModesFaderWithNothingToDriveStaysPut)
{
    PerformanceStage s;
    juce::ValueTree chain(ovra::ids::masterEffects);
    chain.appendChild(ovra::test::makeSlot("ducker", 4711, 0), nullptr);
    s.rig.project.effects.applyChainState(ovra::EffectChainTarget::Master, 0, chain);
    s.rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::masterEffectsMode);
    ASSERT_EQ(s.rig.manager.effectFaderLabel(5), "WET/DRY");
    ASSERT_EQ(s.rig.manager.effectFaderLabel(6), "");
    EXPECT_FALSE(s.section.fader(5).isIdle());
    EXPECT_TRUE(s.section.fader(6).isIdle());
    EXPECT_TRUE(s.section.fader(7).isIdle());

    UiDriver driver(s.stage);
    // Finds the cap anew on each call, because it moves with the fader's value, then drags it 80
    // px upwards in steps of 10.
    auto dragFader = [&](int index)
    {
        auto& fader = s.section.fader(index);
        const auto cap = fader.capBounds().getCentre().roundToInt() + fader.getPosition();
        driver.press(cap);
        for (int dy = -10; dy >= -80; dy -= 10)
            driver.dragTo(cap.translated(0, dy));
        driver.release(cap.translated(0, -80));
    };
    const double idleBefore = s.section.fader(6).getValue();
    dragFader(6);
    EXPECT_EQ(s.section.fader(6).getValue(), idleBefore);
    EXPECT_FALSE(s.section.nudgeFader(6, 5));
    EXPECT_EQ(s.section.fader(6).getValue(), idleBefore);
    EXPECT_EQ(s.rig.undoSteps(), 0) << "nothing was driven";

    // The same helper does move a fader that has a parameter, which shows that fader 6 stayed put
    // because it is idle and not because the press missed its cap.
    dragFader(0);
    EXPECT_EQ(s.rig.undoSteps(), 1) << "the threshold fader still drives its parameter";
    ComponentSnapshot::renderAndWrite(s.stage, "performance-effect-idle-faders");

    s.rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::panMode);
    EXPECT_FALSE(s.section.fader(6).isIdle());
    EXPECT_TRUE(s.section.nudgeFader(6, -1));
}

// Tune at 100 gives a pitch of 9, which fits a quarter per step from the middle: (100 - 64) / 4.
// That pitch must survive the later move of all eight faders to 64, which would otherwise write 0
// over it.
TEST(PerformanceComponent, NeutralAndChannelModesSetFadersWithoutFeedingTheModel)
{
    PerformanceStage s;
    s.rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::tuneMode);
    s.rig.manager.handleFaderInput(0, 100);
    s.rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::channelAssignMode);
    EXPECT_EQ(s.section.fader(0).getValue(), 100.0) << "mode 5 leaves the faders where they were";
    EXPECT_EQ(s.section.fader(0).caption, "");
    s.rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::neutralMode);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.section.fader(i).getValue(), 64.0);
    EXPECT_EQ(s.rig.mirror(0).getFloat(PadMirrorField::pitch), 9.0f) << "the jump to 64 feeds nothing";
    EXPECT_FALSE(s.section.lamp(0).isLit());
}

TEST(PerformanceComponent, FilterModeRestsAndLargeLabelsAndPortrait)
{
    PerformanceStage s;
    s.rig.project.pads.setSelectedPad(0);
    s.rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::filterMode);
    EXPECT_EQ(s.section.fader(0).resetValue, 57.0);
    EXPECT_EQ(s.section.fader(2).resetValue, 127.0);
    EXPECT_EQ(s.section.fader(2).caption, "ENV");

    s.section.setLabelScale(true);
    EXPECT_FLOAT_EQ(s.section.title().textScale, 1.25f);
    EXPECT_EQ(s.section.modeButton().getBounds().getWidth(), 44);
    // Integer division throughout: 755 / 8 gives a column of 94, a 63 px fader leaves 31 over, and
    // half of that is 15, so x is 105 + 8 + 15 = 128.
    EXPECT_EQ(s.section.fader(0).getX(), 105 + 8 + ((900 - 32 - 113) / 8 - 63) / 2);
    EXPECT_EQ(s.section.fader(0).getY(), 40 + 4);
    ComponentSnapshot::renderAndWrite(s.stage, "performance-large-labels");

    // Applied on top of the large labels, so the portrait snapshot shows both settings together.
    s.section.setPortraitLayout(true);
    EXPECT_FALSE(s.section.modeButton().isVisible());
    EXPECT_TRUE(s.section.fader(0).knobMode);
    EXPECT_EQ(s.section.fader(4).getX(), s.section.fader(0).getX()) << "two rows of four knobs";
    EXPECT_GT(s.section.fader(4).getY(), s.section.fader(0).getY());
    ComponentSnapshot::renderAndWrite(s.stage, "performance-portrait");
}
