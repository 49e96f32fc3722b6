// The editor's actions as control targets: 23 addresses of the scope "app" registered while it is
// shown and only once, triggers that fire on a press and not on its release, the hotspots over
// the drawn buttons, and the make-up gain hidden while the input stage is off.
#include "ui/waveform/WaveformEditorRig.h"

#include "controls/ControlRegistry.h"
#include "controls/assign/MidiAssignController.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
using Action = ui::waveform::WaveformEditorComponent::AssignAction;

// Wires an editor to the registry and the assign controller of the same processor, so a target the
// editor registers can be found and fired as a control would do it. The editor is not shown yet,
// which lets a test look at the registry before that.
struct AssignTargets : ::testing::Test
{
    WaveformEditorRig rig;
    ControlRegistry& registry() { return rig.pads.processor.getControlRegistry(); }
    MidiAssignController& assign() { return rig.pads.processor.getMidiAssignController(); }

    AssignTargets()
    {
        rig.editor.services.controlRegistry = &registry();
        rig.editor.setMidiAssignController(&assign());
    }

    // The result is nullptr while the editor has not registered the id, and the tests use that as
    // the sign of a missing target.
    const ControlDescriptor* descriptorOf(const char* id)
    {
        return registry().find(ControlAddress::stable("app", id));
    }

    // Sends a value to a target, 1 for a press and 0 for a release. A fatal assertion leaves only
    // this helper, so after an unknown id the calling test goes on.
    void press(const char* id, float value = 1.0f)
    {
        const auto* descriptor = descriptorOf(id);
        ASSERT_NE(descriptor, nullptr) << id;
        // The setter is copied first, so the call does not depend on the descriptor staying in
        // place while the action runs.
        const auto setter = descriptor->setter;
        setter(value);
    }
};

const char* const ids[] = {"wfmPlayStop",  "wfmLoop",         "wfmSnap",        "wfmMakeup",   "wfmReverse",
                           "wfmNormalize", "wfmTrim",         "wfmTrimSilence", "wfmAutoChop", "wfmGridChop",
                           "wfmAddRegion", "wfmDeleteRegion", "wfmZoomIn",      "wfmZoomOut",  "wfmFit",
                           "wfmUndo",      "wfmRedo",         "wfmInputGain",   "wfmMove",     "wfmCut",
                           "wfmCopy",      "wfmPaste",        "wfmSetLoop"};
} // namespace

TEST_F(AssignTargets, TheShownEditorRegistersItsTwentyThreeAddressesOnce)
{
    for (const auto* id : ids)
        EXPECT_EQ(descriptorOf(id), nullptr) << "nothing while hidden: " << id;
    rig.loadBusy(0, 3000);
    rig.show(0);
    // The second call must change nothing: the count below stays at 23 instead of growing with
    // each refresh.
    rig.editor.refreshAssignHotspots();
    rig.editor.refreshAssignHotspots();
    EXPECT_EQ(rig.editor.assignRegistration().addresses().size(), 23u);
    for (const auto* id : ids)
    {
        const auto* descriptor = descriptorOf(id);
        ASSERT_NE(descriptor, nullptr) << id;
        EXPECT_EQ(descriptor->address.scope, "app");
        EXPECT_EQ(descriptor->getter(), 0.0f) << id;
    }
    // The labels and the one continuous target.
    EXPECT_EQ(descriptorOf("wfmPlayStop")->label, "Play/Stop");
    EXPECT_EQ(descriptorOf("wfmSnap")->label, "Zero-Cross Snap");
    EXPECT_EQ(descriptorOf("wfmDeleteRegion")->label, "Delete Region");
    EXPECT_EQ(descriptorOf("wfmLoop")->kind, ControlKind::trigger);
    // The loop above has ended the test if an id was missing, so the lookups from here on are used
    // without a check.
    const auto* gain = descriptorOf("wfmInputGain");
    EXPECT_EQ(gain->label, "SP Input Gain");
    EXPECT_EQ(gain->kind, ControlKind::continuous);
    EXPECT_EQ(gain->min, 0.0f);
    EXPECT_EQ(gain->max, 40.0f);
    EXPECT_EQ(gain->unit, "dB");

    // 22 hotspots over the drawn buttons, built once however often the controller is set.
    rig.editor.setMidiAssignController(&assign());
    // This has to be fatal, because the lines below index the list up to 17. There is one hotspot
    // fewer than there are addresses.
    ASSERT_EQ(rig.editor.assignHotspots().hotspots().size(), 22u);
    const auto& spots = rig.editor.assignHotspots().hotspots();
    EXPECT_EQ(spots[0].address.id, "wfmPlayStop");
    // The hotspot must cover exactly the rectangle the editor draws its button in.
    EXPECT_EQ(spots[0].hitBounds(), rig.editor.mControls.play);
    EXPECT_EQ(spots[17].address.id, "wfmMove");
    EXPECT_EQ(spots[17].hitBounds(), rig.editor.mControls.move);

    // Closed, the editor's targets go.
    rig.editor.closeEditor();
    for (const auto* id : ids)
        EXPECT_EQ(descriptorOf(id), nullptr) << id;
}

TEST_F(AssignTargets, TriggersFireOnAPressAndNotOnItsRelease)
{
    rig.loadBusy(0, 10000);
    rig.show(0);
    // A value of 0 is a release and leaves the loop off, while 0.5 already counts as a press. The
    // toggle's state is read from the editor, since the target's getter stays at 0.
    press("wfmLoop", 0.0f);
    EXPECT_FALSE(rig.editor.isLoopPlayback());
    press("wfmLoop", 0.5f);
    EXPECT_TRUE(rig.editor.isLoopPlayback());
    EXPECT_EQ(descriptorOf("wfmLoop")->getter(), 0.0f) << "a trigger reads 0 whatever its toggle";

    press("wfmZoomIn");
    // One step keeps four fifths of the view around its middle: of 10000 samples 1000 go on each
    // side. Zooming out from these 8000 leads back to the full 10000.
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{10000, 1000, 9000}));
    press("wfmZoomOut");
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{10000, 0, 10000}));
    // Fit needs a zoomed view to start from, otherwise its result could not be told from doing
    // nothing.
    press("wfmZoomIn");
    press("wfmFit");
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{10000, 0, 10000}));

    // The setting is read first, so the test holds whichever way it starts. The editor and the pad
    // manager must agree after the toggle.
    const bool snap = rig.editor.isZeroCrossingSnap();
    press("wfmSnap");
    EXPECT_NE(rig.editor.isZeroCrossingSnap(), snap);
    EXPECT_EQ(rig.pads.processor.getPadManager().isZeroCrossingSnapEnabled(),
              rig.editor.isZeroCrossingSnap());

    // Guarded actions do nothing while their condition fails, and act once it holds.
    press("wfmCut");
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 10000);
    // Both ends belong to the range, so 1000..1999 is 1000 samples, the number the status shows
    // and the cut takes away.
    rig.setPlayRange(0, 1000, 1999);
    press("wfmCopy");
    EXPECT_EQ(rig.editor.statusText(), "Copied 1000 samples");
    // The range would now allow a cut, so an unchanged length shows that it is the release that
    // does nothing.
    press("wfmCut", 0.0f);
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 10000);
    press("wfmCut");
    // The length is checked only after the queued messages have run, for the cut as for its undo.
    deliverQueuedMessages();
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 9000);
    press("wfmUndo");
    deliverQueuedMessages();
    EXPECT_EQ(rig.soundOf(0)->getNumSamples(), 10000);
    press("wfmAddRegion");
    EXPECT_EQ(rig.pad(0).regionCount(), 1);
    press("wfmDeleteRegion");
    EXPECT_EQ(rig.pad(0).regionCount(), 0);
    press("wfmSetLoop");
    EXPECT_TRUE(rig.editor.isSetLoopMode());

    // On a zoom of a sample of 10 samples, the view stays the whole sample.
    rig.loadBusy(1, 10);
    rig.show(1);
    press("wfmZoomIn");
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{10, 0, 10}));
    press("wfmZoomOut");
    EXPECT_EQ(rig.editor.view(), (ui::waveform::ViewRange{10, 0, 10}));
}

TEST_F(AssignTargets, WithTheInputStageOffTheMakeUpHotspotIsHidden)
{
    bool stage = true;
    // The flag is captured by reference, so assigning to it later changes what the editor reads
    // without setting the service again.
    rig.editor.services.isInputStageEnabled = [&stage] { return stage; };
    rig.loadBusy(0, 3000);
    rig.show(0);
    const auto& spots = rig.editor.assignHotspots().hotspots();
    const auto makeup =
        std::find_if(spots.begin(), spots.end(), [](const auto& h) { return h.address.id == "wfmMakeup"; });
    ASSERT_NE(makeup, spots.end());
    // isVisible is a callable that can be empty, so it is checked before the call in the next
    // line.
    ASSERT_TRUE(makeup->isVisible);
    EXPECT_TRUE(makeup->isVisible());
    // No refresh follows: the hotspot asks for the state at each call instead of keeping the one
    // it was built with.
    stage = false;
    EXPECT_FALSE(makeup->isVisible());
    const bool before = rig.pads.processor.getPadManager().isMakeupGainEnabled();
    // The target is still registered while its hotspot is hidden, since press fails on a missing
    // id. It is the action itself that does nothing.
    press("wfmMakeup");
    EXPECT_EQ(rig.pads.processor.getPadManager().isMakeupGainEnabled(), before);
}
} // namespace ovra::test
