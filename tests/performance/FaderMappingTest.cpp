/*
 * Checks how fader positions from 0 to 127 turn into model values and back, mostly without
 * gestures. The tests feed handleFaderInput and read the pad mirror, or call syncFaderPositions
 * and read the fader that the stored value gives. They also cover which mode, sub-mode or effect
 * slot is reached by stepping and selecting, and how listeners hear of it. What a fader drives
 * depends on the mode, the active bank and the selected pad, so these are set before the input.
 */
#include "model/Identifiers.h"
#include "padedit/FaderPositions.h"
#include "performance/ModeRig.h"

#include <vector>

using ovra::PadMirrorField;
using ovra::test::ModeRig;

TEST(FaderMapping, BankFadersWriteTheActiveBanksPadsOnTheirScales)
{
    ModeRig rig;
    rig.project.pads.setActiveBank(1);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::tuneMode);
    // The centre is 64, and the result is rounded to whole numbers. One step above it is about
    // 0.25, still 0; two steps are about 0.51, which gives 1.
    const std::vector<std::pair<int, float>> tune{{0, -16.0f}, {32, -8.0f}, {64, 0.0f},
                                                  {65, 0.0f},  {66, 1.0f},  {127, 16.0f}};
    for (const auto& [position, pitch] : tune)
    {
        rig.manager.handleFaderInput(2, position);
        // Fader 2 in bank 1 drives pad 8 + 2 = 10.
        EXPECT_EQ(rig.mirror(10).getFloat(PadMirrorField::pitch), pitch) << "tune at " << position;
    }
    EXPECT_EQ(rig.mirror(2).getFloat(PadMirrorField::pitch), 0.0f) << "bank A is left alone";

    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::panMode);
    // There are 63 positions above the centre, so one step to the right of it is a pan of 1/63.
    rig.manager.handleFaderInput(0, 65);
    EXPECT_FLOAT_EQ(rig.mirror(8).getFloat(PadMirrorField::pan), 1.0f / 63.0f);
    rig.manager.handleFaderInput(0, 64);
    EXPECT_EQ(rig.mirror(8).getFloat(PadMirrorField::pan), 0.0f);

    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::mixMode);
    rig.manager.handleFaderInput(7, 200);
    EXPECT_EQ(rig.manager.faderPosition(7), 127) << "input is clamped first";
    EXPECT_EQ(rig.mirror(15).getFloat(PadMirrorField::volume), 1.0f);
}

// The faders come back where they were moved, up to half a step of the value they drive.
TEST(FaderMapping, SyncingAfterAMoveGivesThePositionBackWithinItsStep)
{
    ModeRig rig;
    rig.project.pads.setSelectedPad(3);
    struct Case
    {
        int mode;
        int subMode;
        int fader;
        int tolerance;
    };
    // The tolerance follows from how coarse the driven value is. The widest, 22, belongs to the
    // multi filter's mode fader: its zone edges lie 127 / 3 = 42.3 positions apart, and a synced
    // fader can come back about half of that away.
    const std::vector<Case> cases{{2, 0, 1, 1}, {3, 0, 2, 1}, {1, 0, 0, 2}, {6, 0, 0, 2},
                                  {6, 0, 3, 2}, {7, 0, 0, 1}, {7, 0, 1, 4}, {7, 0, 2, 1},
                                  {7, 2, 0, 1}, {7, 2, 1, 4}, {7, 2, 2, 22}};
    for (const auto& c : cases)
    {
        rig.manager.setFaderMode(c.mode);
        // The loop steps forwards only, so the cases name sub-mode 0 before sub-mode 2.
        while (rig.manager.getFilterSubMode() < c.subMode)
            rig.manager.stepFilterSubMode(1);
        // The pad keeps the four-pole cutoff at 20 kHz at most, which the fader reaches at 122.
        const int top = c.mode == 7 && c.subMode == 0 && c.fader == 0 ? 122 : 127;
        for (int v = 0; v <= top; ++v)
        {
            rig.manager.handleFaderInput(c.fader, v);
            // The sync drops the position just set and works it out again from the pad. Without it
            // the check would compare the input with itself.
            rig.manager.syncFaderPositions();
            ASSERT_NEAR(rig.manager.faderPosition(c.fader), v, c.tolerance)
                << "mode " << c.mode << " sub-mode " << c.subMode << " fader " << c.fader << " at " << v;
        }
        // Leaving the mode makes the next case enter it anew, even when it uses the same one.
        rig.manager.setFaderMode(0);
    }
}

TEST(FaderMapping, FilterFadersFollowTheirZones)
{
    ModeRig rig;
    rig.project.pads.setSelectedPad(0);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::filterMode);
    rig.manager.stepFilterSubMode(1);
    ASSERT_EQ(rig.mirror(0).getInt(PadMirrorField::chebyshevPreset), 1);
    // A ValueTree is a reference to shared data. Without the deep copy the comparison below would
    // hold the tree against itself and could not fail.
    const auto before = rig.pad(0).getTree().createCopy();
    for (int v : {0, 10, 31})
        rig.manager.handleFaderInput(0, v);
    EXPECT_TRUE(rig.pad(0).getTree().isEquivalentTo(before))
        << "moving within preset 1's zone writes nothing";
    rig.manager.handleFaderInput(0, 40);
    EXPECT_EQ(rig.mirror(0).getInt(PadMirrorField::chebyshevPreset), 2);
    EXPECT_FLOAT_EQ(rig.mirror(0).getFloat(PadMirrorField::chebyshevBrightness), 0.8f);
    rig.manager.syncFaderPositions();
    // The pad stores the preset and not the position, so the fader comes back to the middle of the
    // zone, 48, instead of the 40 it was moved to.
    EXPECT_EQ(rig.manager.faderPosition(0), 48);

    rig.manager.stepFilterSubMode(1);
    // The mode is cut down to a whole number, not rounded: 84 x 3 / 127 = 1.98 still gives 1.
    rig.manager.handleFaderInput(2, 84);
    EXPECT_EQ(rig.mirror(0).getInt(PadMirrorField::multiFilterMode), 1);
    rig.manager.handleFaderInput(2, 85);
    EXPECT_EQ(rig.mirror(0).getInt(PadMirrorField::multiFilterMode), 2) << "85 x 3 / 127 = 2.007";
    // Sub-mode 2 is the last, and stepping on from it stays there instead of wrapping.
    rig.manager.stepFilterSubMode(5);
    EXPECT_EQ(rig.manager.getFilterSubMode(), 2);
    rig.manager.stepFilterSubMode(0);
    EXPECT_EQ(rig.manager.getFilterSubMode(), 2) << "a direction of 0 stays";
}

TEST(FaderMapping, Sp1200ModeKeepsTuneAndDecayApartOnRealPadsOnly)
{
    ModeRig rig;
    rig.sp1200 = true;
    rig.pad(1).setDecayTime(10);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::tuneMode);
    // The coupling follows a change of the stored pitch, not the movement of the fader. Position
    // 65 leaves the pitch at 0, so the decay of 10 survives.
    rig.manager.handleFaderInput(1, 65);
    EXPECT_EQ(rig.mirror(1).getInt(PadMirrorField::decayTime), 10) << "pitch still rounds to 0";
    rig.manager.handleFaderInput(1, 90);
    EXPECT_EQ(rig.mirror(1).getInt(PadMirrorField::decayTime), 31);

    rig.project.pads.setSelectedPad(1);
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::envelopeMode);
    // 31 x 100 / 127 = 24.4, stored as 24. The new decay takes the pitch from the earlier tune
    // move back to 0.
    rig.manager.handleFaderInput(1, 100);
    EXPECT_EQ(rig.mirror(1).getFloat(PadMirrorField::pitch), 0.0f);
    EXPECT_EQ(rig.mirror(1).getInt(PadMirrorField::decayTime), 24);

    // The rig's callback reads this flag whenever the model asks, so the switch holds from the
    // next input on.
    rig.sp1200 = false;
    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::tuneMode);
    rig.manager.handleFaderInput(1, 100);
    EXPECT_EQ(rig.mirror(1).getInt(PadMirrorField::decayTime), 24) << "outside SP-1200 mode nothing couples";
}

TEST(FaderMapping, ModeButtonAndMenusMoveThroughTheModes)
{
    ModeRig rig;
    std::vector<int> told;
    // A local struct cannot use the function's own variables, so it reaches the vector through a
    // pointer that must be set before the listener is added.
    struct Log : ovra::frontpanel::PerformanceModeState::Listener
    {
        std::vector<int>* told;
        void performanceModeChanged(int mode) override { told->push_back(mode); }
        void faderValueChanged(int, int) override {}
    } log;
    log.told = &told;
    rig.manager.addListener(&log);
    for (int i = 0; i < 4; ++i)
        rig.manager.cycleFaderMode();
    rig.manager.setFaderMode(7);
    // Setting the mode it already has tells the listener nothing: seven calls give six entries.
    rig.manager.setFaderMode(7);
    rig.manager.cycleFaderMode();
    EXPECT_EQ(told, (std::vector<int>{1, 2, 3, 0, 7, 1})) << "from mode 7 the button goes to 1";
    // The listener is destroyed before the rig, so it has to be taken off the manager while it
    // still exists.
    rig.manager.removeListener(&log);

    rig.manager.setFaderMode(ovra::frontpanel::PerformanceModeState::masterEffectsMode);
    rig.manager.stepEffectSlot(0);
    EXPECT_EQ(rig.manager.getSelectedEffectSlot(), 1) << "a direction of 0 moves forward";
    // The slots run from 0 to 7, and a choice beyond the end is clamped.
    rig.manager.selectEffectSlot(12);
    EXPECT_EQ(rig.manager.getSelectedEffectSlot(), 7);
}

TEST(FaderMapping, EndFaderPairsCountBackFromTheCoarseStep)
{
    // Position 5 is already past coarse 0, so the coarse fader goes up to 1 and the fine fader
    // comes down from 127 to 123. A length of 0 gives no scale to divide by and puts both faders
    // at the top.
    const std::vector<std::tuple<int, int, std::pair<int, int>>> cases{
        {0, 1270, {0, 127}}, {5, 1270, {1, 123}}, {1269, 1270, {127, 126}}, {40, 0, {127, 127}}};
    for (const auto& [position, length, expected] : cases)
        EXPECT_EQ(ovra::positionToCoarseFine(position, length), expected) << position << " of " << length;
}
