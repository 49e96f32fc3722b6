// A chop renamed through the gesture over a real processor's pads: the labels written live, one
// step at the end that undoes to the old name, no step when nothing changed, and Escape taking
// the keystrokes back.
#include "padedit/PadEditRig.h"
#include "ui/waveform/WaveformChopEdits.h"

#include "model/PadParameters.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovra::test
{
namespace
{
struct RenameRig
{
    PadEditRig pads;
    ui::waveform::ChopRenameGesture rename;

    RenameRig() { pads.pad(2).replaceRegions({{0.0f, 0.5f, 0, "Kick"}, {0.5f, 1.0f, 1, "Snare"}}); }

    IPadManager& manager() { return pads.processor.getPadManager(); }

    // A keystroke as the name field makes it: the gesture first, then the label written live.
    void type(const juce::String& label)
    {
        auto& params = pads.pad(2);
        rename.keystroke(manager(), 2);
        auto region = params.getRegion(1);
        region.label = label;
        params.setRegion(1, region);
    }

    juce::String label() { return pads.pad(2).getRegion(1).label; }
};
} // namespace

TEST(ChopRenameGesture, TheEndOfARenameIsOneStepThatUndoesToTheOldName)
{
    RenameRig rig;
    rig.type("S");
    rig.type("Sn");
    rig.type("Clap");
    EXPECT_TRUE(rig.rename.isPending());
    EXPECT_EQ(rig.label(), "Clap");
    auto step = rig.rename.commit(&rig.manager());
    ASSERT_NE(step, nullptr);
    EXPECT_FALSE(rig.rename.isPending());
    EXPECT_TRUE(step->undo());
    EXPECT_EQ(rig.label(), "Snare") << "as before the first keystroke";
    EXPECT_TRUE(step->perform());
    EXPECT_EQ(rig.label(), "Clap");
    EXPECT_EQ(rig.rename.commit(&rig.manager()), nullptr) << "ended";
}

TEST(ChopRenameGesture, NoStepWhenNoLabelChangedOrNoneWasUnderWay)
{
    RenameRig rig;
    EXPECT_EQ(rig.rename.commit(&rig.manager()), nullptr);
    rig.type("Sn");
    rig.type("Snare");
    EXPECT_EQ(rig.rename.commit(&rig.manager()), nullptr);
    EXPECT_FALSE(rig.rename.isPending());
}

TEST(ChopRenameGesture, EscapeTakesTheKeystrokesBack)
{
    RenameRig rig;
    EXPECT_FALSE(rig.rename.cancel(rig.manager()));
    rig.type("Hat");
    EXPECT_TRUE(rig.rename.cancel(rig.manager()));
    EXPECT_EQ(rig.label(), "Snare");
    EXPECT_FALSE(rig.rename.isPending());
    EXPECT_EQ(rig.rename.commit(&rig.manager()), nullptr);
}
} // namespace ovra::test
