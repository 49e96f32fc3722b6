// The effects rack on the main view: reached from the launcher and closed with Escape, opened by
// the desk on a slot, and opened on the new slot when a hosted effect is dropped on a pad, whose
// editor button then opens the plug-in's window.
#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "hosting/HostedEffect.h"
#include "hosting/PluginSettings.h"
#include "model/EditHistory.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/PluginFixtures.h"
#include "ui/effects/HostedEditorWindowManager.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/face/EditorLauncherComponent.h"
#include "ui/mainview/FaceBottomComponent.h"
#include "ui/mainview/FaceplateComponent.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/pads/PadComponent.h"
#include "ui/pads/PadGridComponent.h"

#include <gtest/gtest.h>

using ovra::EffectChainTarget;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

TEST(EffectsRackWiring, TheLauncherOpensTheRackAndEscapeReturnsToTheFace)
{
    ovra::test::MainViewRig rig;
    auto& view = *rig.view;
    view.setVisible(true);
    UiDriver driver(view);
    auto& launcher = view.launcher();
    const auto cell = launcher.cellRect(ovra::ui::ViewId::effectsRack);
    driver.click(view.getLocalPoint(&launcher, cell.getCentre()));
    ASSERT_TRUE(
        rig.waitFor([&] { return view.effectsRack() != nullptr && view.effectsRack()->isVisible(); }));
    auto* rack = view.effectsRack();
    EXPECT_TRUE(view.isFullScreenViewShowing());
    EXPECT_EQ(rack->mTargetKind, EffectChainTarget::Master);
    ComponentSnapshot::renderAndWrite(view, "main-view-effects-rack");
    // Keys that reach the view after the rack lost the focus (a menu, the window) are the rack's.
    view.grabKeyboardFocus();
    EXPECT_FALSE(view.passKeyToOpenDialog(juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(rack->hasKeyboardFocus(true));
    EXPECT_TRUE(driver.key(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(rack->isVisible());
    EXPECT_FALSE(view.isFullScreenViewShowing());
    EXPECT_TRUE(view.machineArea().isVisible());
    EXPECT_TRUE(view.hasKeyboardFocus(true)) << "the keys come back to the machine";
}

TEST(EffectsRackWiring, TheDeskOpensTheRackOnASlotThatHoldsAnEffect)
{
    ovra::test::MainViewRig rig;
    auto& view = *rig.view;
    auto& effects = rig.rig.processor().getEffectsController();
    ASSERT_NE(effects.addEffect(EffectChainTarget::Group, 3, ovra::EffectType::chorus, 2), 0);
    view.openEffectsRack(EffectChainTarget::Group, 3, 2);
    auto* rack = view.effectsRack();
    EXPECT_TRUE(rack->isVisible());
    EXPECT_EQ(rack->mTargetKind, EffectChainTarget::Group);
    EXPECT_EQ(rack->mTargetIndex, 3);
    EXPECT_EQ(rack->mSelectedSlot, 2);
    view.openEffectsRack(EffectChainTarget::Group, 3, 5); // an empty slot selects nothing
    EXPECT_EQ(rack->mSelectedSlot, -1);
}

TEST(EffectsRackWiring, AHostedEffectDroppedOnAPadOpensTheRackOnItsSlot)
{
    ovra::test::MainViewRig rig;
    auto& processor = rig.rig.processor();
    const auto effect = ovra::test::describeSafeFixture(ovra::test::editorEffectFixture());
    processor.getPluginSettings().knownPlugins().addType(effect);
    processor.prepareToPlay(48000.0, 512);
    auto& view = *rig.view;
    view.setVisible(true);

    auto* pad = view.faceplate().bottom().padGrid().pad(0);
    ASSERT_NE(pad, nullptr);
    pad->itemDropped({juce::var("hostedEffectPlugin:" + effect.createIdentifierString()), &view, {10, 10}});
    auto* rack = view.effectsRack();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return rack->isVisible(); }, 60.0));
    EXPECT_EQ(rack->mTargetKind, EffectChainTarget::Pad);
    EXPECT_EQ(rack->mTargetIndex, 0);
    EXPECT_EQ(rack->mSelectedSlot, 0);
    EXPECT_EQ(rack->flashSlot(), 0);
    EXPECT_EQ(rack->slotEffectType(0), ovra::hostedPluginEffectType);
    EXPECT_TRUE(rack->row(0).hostedFaceplate->isVisible());

    // Its editor button's report opens the plug-in's window once the plug-in has loaded.
    const auto hosted = [&]
    {
        return dynamic_cast<ovra::HostedEffect*>(
            processor.getEffectsController().findRunningEffect(EffectChainTarget::Pad, 0, rack->slotInstanceId(0)));
    };
    ASSERT_TRUE(rig.waitFor([&] { return hosted() != nullptr && hosted()->isLoaded(); }));
    rack->row(0).hostedFaceplate->getOwner()->openEditor();
    EXPECT_TRUE(rig.waitFor([&] { return view.hostedEditorWindows().openWindowCount() == 1; }));
    processor.releaseResources();
}

// The chain the rack showed last is the project's, and keeping it is no edit: a new view over the
// same processor (the host closed and opened the editor) and a processor the host's state was
// restored into (a session reopened) open the rack on it, not on the master.
TEST(EffectsRackWiring, TheRackComesBackOnTheChainItShowedLast)
{
    const struct
    {
        EffectChainTarget kind;
        int index;
    } cases[] = {{EffectChainTarget::Pad, 5}, {EffectChainTarget::Group, 3}, {EffectChainTarget::Master, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ovra::test::MainViewRig rig(juce::AudioProcessor::wrapperType_VST3);
        auto& processor = rig.rig.processor();
        if (c.kind != EffectChainTarget::Master)
            rig.view->openEffectsRack(EffectChainTarget::Group, 7, -1);
        rig.view->openEffectsRack(c.kind, c.index, -1);
        EXPECT_FALSE(processor.getProjectDocument().isDirty()) << "showing a chain is no edit";

        const auto reopened = [&](ovra::ui::mainview::MachineView& view)
        {
            view.setSize(1317, 839);
            view.openView(ovra::ui::ViewId::effectsRack);
            ASSERT_NE(view.effectsRack(), nullptr);
            EXPECT_TRUE(view.effectsRack()->isVisible());
            EXPECT_EQ(view.effectsRack()->mTargetKind, c.kind);
            if (c.kind != EffectChainTarget::Master)
            {
                EXPECT_EQ(view.effectsRack()->mTargetIndex, c.index);
            }
        };
        rig.view.reset();
        {
            ovra::ui::mainview::MachineView again(processor, rig.rig.folder.path().getChildFile("textures"));
            reopened(again);
        }

        juce::MemoryBlock state;
        processor.getStateInformation(state);
        ovra::test::MainViewRig session(juce::AudioProcessor::wrapperType_VST3);
        session.rig.processor().setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        ASSERT_TRUE(session.waitFor([&] { return !session.document().isLoading(); }));
        ovra::test::deliverQueuedMessages();
        reopened(*session.view);
    }
}
