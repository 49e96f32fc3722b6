/*
 * Tests the pad grid at two depths: over a pad manager with a trigger that logs "+pad" for a press
 * and "-pad" for a release, and on a stage with a real engine whose voices are counted after
 * rendering. The grid shows eight positions, and the active bank decides which absolute pad each
 * one stands for, so several tests switch banks between a press and its release. A switch reaches
 * the grid through queued messages, which have to be delivered before the grid is used again.
 */
#include "engine/IPadPressModes.h"
#include "engine/PadPressRule.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/ComponentSnapshot.h"
#include "support/EngineTestRig.h"
#include "ui/FaceTestSupport.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/pads/PadGridComponent.h"
#include "ui/pads/PadsTestSupport.h"

#include <gtest/gtest.h>

using ovra::test::deliverQueuedMessages;

namespace
{
// The face's modes as a test sets them: each step a function, none of them taking a press.
struct ScriptedPressModes final : ovra::IPadPressModes
{
    std::function<bool(int)> erase;
    std::function<void(int)> eraseUp;
    std::function<bool(int)> pick;
    std::function<bool(int)> repeat;
    std::function<void(int)> repeatUp;
    std::function<void(int)> prompt;

    bool learnPress(int) override { return false; }
    // Setting the function is what turns the mode on. erasePress() calls it unchecked, and an
    // empty std::function throws, so erasing() has to be asked first.
    bool erasing() const override { return static_cast<bool>(erase); }
    bool erasePress(int pad) override { return erase(pad); }
    void eraseRelease(int pad) override
    {
        if (eraseUp)
            eraseUp(pad);
    }
    void answerPrompt(int pad) override
    {
        if (prompt)
            prompt(pad);
    }
    bool panelPick(int pad) override { return pick && pick(pad); }
    // Repeat follows the same rule as erase: repeatPress() may be called only while this returns
    // true.
    bool repeatArmed() const override { return static_cast<bool>(repeat); }
    bool repeatPress(int pad, float) override { return repeat(pad); }
    void repeatRelease(int pad) override
    {
        if (repeatUp)
            repeatUp(pad);
    }
    bool panelPickHeld() const override { return false; }
};

// A grid over a real pad manager that records what it sends to the engine.
struct GridLogic : ::testing::Test
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    ovra::test::RecordingPadTrigger trigger;
    ovra::ui::PadGridComponent grid{pads, nullptr, trigger};

    void switchBank(int bank)
    {
        pads.setActiveBank(bank);
        deliverQueuedMessages();
    }
};
} // namespace

TEST_F(GridLogic, ReleasesGoToThePadThePressSounded)
{
    // The press sounds pad 3. After the switch position 3 stands for pad 8 + 3 = 11, yet the
    // release must still go to 3, or a held pad would never be let go.
    grid.onPadPressed(3, 1.0f);
    switchBank(1);
    EXPECT_EQ(grid.pad(3)->absolutePad(), 11);
    grid.onPadReleased(3);
    EXPECT_EQ(trigger.log, (std::vector<juce::String>{"+3", "-3"}));

    trigger.log.clear();
    switchBank(0);
    grid.onPadPressed(3, 1.0f);
    switchBank(1);
    // A second press on the same position replaces the remembered pad. The first release therefore
    // goes to 11, and the second finds nothing remembered and sends nothing, so pad 3 gets no
    // release.
    grid.onPadPressed(3, 1.0f);
    grid.onPadReleased(3);
    grid.onPadReleased(3);
    EXPECT_EQ(trigger.log, (std::vector<juce::String>{"+3", "+11", "-11"}));
    EXPECT_EQ(pads.getSelectedPad(), 11);
}

TEST_F(GridLogic, HooksClaimPressesAndAClaimedPressReleasesNothing)
{
    ScriptedPressModes modes;
    ovra::PadPressRule rule{modes};
    grid.setPressRule(&rule);
    std::vector<juce::String> hooks;
    bool erasing = true;
    // The hook stays set for the whole test, so erase mode stays on; the flag alone decides
    // whether a press is claimed.
    modes.erase = [&](int position)
    {
        hooks.push_back("erase " + juce::String(position));
        return erasing;
    };
    modes.eraseUp = [&](int position) { hooks.push_back("erase up " + juce::String(position)); };
    pads.setSelectedPad(0);
    grid.onPadPressed(2, 1.0f);
    grid.onPadReleased(2);
    EXPECT_TRUE(trigger.log.empty()) << "a claimed press neither sounds nor releases a pad";
    EXPECT_EQ(pads.getSelectedPad(), 0);
    EXPECT_EQ(hooks, (std::vector<juce::String>{"erase 2", "erase up 2"}));

    // Note repeat: the press selects and remembers its pad; the release goes to it after the
    // repeat release hook.
    erasing = false;
    // With the flag now false the erase hook declines, and the press goes on to the repeat hook.
    bool repeatReleased = false;
    modes.repeat = [](int) { return true; };
    modes.repeatUp = [&](int) { repeatReleased = true; };
    grid.onPadPressed(5, 1.0f);
    EXPECT_TRUE(trigger.log.empty());
    EXPECT_EQ(pads.getSelectedPad(), 5);
    grid.onPadReleased(5);
    EXPECT_TRUE(repeatReleased);
    EXPECT_EQ(trigger.log, (std::vector<juce::String>{"-5"}));

    // A pick prompt that does not claim: the press answers it and sounds the pad.
    trigger.log.clear();
    // Clearing the function disarms repeat, so this press can reach the pick hook and then the
    // trigger.
    modes.repeat = nullptr;
    modes.pick = [](int) { return false; };
    grid.onPadPressed(1, 1.0f);
    EXPECT_EQ(trigger.log, (std::vector<juce::String>{"+1"}));
}

TEST_F(GridLogic, ComputerKeysShowThePressAndOutsidePositionsAreIgnored)
{
    grid.pressPadFromKey(4, 1.0f);
    EXPECT_TRUE(grid.pad(4)->isPressed());
    grid.releasePadFromKey(4);
    EXPECT_FALSE(grid.pad(4)->isPressed());
    // Positions run from 0 to 7, so 8, -1 and 9 must add nothing to the log.
    grid.pressPadFromKey(8, 1.0f);
    grid.pressPadFromKey(-1, 1.0f);
    grid.releasePadFromKey(9);
    EXPECT_EQ(trigger.log, (std::vector<juce::String>{"+4", "-4"}));
}

TEST_F(GridLogic, PadsArePlacedInOneRowOrTwo)
{
    grid.setSize(8 * 80 + 32, 120);
    grid.mPadSize = 72.0f;
    grid.resized();
    // Each column is 80 wide, and a 72 pad centred in it leaves (80 - 72) / 2 = 4 on either side;
    // the last pad starts at 7 * 80 + 4 = 564.
    EXPECT_EQ(grid.pad(0)->getBounds(), juce::Rectangle<int>(4, 14, 72, 72));
    EXPECT_EQ(grid.pad(7)->getBounds(), juce::Rectangle<int>(7 * 80 + 4, 14, 72, 72));

    // With four columns in 400 pixels each is 100 wide, which leaves 14 beside a pad. Pad 5 is
    // column 1 of the second row, which starts one pad and one gap lower, at 14 + 72 + 10 = 96.
    grid.mColumns = 4;
    grid.mRowGap = 10.0f;
    grid.setSize(400, 200);
    grid.resized();
    EXPECT_EQ(grid.pad(1)->getBounds(), juce::Rectangle<int>(14 + 100, 14, 72, 72));
    EXPECT_EQ(grid.pad(5)->getBounds(), juce::Rectangle<int>(14 + 100, 14 + 72 + 10, 72, 72));

    grid.mColumns = 8;
    grid.setSize(30, 120);
    grid.resized();
    // A grid this narrow has no width to share out. The result is that of columns 0 wide: 3 * 0 +
    // (0 - 72) / 2 = -36, so the pad keeps its size and hangs over the left edge.
    EXPECT_EQ(grid.pad(3)->getX(), -36);
}

// The eight pads of a row show their face at one size: the picture is resampled once at each
// scale for all of them, and a scale shown before resamples nothing.
TEST_F(GridLogic, PadsOfOneSizeResampleTheirFaceOnceAtEachScale)
{
    const ovra::test::LoadedFaceAssets assets;
    grid.setSize(8 * 80 + 32, 120);
    grid.mPadSize = 72.0f;
    grid.resized();
    // The image cache is static, so pictures scaled by earlier tests in the same process could
    // hide a resample. The count is read after clearing, and the checks compare against it rather
    // than against zero.
    ovra::ui::SharedScaledImages::clear();
    const int resamples = ovra::ui::SharedScaledImages::resampleCount();
    grid.createComponentSnapshot(grid.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(ovra::ui::SharedScaledImages::resampleCount(), resamples + 1);
    grid.createComponentSnapshot(grid.getLocalBounds(), true, 2.0f);
    EXPECT_EQ(ovra::ui::SharedScaledImages::resampleCount(), resamples + 2);
    grid.createComponentSnapshot(grid.getLocalBounds(), true, 1.0f);
    grid.createComponentSnapshot(grid.getLocalBounds(), true, 2.0f);
    EXPECT_EQ(ovra::ui::SharedScaledImages::resampleCount(), resamples + 2) << "scales shown before";
}

TEST_F(GridLogic, TheActiveBanksPadsFollowSwitchesAndRebuilds)
{
    switchBank(1);
    // Position 1 of bank 1 is pad 9, labelled B2 while it has no sample. A sample's file name
    // without its extension replaces that label, and a pad name replaces both.
    EXPECT_EQ(grid.pad(1)->getComponentID(), "pad_1_1");
    EXPECT_EQ(grid.pad(1)->label(), "B2");
    grid.pad(1)->setSize(72, 72);
    pads.padParameters(9).resetSampleInfo("file:///sounds/snare.wav");
    EXPECT_EQ(grid.pad(1)->label(), "snare");
    pads.padParameters(9).setPadName("Snare");
    EXPECT_EQ(grid.pad(1)->label(), "Snare");
    // From here until banksRebuilt() the pads hold no parameters, so none of them can point at an
    // object that a rebuild replaces. The second call names the bank to bind again.
    grid.banksWillRebuild();
    EXPECT_EQ(grid.pad(1)->padParameters(), nullptr);
    grid.banksRebuilt(1);
    EXPECT_EQ(grid.pad(1)->padParameters(), &pads.padParameters(9));
}

//==============================================================================
namespace
{
// A grid of the real engine's pads, on screen, polling the engine's activity counters.
struct GridOnEngine : ovra::test::EngineTestRig
{
    ovra::test::LoadedFaceAssets assets;
    ovra::test::FaceStage stage{8 * 80 + 32 + 40, 200};
    ovra::ui::PadGridComponent grid{pads, nullptr, engine};
    std::unique_ptr<ovra::test::UiDriver> driver;

    GridOnEngine()
    {
        // Sixteen sounds cover banks 0 and 1, so a press or release sent to the wrong bank's pad
        // shows up in the voice counts.
        giveConstantSounds(16);
        for (int pad = 0; pad < 16; ++pad)
            pads.padParameters(pad).setTriggerMode(1); // gate
        stage.addAndMakeVisible(grid);
        grid.setBounds(20, 20, 8 * 80 + 32, 120);
        grid.mPadSize = 72.0f;
        grid.resized();
        driver = std::make_unique<ovra::test::UiDriver>(stage);
        grid.setActivitySource(&engine);
    }

    juce::Point<int> centreOf(int position) { return driver->centreOf(*grid.pad(position)); }
    void renderBlocks(int count)
    {
        for (int i = 0; i < count; ++i)
            render();
    }
    void switchBank(int bank)
    {
        pads.setActiveBank(bank);
        deliverQueuedMessages();
    }
    // Queues a note for the engine without going through the grid, and renders one block so that
    // the engine takes it.
    void midiNote(int pad, bool on)
    {
        intents.pending.push_back({0, pad, 1.0f, on, -1});
        render();
    }
};
} // namespace

TEST_F(GridOnEngine, AGatePadPressedOnOneBankStopsWhenReleasedOnAnother)
{
    driver->press(centreOf(3));
    renderBlocks(2);
    EXPECT_GT(activeVoicesOf(3), 0);
    switchBank(1);
    driver->release(centreOf(3));
    // The blocks after a release give the voice time to end before it is counted.
    renderBlocks(40);
    EXPECT_EQ(activeVoicesOf(3), 0);
    EXPECT_EQ(activeVoicesOf(11), 0);
}

TEST_F(GridOnEngine, ASecondPressAfterASwitchTakesTheRelease)
{
    grid.pressPadFromKey(3, 1.0f);
    renderBlocks(2);
    switchBank(1);
    grid.pressPadFromKey(3, 1.0f);
    renderBlocks(2);
    grid.releasePadFromKey(3);
    renderBlocks(40);
    EXPECT_EQ(activeVoicesOf(11), 0);
    EXPECT_GT(activeVoicesOf(3), 0) << "pad 3 received no release";
}

TEST_F(GridOnEngine, AContextClickOnAGatePadThatMidiHoldsLeavesItSounding)
{
    midiNote(2, true);
    renderBlocks(2);
    ASSERT_GT(activeVoicesOf(2), 0);
    // Neither kind of context click may send a release, since that would end the gate note MIDI is
    // holding.
    driver->rightClick(centreOf(2));
    driver->ctrlClick(centreOf(2));
    renderBlocks(40);
    EXPECT_GT(activeVoicesOf(2), 0);
    juce::PopupMenu::dismissAllActiveMenus();
}

TEST_F(GridOnEngine, AMidiNoteLightsItsPadForNinetyMillisecondsAndSelectsIt)
{
    grid.stopTimer(); // the test drives the poll with its own clock
    pads.setSelectedPad(0);
    std::vector<int> followed;
    ScriptedPressModes modes;
    ovra::PadPressRule rule{modes};
    grid.setPressRule(&rule);
    modes.prompt = [&](int pad) { followed.push_back(pad); };

    // The note is already over at the first poll, so the grid has to learn of it from the engine's
    // count of starts, not from a key still held.
    midiNote(5, true);
    midiNote(5, false);
    juce::uint32 t = 1000;
    grid.pollPlayStates(t);
    EXPECT_TRUE(grid.pad(5)->isActiveLit());
    EXPECT_EQ(pads.getSelectedPad(), 5);
    EXPECT_EQ(followed, std::vector<int>{5});
    // Polls every 16 ms: the light goes out at the first poll 90 ms or more after the first.
    juce::uint32 litUntil = t;
    // The limit on t ends the loop if the light never goes out.
    while (grid.pad(5)->isActiveLit() && t < 2000)
    {
        t += 16;
        grid.pollPlayStates(t);
        if (grid.pad(5)->isActiveLit())
            litUntil = t;
    }
    // Five polls make 80 ms, short of 90, so the pad is still lit; the sixth, at 96 ms, turns it
    // off.
    EXPECT_EQ(t - 1000, 96u);
    EXPECT_EQ(litUntil - 1000, 80u);

    // A note on another bank's pad changes nothing on screen.
    midiNote(13, true);
    // Pad 13 is position 5 of bank 1, the same place as pad 5 on screen, so matching by position
    // alone would light the wrong pad.
    grid.pollPlayStates(t + 16);
    EXPECT_EQ(pads.getSelectedPad(), 5);
    EXPECT_EQ(followed, std::vector<int>{5});
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(grid.pad(i)->isActiveLit());
    midiNote(13, false);
}

TEST_F(GridOnEngine, HidingAnAncestorStopsThePoll)
{
    EXPECT_TRUE(grid.isPolling());
    stage.setVisible(false);
    EXPECT_FALSE(grid.isPolling());
    // This note starts and ends while nothing polls. Once shown again the grid must not take the
    // missed start for a new one.
    midiNote(1, true);
    midiNote(1, false);
    stage.setVisible(true);
    EXPECT_TRUE(grid.isPolling());
    grid.pollPlayStates(juce::Time::getMillisecondCounter());
    EXPECT_FALSE(grid.pad(1)->isActiveLit()) << "a start made while hidden does not light the pad";
}

TEST_F(GridOnEngine, TheGridShowsPositionNumbersUnderThePads)
{
    stage.settle();
    const auto image = ovra::test::ComponentSnapshot::renderAndWrite(stage, "pad_grid_bank_a");
    // The numbers are printed below each pad in the plate's legend ink, darker than this ground.
    const auto below = juce::Rectangle<int>(20 + 4, 20 + 14 + 72 + 6, 72, 16);
    // The strip starts at y = 20 + 14 + 72 + 6 = 112, 6 pixels below the first pad, so the pad's
    // own picture cannot supply the differing pixels.
    EXPECT_GT(ovra::test::ComponentSnapshot::countDiffering(image, below, juce::Colour(0xFF202020), 8), 5);
}
