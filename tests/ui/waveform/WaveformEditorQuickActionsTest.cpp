// The editor's one-click actions on the shown pad, its read-outs, the key menu and the bank menu
// of the export, with the faults a naive editor has: failures that say nothing, a controller
// that makes a sound per value, file values that are not numbers.
#include "ui/waveform/WaveformEditorRig.h"

#include "model/Identifiers.h"
#include "model/MultiModeSnapshot.h"
#include "ui/UiWaits.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
struct QuickActions : ::testing::Test
{
    WaveformEditorRig rig;
    IPadManager& manager() { return rig.pads.processor.getPadManager(); }

    void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            rig.editor.timerCallback();
    }

    // Puts bank B in Multi-Pitch with pad B1 as its source.
    void multiBankB()
    {
        auto& multi = *manager().bankMultiMode(1);
        multi.ensureMultiModeTree();
        MultiModeSnapshot snapshot;
        snapshot.mode = 1;
        multi.applySnapshot(snapshot);
    }

    // The controller's setter of an editor target, as the binding engine calls it.
    std::function<void(float)> setterOf(const char* id)
    {
        for (auto& descriptor : rig.editor.buildAssignDescriptors())
            if (descriptor.address.id == id)
                return descriptor.setter;
        ADD_FAILURE() << id;
        return [](float) {};
    }

    // Waits until a controller's input gain has rested and was applied (or not). The editor calls
    // it rested by its clock once inputGainRestMs passed after the controller's last value (all
    // given before this call), and the next tick applies it.
    void letTheGainRest()
    {
        const auto calledAt = juce::Time::getMillisecondCounterHiRes();
        ASSERT_TRUE(waitUntil(
            [calledAt]
            {
                return juce::Time::getMillisecondCounterHiRes() - calledAt >
                       ui::waveform::WaveformEditorComponent::Tuning::inputGainRestMs;
            }));
        tick(1);
        deliverQueuedMessages();
        EXPECT_FALSE(rig.editor.isInputGainPending());
    }
};
} // namespace

TEST_F(QuickActions, NormalizeSaysWhyItDidNothingAndTheMessageGoesAfter120Ticks)
{
    juce::AudioBuffer<float> silence(2, 3000);
    silence.clear();
    rig.placeSound(0, silence);
    rig.show(0);
    rig.editor.normalize();
    EXPECT_EQ(rig.editor.statusText(), "Silent - nothing to normalize");
    EXPECT_EQ(rig.stepCount(), 0);
    tick(119);
    EXPECT_EQ(rig.editor.statusText(), "Silent - nothing to normalize");
    tick(1);
    EXPECT_TRUE(rig.editor.statusText().isEmpty());

    juce::AudioBuffer<float> full(1, 3000);
    for (int i = 0; i < 3000; ++i)
        full.setSample(0, i, i % 2 == 0 ? 1.0f : -1.0f);
    rig.placeSound(1, full);
    rig.show(1);
    rig.editor.normalize();
    EXPECT_EQ(rig.editor.statusText(), "Already maximized");
    EXPECT_EQ(rig.editor.statusTicksLeft(), 120);
}

TEST_F(QuickActions, AnEditOfASoundThatIsGoneSaysItFailed)
{
    // The pad names a sound the cache does not hold (evicted, or a file that did not load).
    rig.pad(0).resetSampleInfo("file:///nowhere/kick.wav");
    rig.show(0);
    ASSERT_EQ(rig.editor.shownPad(), 0);
    ASSERT_TRUE(rig.editor.canEditSelectedPad());
    const struct
    {
        std::function<void()> edit;
        const char* text;
    } cases[] = {
        {[this] { rig.editor.normalize(); }, "Normalize failed"},
        {[this] { rig.editor.reverse(); }, "Reverse failed"},
        {[this]
         {
             rig.editor.inputGainKnob().setValue(12.0, juce::dontSendNotification);
             rig.editor.setInputGain();
         },
         "Input gain failed"},
    };
    for (const auto& c : cases)
    {
        rig.editor.timerCallback(); // nothing left over from the case before
        tick(120);
        ASSERT_TRUE(rig.editor.statusText().isEmpty());
        c.edit();
        EXPECT_EQ(rig.editor.statusText(), c.text);
        EXPECT_EQ(rig.editor.statusTicksLeft(), 120);
        EXPECT_EQ(rig.stepCount(), 0);
        EXPECT_EQ(rig.idOf(0), "file:///nowhere/kick.wav");
    }
}

TEST_F(QuickActions, AMultiModeBankKeepsTheSoundEditsSilentButTheTempoAndKeyWork)
{
    rig.loadBusy(8, 3000);
    multiBankB();
    rig.show(8);
    const auto id = rig.idOf(8);
    rig.editor.normalize();
    rig.editor.reverse();
    rig.editor.openTimeStretchDialog();
    rig.editor.openFinePitchDialog();
    EXPECT_EQ(rig.idOf(8), id);
    EXPECT_FALSE(rig.editor.timestretchDialog().isVisible());
    EXPECT_FALSE(rig.editor.finePitchDialog().isVisible());
    EXPECT_FALSE(rig.editor.canDeletePad());
    rig.editor.confirmDeletePad();
    EXPECT_FALSE(rig.editor.isConfirmationOpen());

    rig.editor.beginBpmEdit();
    EXPECT_TRUE(rig.editor.isBpmEditing());
    rig.editor.applyKeyMenuResult(19); // "A"
    EXPECT_EQ(rig.pad(8).getPadKey(), "A");
    EXPECT_TRUE(rig.pad(8).isPadKeyManual());
}

TEST_F(QuickActions, TheTempoFieldOpensOnTheStoredTempo)
{
    rig.loadBusy(0, 3000);
    rig.show(0);
    rig.editor.beginBpmEdit();
    EXPECT_TRUE(rig.editor.bpmEditor().isVisible());
    EXPECT_EQ(rig.editor.bpmEditor().getText(), "");
    EXPECT_EQ(rig.editor.bpmEditor().getBounds(), rig.editor.mControls.bpmReadout);
    rig.editor.commitBpmEdit();
    EXPECT_FALSE(rig.pad(0).hasPadBpm());

    rig.pad(0).setPadBpm(92.5);
    rig.editor.beginBpmEdit();
    EXPECT_EQ(rig.editor.bpmEditor().getText(), "92.5");
}

TEST_F(QuickActions, TheKeyMenuTicksTheKeySetsOneByHandAndResetsToTheDetectedOne)
{
    rig.editor.setAnalysisController(&rig.analysis);
    rig.loadSound(0, 1, 26040, [](int, int i) { return 0.5f * std::sin(0.0664f * static_cast<float>(i)); });
    rig.pad(0).setPadKey("Am");
    rig.pad(0).setPadKeyManual(true);
    rig.show(0);
    const auto menu = rig.editor.buildKeyMenu();
    juce::StringArray ticked;
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
        {
            items.add(it.getItem().text);
            if (it.getItem().isTicked)
                ticked.add(it.getItem().text);
        }
    ASSERT_EQ(items.size(), 25);
    // The key table's order: each note's major key, then its minor key.
    EXPECT_EQ(items[0], "C");
    EXPECT_EQ(items[1], "Cm");
    EXPECT_EQ(items[18], "A");
    EXPECT_EQ(items[19], "Am");
    EXPECT_EQ(items[24], "Reset to detected");
    EXPECT_EQ(ticked, juce::StringArray({"Am"}));

    rig.editor.applyKeyMenuResult(1);
    EXPECT_EQ(rig.pad(0).getPadKey(), "C");
    EXPECT_TRUE(rig.pad(0).isPadKeyManual());
    EXPECT_EQ(rig.stepCount(), 0) << "a key is a label, not an edit";

    // Reset removes the hand-set key and asks the analysis again, which finds one.
    rig.editor.applyKeyMenuResult(25);
    EXPECT_FALSE(rig.pad(0).isPadKeyManual());
    EXPECT_TRUE(rig.analysis.isInFlight(0));
    EXPECT_EQ(rig.editor.keyReadoutText(), "KEY ...");
    ASSERT_TRUE(PadEditRig::pumpUntil([this] { return !rig.analysis.isInFlight(0); }));
    EXPECT_TRUE(rig.pad(0).hasPadKey());

    // A dismissed menu, or one answered after another pad was chosen, changes nothing.
    const auto key = rig.pad(0).getPadKey();
    rig.editor.applyKeyMenuResult(0);
    rig.loadBusy(1, 1000);
    rig.show(1);
    rig.editor.applyKeyMenuResult(5);
    EXPECT_EQ(rig.pad(0).getPadKey(), key);
}

TEST_F(QuickActions, TheStretchDialogOpensOnTheLastStretchAndTheStretchedTempo)
{
    rig.loadBusy(0, 3000);
    rig.pad(0).setPadBpm(100.0);
    rig.show(0);
    rig.editor.timestretchDialog().onApply({0, 150.0f, 25.0f, false});
    deliverQueuedMessages();
    ASSERT_TRUE(rig.idOf(0).contains("#ts:"));
    rig.editor.openTimeStretchDialog();
    EXPECT_TRUE(rig.editor.timestretchDialog().isVisible());
    EXPECT_NEAR(rig.editor.timestretchDialog().currentPercent(), 150.0, 0.05);

    // A stretch to where the sound already is changes nothing and says so.
    rig.editor.timestretchDialog().setVisible(false);
    rig.editor.timestretchDialog().onApply({0, 150.0f, 25.0f, false});
    EXPECT_EQ(rig.editor.statusText(), "No change");
}

// The pad's tempo reads the same in the BPM read-out and in the stretch dialog, rounded the one
// way: after a stretch, at a pitch, and on a tempo a hair below a half tenth in binary.
TEST_F(QuickActions, TheReadOutAndTheStretchDialogShowOneTempo)
{
    rig.loadBusy(0, 3000);
    rig.show(0);
    auto& dialog = rig.editor.timestretchDialog();
    const auto dialogTempo = [&]
    {
        rig.editor.openTimeStretchDialog();
        EXPECT_TRUE(dialog.isVisible());
        dialog.setVisible(false);
        return dialog.infoText()
            .fromFirstOccurrenceOf("Pad ", false, false)
            .upToFirstOccurrenceOf(" ", false, false);
    };
    const auto readOut = [&]
    { return rig.editor.bpmReadoutText().fromFirstOccurrenceOf("BPM ", false, false); };

    rig.pad(0).setPadBpm(119.55);
    EXPECT_EQ(readOut(), "119.6");
    EXPECT_EQ(dialogTempo(), "119.6");

    rig.pad(0).setPadBpm(100.0);
    rig.editor.timestretchDialog().onApply({0, 150.0f, 25.0f, false});
    deliverQueuedMessages();
    ASSERT_TRUE(rig.idOf(0).contains("#ts:"));
    EXPECT_EQ(readOut(), "66.7");
    EXPECT_EQ(dialogTempo(), "66.7") << "the pad's tempo, as the read-out shows it";

    rig.pad(0).setPitch(2.0f);
    deliverQueuedMessages();
    EXPECT_EQ(readOut(), "74.8");
    EXPECT_EQ(dialogTempo(), "74.8");
}

TEST_F(QuickActions, FinePitchPreviewsLiveAndClosingPutsThePitchBack)
{
    rig.loadBusy(0, 3000);
    rig.show(0);
    rig.editor.openFinePitchDialog();
    ASSERT_TRUE(rig.editor.finePitchDialog().isVisible());
    EXPECT_EQ(rig.editor.finePitchPad(), 0);
    rig.editor.finePitchDialog().slider().setValue(35.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(rig.pad(0).mirror().getFloat(PadMirrorField::finePitchCents), 35.0f);
    rig.editor.closeEditor();
    EXPECT_FLOAT_EQ(rig.pad(0).mirror().getFloat(PadMirrorField::finePitchCents), 0.0f);
    EXPECT_EQ(rig.editor.finePitchPad(), -1);
    EXPECT_EQ(rig.stepCount(), 0);
}

TEST_F(QuickActions, TheExportMenuMarksTheActiveBankAndNeedsTwoChops)
{
    rig.loadBusy(0, 3000);
    rig.pad(0).replaceRegions({{0.0f, 0.5f, 0, "Chop 1"}});
    rig.show(0);
    manager().setActiveBank(1);
    deliverQueuedMessages();
    juce::StringArray items;
    const auto menu = rig.editor.buildExportBankMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.add(it.getItem().text);
    EXPECT_EQ(items, juce::StringArray({"Bank A", "Bank B (current)", "Bank C", "Bank D"}));

    rig.editor.applyExportBankResult(3);
    EXPECT_FALSE(rig.editor.isConfirmationOpen()) << "one chop is nothing to export";

    rig.pad(0).replaceRegions(
        {{0.0f, 0.3f, 0, "Chop 1"}, {0.3f, 0.6f, 1, "Chop 2"}, {0.6f, 0.9f, 2, "Chop 3"}});
    manager().setActiveBank(0);
    deliverQueuedMessages();
    rig.editor.applyExportBankResult(3);
    ASSERT_TRUE(rig.editor.isConfirmationOpen());
    EXPECT_FALSE(rig.editor.isConfirmDelete());
    EXPECT_EQ(rig.editor.confirmBank(), 2);
    EXPECT_FALSE(rig.editor.isExportSameChannel());
    EXPECT_FALSE(rig.editor.mControls.sameChannel.isEmpty());
    rig.editor.acceptConfirmation();
    deliverQueuedMessages();
    EXPECT_EQ(rig.editor.statusText(), "Exported 3 chops to Bank C, now selected");
    EXPECT_EQ(manager().getActiveBank(), 2);
    rig.editor.undo();
    deliverQueuedMessages();
    EXPECT_EQ(manager().getActiveBank(), 0) << "one undo takes back the pads and the bank";
    EXPECT_TRUE(rig.idOf(16).isEmpty());
}

TEST_F(QuickActions, ReadOutsFollowThePitchAndShowTheManualMarks)
{
    rig.loadBusy(0, 3000);
    rig.show(0);
    EXPECT_EQ(rig.editor.bpmReadoutText(), "BPM --");
    EXPECT_EQ(rig.editor.keyReadoutText(), "KEY --");
    rig.pad(0).setPadBpm(120.0);
    rig.pad(0).setPadBpmManual(true);
    rig.pad(0).getTree().setProperty(ids::pitch, 12.0, nullptr);
    EXPECT_EQ(rig.editor.bpmReadoutText(), "BPM 240.0*");
    rig.pad(0).setPadKey("A");
    rig.pad(0).getTree().setProperty(ids::pitch, 3.0, nullptr);
    EXPECT_EQ(rig.editor.keyReadoutText(), "KEY C");
    rig.pad(0).setPadKeyManual(true);
    EXPECT_EQ(rig.editor.keyReadoutText(), "KEY C*");

    // Another pad selected: the read-outs show nothing of the editor's pad.
    rig.loadBusy(1, 100);
    manager().setSelectedPad(1);
    EXPECT_EQ(rig.editor.bpmReadoutText(), "BPM --");
    EXPECT_EQ(rig.editor.keyReadoutText(), "KEY --");
}

TEST_F(QuickActions, FileValuesThatAreNotNumbersCountAsNothing)
{
    rig.loadBusy(0, 3000);
    rig.pad(0).setPadBpm(120.0);
    rig.pad(0).setPadKey("A");
    rig.show(0);
    tick(2);
    const int refreshes = rig.editor.readoutRefreshes();

    // A pitch that is not a number counts as 0: the tempo and key stand, and the timer repaints
    // the read-outs once, not at every tick.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()})
    {
        rig.pad(0).getTree().setProperty(ids::pitch, bad, nullptr);
        EXPECT_EQ(rig.editor.bpmReadoutText(), "BPM 120.0");
        EXPECT_EQ(rig.editor.keyReadoutText(), "KEY A");
        tick(10);
        EXPECT_LE(rig.editor.readoutRefreshes(), refreshes + 1);
        EXPECT_EQ(rig.editor.shownPitch(), 0.0f);
    }
    rig.pad(0).getTree().setProperty(ids::pitch, 0.0, nullptr);
    rig.pad(0).getTree().setProperty(ids::turntableCleanPitch, std::nan(""), nullptr);
    EXPECT_EQ(rig.editor.bpmReadoutText(), "BPM 120.0");

    // A tempo that is not a number shows as none.
    rig.pad(0).getTree().setProperty(ids::padBpm, std::nan(""), nullptr);
    EXPECT_EQ(rig.editor.bpmReadoutText(), "BPM --");
    rig.pad(0).getTree().setProperty(ids::padBpm, std::numeric_limits<double>::infinity(), nullptr);
    EXPECT_EQ(rig.editor.bpmReadoutText(), "BPM --");
    rig.editor.beginBpmEdit();
    EXPECT_EQ(rig.editor.bpmEditor().getText(), "");
}

TEST_F(QuickActions, AControllerSweepOfTheInputGainMakesOneSoundAndOneStep)
{
    rig.loadBusy(0, 3000);
    rig.show(0);
    const auto gain = setterOf("wfmInputGain");
    for (int value = 0; value <= 40; ++value)
        gain(static_cast<float>(value));
    deliverQueuedMessages();
    EXPECT_EQ(rig.stepCount(), 0) << "nothing is made while the controller moves";
    EXPECT_EQ(rig.editor.inputGainKnob().getValue(), 40.0) << "the knob follows at once";
    EXPECT_TRUE(rig.editor.isInputGainPending());
    letTheGainRest();
    EXPECT_EQ(rig.stepCount(), 1);
    EXPECT_EQ(rig.lastStepName(), "SP Input Gain");
    EXPECT_TRUE(rig.idOf(0).contains("#ig40"));

    // 12.6 from a controller applies 13 dB; coming back to the gain the sound has makes nothing.
    gain(12.6f);
    letTheGainRest();
    EXPECT_TRUE(rig.idOf(0).endsWith("#ig13")) << rig.idOf(0);
    EXPECT_EQ(rig.stepCount(), 2);
    gain(20.0f);
    gain(13.0f);
    letTheGainRest();
    EXPECT_EQ(rig.stepCount(), 2);

    // A sweep still resting when another pad is chosen goes to the pad it was made for.
    rig.loadBusy(1, 2000);
    rig.show(0);
    gain(30.0f);
    rig.show(1);
    deliverQueuedMessages();
    EXPECT_TRUE(rig.idOf(0).endsWith("#ig30")) << rig.idOf(0);
    EXPECT_FALSE(rig.idOf(1).contains("#ig"));
}

TEST_F(QuickActions, WithTheInputStageOffTheGainAndTheMakeUpAreNotOffered)
{
    bool stage = false;
    rig.editor.services.isInputStageEnabled = [&stage] { return stage; };
    rig.loadBusy(0, 3000);
    rig.show(0);
    EXPECT_FALSE(rig.editor.inputGainKnob().isVisible());
    setterOf("wfmInputGain")(20.0f);
    EXPECT_EQ(rig.editor.inputGainKnob().getValue(), 0.0);
    EXPECT_FALSE(rig.editor.isInputGainPending());
    const bool makeup = manager().isMakeupGainEnabled();
    setterOf("wfmMakeup")(1.0f);
    EXPECT_EQ(manager().isMakeupGainEnabled(), makeup);

    stage = true;
    rig.editor.reloadFromPad();
    EXPECT_TRUE(rig.editor.inputGainKnob().isVisible());
    setterOf("wfmMakeup")(1.0f);
    EXPECT_NE(manager().isMakeupGainEnabled(), makeup);
    EXPECT_EQ(rig.editor.isMakeupGain(), manager().isMakeupGainEnabled());
}
} // namespace ovra::test
