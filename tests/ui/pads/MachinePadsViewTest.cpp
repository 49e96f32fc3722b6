// The bare pads view the standalone window shows without an editor, built over the services the
// main view's wiring hands out: a pressed pad sounds through the engine, a rename is one step.
#include "ui/pads/MachinePadsView.h"

#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/ProcessorTestRig.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/UiWaits.h"
#include "ui/face/FaceRig.h"
#include "ui/mainview/MachineViewWiring.h"
#include "ui/pads/PadComponent.h"
#include "ui/padservices/PadPluginTarget.h"

#include <gtest/gtest.h>

namespace
{
using Wiring = ovra::ui::mainview::MachineViewWiring;

// The base class is built first, so processor() is ready when the view's initialiser calls it.
struct BarePadsRig : ovra::test::FaceRig
{
    BarePadsRig() { view.setSize(900, 500); }
    // The loudest sample of n engine blocks of 512.
    float render(int blocks)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        for (int i = 0; i < blocks; ++i)
        {
            // Cleared for each block, so that output from the previous block is neither fed back
            // in nor measured again.
            buffer.clear();
            processor().processBlock(buffer, midi);
            // Only channel 0 is measured, and the highest peak across the blocks is kept.
            peak = juce::jmax(peak, buffer.getMagnitude(0, 0, 512));
        }
        return peak;
    }
    ovra::ui::MachinePadsView view{Wiring::padGridServices(processor()),
                                   Wiring::padPluginTarget(processor())};
};
} // namespace

TEST(MachinePadsView, APressedPadSoundsAndIsSelected)
{
    BarePadsRig rig;
    // The block size matches the 512 samples render() uses. At this rate its two blocks cover 1024
    // / 26040 seconds, about 39 ms.
    rig.processor().prepareToPlay(26040.0, 512);
    ovra::test::giveConstantSound(rig.processor(), 2, "sound:bare");
    ovra::test::UiDriver driver(rig.view);
    ASSERT_TRUE(ovra::test::waitForWindowArrival(rig.view));
    auto* pad = rig.view.grid().pad(2);
    ASSERT_NE(pad, nullptr);
    // Guards the last check: had pad 2 been selected already, the press would prove nothing.
    ASSERT_NE(rig.processor().getPadManager().getSelectedPad(), 2);

    driver.press(driver.centreOf(*pad));
    // Rendered between press and release, so the sound is measured while the pad is held.
    EXPECT_GT(rig.render(2), 0.1f) << "the press plays the pad's sound";
    driver.release(driver.centreOf(*pad));
    EXPECT_EQ(rig.processor().getPadManager().getSelectedPad(), 2) << "and selects the pad";
}

TEST(MachinePadsView, ARenameIsOneUndoStepOnThePad)
{
    BarePadsRig rig;
    ovra::test::UiDriver driver(rig.view);
    ASSERT_TRUE(ovra::test::waitForWindowArrival(rig.view));
    // Opens the dialog directly, so the way a user reaches it is not covered here.
    rig.view.openRename(3);
    auto& dialog = rig.view.renameDialog();
    ASSERT_TRUE(dialog.isVisible());
    dialog.nameField().setText("Snare Up");
    driver.click(driver.centreOf(dialog.renameButton()));

    auto& pads = rig.processor().getPadManager();
    EXPECT_EQ(pads.padParameters(3).getPadName(), "Snare Up");
    auto& undo = rig.processor().getEditHistory().getUndoManager();
    // The newest undo step must be the rename itself, because the undo below takes back whatever
    // is on top.
    EXPECT_EQ(undo.getUndoDescription(), "Rename Pad");
    undo.undo();
    // Checks that the new name is gone, without fixing which name returns.
    EXPECT_NE(pads.padParameters(3).getPadName(), "Snare Up") << "one step takes it back";
}
