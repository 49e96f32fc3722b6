// A host closes the plug-in's editor whenever it likes: with MIDI learn armed from a pad's menu, a
// binding just made, the assign banner closed, a box up. Nothing the processor keeps may point
// into the closed editor: the binding the learn made keeps working, and MIDI, the binding
// engine's ticks and the posted messages that follow find no view.
#include "EditorRig.h"

#include "controls/assign/MidiAssignController.h"
#include "controls/assign/PadAssignAddress.h"
#include "engine/AudioEngine.h"
#include "midi/BindingEngine.h"
#include "model/PadNumbering.h"
#include "support/MessagePump.h"
#include "ui/mainview/MachineView.h"
#include "ui/midi/MidiAssignToggle.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::EditorRig;

constexpr int padA4 = 3;
constexpr int learnedNote = 65;

// One host block carrying the given MIDI, then the binding engine's tick and the posted messages.
void hostBlock(ovra::PluginProcessor& processor, const juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> audio(2, 512);
    audio.clear();
    auto copy = midi;
    processor.processBlock(audio, copy);
    processor.getBindingEngine().timerCallback();
    ovra::test::deliverQueuedMessages();
}

void hostNote(ovra::PluginProcessor& processor, int note)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
    midi.addEvent(juce::MidiMessage::noteOff(1, note), 100);
    hostBlock(processor, midi);
}

enum class Moment
{
    learnArmed,
    bindingMade,
    bannerClosed,
    boxUp,
};
} // namespace

TEST(EditorClose, AClosedEditorLeavesNothingPointingIntoItAroundAPadLearn)
{
    const struct
    {
        Moment moment;
        const char* name;
    } cases[] = {{Moment::learnArmed, "learn armed"},
                 {Moment::bindingMade, "binding just made"},
                 {Moment::bannerClosed, "banner closed"},
                 {Moment::boxUp, "a box up"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditorRig rig(juce::AudioProcessor::wrapperType_VST3);
        auto& processor = rig.processor();
        processor.prepareToPlay(48000.0, 512);
        auto& assign = processor.getMidiAssignController();
        {
            auto& editor = rig.open();
            editor.setBounds(0, 0, 894, 671);
            auto* view = editor.machineView();
            ASSERT_NE(view, nullptr);
            view->assignPadMidi(padA4);
            ovra::test::deliverQueuedMessages();
            if (c.moment != Moment::learnArmed)
                hostNote(processor, learnedNote);
            if (c.moment == Moment::bannerClosed && view->assignOverlay() != nullptr)
                view->assignOverlay()->closeButton().triggerClick();
            if (c.moment == Moment::boxUp)
                view->openPadRename(padA4);
            ovra::test::deliverQueuedMessages();
        }
        rig.close();
        EXPECT_FALSE(assign.isAssignMode()) << "assign mode ends with the screen that showed it";

        // What the host does next: more MIDI, the ticks, the messages posted meanwhile. A learn
        // armed when the editor went binds nothing unseen; a binding made before it keeps playing.
        const auto pad = ovra::assignTargets::describeDeskTarget(&assign, ovra::positionOfPad(padA4), padA4);
        const auto triggersBefore = processor.getEngine().triggerCount(padA4);
        for (int round = 0; round < 3; ++round)
            hostNote(processor, learnedNote);
        if (c.moment == Moment::learnArmed)
        {
            EXPECT_EQ(assign.bindingSummary(pad), "unbound");
        }
        else
        {
            EXPECT_NE(assign.bindingSummary(pad), "unbound");
            EXPECT_GT(processor.getEngine().triggerCount(padA4), triggersBefore) << "the learned note plays the pad";
        }
        // And the editor opens again over the same processor.
        rig.open().setBounds(0, 0, 894, 671);
        hostNote(processor, learnedNote);
        rig.close();
        ovra::test::deliverQueuedMessages();
        processor.releaseResources();
    }
}
