#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"
#include "ui/kit/DragDescriptor.h"
#include "ui/kit/ShortcutHints.h"
#include "ui/pads/PadComponent.h"
#include "ui/pads/PadsTestSupport.h"

#include <gtest/gtest.h>

using ovra::test::ComponentSnapshot;
using ovra::test::deliverQueuedMessages;

namespace
{
// One 72 px pad at the centre of a square window.
struct PadOnStage : ::testing::Test
{
    ovra::test::LoadedFaceAssets assets;
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::test::FaceStage stage{400, 400};
    ovra::test::FingerPad pad{pads.padParameters(0, 2), 2, 0, nullptr, &pads};
    std::unique_ptr<ovra::test::UiDriver> driver;

    PadOnStage()
    {
        stage.addAndMakeVisible(pad);
        pad.setBounds(164, 164, 72, 72);
        driver = std::make_unique<ovra::test::UiDriver>(stage);
        stage.settle();
    }
    juce::Image snap(const juce::String& name) { return ComponentSnapshot::renderAndWrite(stage, name); }
    juce::Colour at(const juce::Image& image, int x, int y)
    {
        return ComponentSnapshot::colourAt(image, {x, y});
    }
};

float brightness(juce::Colour c)
{
    return c.getPerceivedBrightness();
}
} // namespace

TEST_F(PadOnStage, TheShadowFallsRightAndSlightlyDownAndGoesWhileLit)
{
    const auto idle = snap("pad_idle");
    const auto ground = juce::Colour(0xFF202020);
    // Offset (5, 1), blur 6: dark just right of the pad, untouched far left of it.
    EXPECT_LT(brightness(at(idle, 236 + 4, 200)), brightness(ground) - 0.02f);
    EXPECT_TRUE(ovra::test::closeColour(at(idle, 164 - 6, 200), ground, 3));
    EXPECT_LT(brightness(at(idle, 200, 236 + 2)), brightness(ground) - 0.01f);
    EXPECT_TRUE(ovra::test::closeColour(at(idle, 200, 164 - 8), ground, 3));

    pad.setActiveLit(true);
    stage.settle();
    const auto lit = snap("pad_lit");
    EXPECT_TRUE(ovra::test::closeColour(at(lit, 236 + 4, 200), ground, 3)) << "no shadow while lit";
    EXPECT_LT(brightness(at(lit, 200, 180)), brightness(at(idle, 200, 180)));
}

TEST_F(PadOnStage, MutedRejectInstrumentAndLabelsShow)
{
    EXPECT_EQ(pad.label(), "A3");
    const auto plain = snap("pad_plain");

    pad.mMuted = true;
    pad.repaint();
    stage.settle();
    const auto muted = snap("pad_muted");
    // 0x99000000 over the face: 40 % of its light remains.
    const auto face = at(plain, 170, 230);
    const auto dimmed = at(muted, 170, 230);
    EXPECT_NEAR(dimmed.getRed(), face.getRed() * 0.4f, 3.0f);
    pad.mMuted = false;

    pad.flashReject(280);
    const auto rejected = snap("pad_reject");
    EXPECT_GT(at(rejected, 170, 230).getRed(), at(rejected, 170, 230).getGreen() + 20);
    EXPECT_TRUE(ovra::test::closeColour(at(rejected, 165, 200), juce::Colour(0xFFE74C3C), 40));
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !pad.isRejectOn(); }, ovra::test::uiWaitLimitMs)) << "the flash ends by itself";

    auto padTree = pads.padParameters(2).getTree();
    padTree.getOrCreateChildWithName(ovra::ids::padInstrument, nullptr);
    EXPECT_TRUE(pad.hasInstrument());
    EXPECT_EQ(pad.label(), "Instrument");
    stage.settle();
    const auto instrument = snap("pad_instrument");
    // The "INST" badge in 0xD92796DD at the top left.
    EXPECT_GT(at(instrument, 165 + 4, 165 + 4).getBlue(), 150);
}

TEST_F(PadOnStage, RejectFlashesRestartAndKeyHintsShowOnHover)
{
    // A short flash, then a long one: the short one's end, had it stayed, would have come before a
    // timer of its length started after the second flash.
    pad.flashReject(100);
    pad.flashReject(2000);
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(100));
    EXPECT_TRUE(pad.isRejectOn()) << "the second flash keeps the pad red";
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !pad.isRejectOn(); }, ovra::test::uiWaitLimitMs));

    ovra::ui::shortcutHintsEnabled = true;
    pad.mKeyHint.key = 2;
    driver->move({200, 200});
    EXPECT_TRUE(pad.mKeyHint.visible);
    EXPECT_EQ(pad.mKeyHint.text, "C");
    stage.settle();
    snap("pad_key_hint");
    driver->move({20, 20});
    EXPECT_FALSE(pad.mKeyHint.visible);
    ovra::ui::shortcutHintsEnabled = false;
}

TEST_F(PadOnStage, ContextClicksSelectAndAskForTheMenuWithoutAPress)
{
    int presses = 0;
    int releases = 0;
    std::vector<int> menus;
    pad.onPress = [&](int, float) { ++presses; };
    pad.onRelease = [&](int) { ++releases; };
    pad.onContextMenuRequest = [&](int p) { menus.push_back(p); };
    pads.setSelectedPad(7);
    driver->rightClick({200, 200});
    EXPECT_EQ(menus, std::vector<int>{2});
    EXPECT_EQ(pads.getSelectedPad(), 2);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(releases, 1) << "the mouse-up still reports a release";
    driver->ctrlClick({200, 200});
    EXPECT_EQ(menus, (std::vector<int>{2, 2}));
    EXPECT_EQ(presses, 0);
    juce::PopupMenu::dismissAllActiveMenus();
}

TEST_F(PadOnStage, ATouchHeldHalfASecondOpensTheMenuWhileThePadStaysPressed)
{
    std::vector<int> menus;
    pad.onContextMenuRequest = [&](int p) { menus.push_back(p); };
    const auto t0 = juce::Time::currentTimeMillis();
    ovra::test::pressFinger(stage, {200, 200}, t0);
    EXPECT_TRUE(pad.isPressed());
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !menus.empty(); }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(menus, std::vector<int>{2});
    EXPECT_TRUE(pad.isPressed());
    ovra::test::sendFinger(stage, {200, 200}, false, t0 + 650);
    EXPECT_FALSE(pad.isPressed());

    // Moving more than 10 px first cancels the long press.
    menus.clear();
    const auto t1 = juce::Time::currentTimeMillis();
    ovra::test::pressFinger(stage, {190, 200}, t1);
    ovra::test::sendFinger(stage, {202, 200}, true, t1 + 20);
    // A long press still armed would have fired before a timer of its length started now.
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(ovra::ui::PadComponent::longPressMs));
    EXPECT_TRUE(menus.empty());
    ovra::test::sendFinger(stage, {202, 200}, false, t1 + 700);
}

namespace
{
// Two pads of bank A side by side in a drag-and-drop container.
struct DraggingPads : ::testing::Test
{
    struct Stage : ovra::test::FaceStage, juce::DragAndDropContainer
    {
        Stage()
            : ovra::test::FaceStage(400, 200)
        {
        }
    };
    ovra::test::LoadedFaceAssets assets;
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    Stage stage;
    ovra::test::FingerPad first{pads.padParameters(0, 0), 0, 0, nullptr, &pads};
    ovra::test::FingerPad third{pads.padParameters(0, 2), 2, 0, nullptr, &pads};
    std::unique_ptr<ovra::test::UiDriver> driver;
    std::vector<std::pair<int, int>> transfers;

    DraggingPads()
    {
        stage.addAndMakeVisible(first);
        stage.addAndMakeVisible(third);
        first.setBounds(40, 60, 72, 72);
        third.setBounds(240, 60, 72, 72);
        for (auto* p : {&first, &third})
            p->mPadTransferHandler = [this](int from, int to) { transfers.emplace_back(from, to); };
        driver = std::make_unique<ovra::test::UiDriver>(stage);
    }
};
} // namespace

TEST_F(DraggingPads, APadDraggedOntoAnotherHandsItsContentOver)
{
    driver->press({76, 96});
    driver->dragTo({80, 96});
    EXPECT_FALSE(stage.isDragAndDropActive());
    driver->dragTo({83, 96});
    ASSERT_TRUE(stage.isDragAndDropActive());
    EXPECT_EQ(stage.getCurrentDragDescription().toString(), "machinePad:0");
    driver->dragTo({260, 96});
    driver->dragTo({276, 96});
    EXPECT_TRUE(third.isDragHovering());
    driver->release({276, 96});
    // The drop is handed on after a short delay.
    EXPECT_TRUE(ovra::test::waitUntil([&] { return !transfers.empty(); }, ovra::test::uiWaitLimitMs));
    EXPECT_EQ(transfers, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_FALSE(third.isDragHovering());

    // Onto itself: refused.
    driver->press({76, 96});
    driver->dragTo({90, 96});
    driver->dragTo({80, 100});
    EXPECT_FALSE(first.isDragHovering());
    driver->release({80, 100});
    // A drop taken would have been handed on before a timer of the delay started now.
    ASSERT_TRUE(ovra::test::waitForOwnTimerTicks(ovra::ui::PadComponent::dropDelayMs));
    EXPECT_EQ(transfers.size(), 1u);
}

TEST_F(DraggingPads, AQuickTouchSwipeNeverDrags)
{
    const auto t0 = juce::Time::currentTimeMillis();
    ovra::test::pressFinger(stage, {76, 96}, t0);
    ovra::test::sendFinger(stage, {82, 96}, true, t0 + 150);
    ovra::test::sendFinger(stage, {120, 96}, true, t0 + 300);
    EXPECT_FALSE(stage.isDragAndDropActive());
    ovra::test::sendFinger(stage, {120, 96}, false, t0 + 350);

    const auto t1 = juce::Time::currentTimeMillis();
    ovra::test::pressFinger(stage, {76, 96}, t1);
    ovra::test::sendFinger(stage, {82, 96}, true, t1 + 250);
    EXPECT_TRUE(stage.isDragAndDropActive());
    ovra::test::sendFinger(stage, {82, 96}, false, t1 + 300);
    ovra::test::deliverQueuedMessages();
}

TEST_F(DraggingPads, RefusedOrUnusableDropsFlashRed)
{
    int calls = 0;
    third.mLibrarySamplesDropHandler = [&](int, std::vector<int64_t>)
    {
        ++calls;
        return true;
    };
    const juce::DragAndDropTarget::SourceDetails unusable(juce::var("librarySample:x,,-"), &first, {10, 10});
    EXPECT_TRUE(third.isInterestedInDragSource(unusable));
    third.itemDropped(unusable);
    // A drop is handed on after a short delay and its flash lasts a moment from then: wait for
    // what is checked, as a loaded machine can run a fixed wait past either end.
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return third.isRejectOn(); }, 30.0));
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !third.isRejectOn(); }, 30.0));

    // A refused plug-in whose pad changed bank within the delay flashes nothing.
    int refusals = 0;
    third.mHostedEffectDropHandler = [&](int, juce::String)
    {
        ++refusals;
        return false;
    };
    third.itemDropped({juce::var("hostedEffectPlugin:x"), &first, {10, 10}});
    third.setPadParameters(pads.padParameters(1, 2), 1);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return refusals == 1; }, 30.0));
    EXPECT_FALSE(third.isRejectOn());

    // Texts of no kind or pads out of range are not taken.
    EXPECT_FALSE(third.isInterestedInDragSource({juce::var("machinePad:32"), &first, {}}));
    EXPECT_FALSE(third.isInterestedInDragSource({juce::var("somethingElse"), &first, {}}));
}
