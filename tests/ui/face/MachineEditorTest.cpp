#include "ui/editor/PluginEditor.h"

#include "controls/ControlRegistry.h"
#include "support/ComponentSnapshot.h"
#include "ui/face/FaceRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
} // namespace

TEST(MachineEditor, TheWindowShowsHeaderFaceplateAndFooterAsOneMachine)
{
    ovra::test::FaceRig rig;
    ovra::ui::installMachineEditor();
    std::unique_ptr<juce::AudioProcessorEditor> editor(rig.processor().createEditorIfNeeded());
    ovra::PluginProcessor::setEditorFactory({});
    ASSERT_NE(editor, nullptr);
    auto* machine = dynamic_cast<PluginEditor*>(editor.get());
    ASSERT_NE(machine, nullptr);
    editor->setSize(1200, 880);
    auto& view = *machine->machineView();
    EXPECT_EQ(view.header().getBounds(), juce::Rectangle<int>(0, 0, 1117, 43));
    EXPECT_EQ(view.faceplate().getBounds(), juce::Rectangle<int>(0, 43, 1117, 754));
    EXPECT_EQ(view.footer().getBounds(), juce::Rectangle<int>(0, 797, 1117, 42));
    EXPECT_NE(ComponentSnapshot::findById(*editor, "lcd-display"), nullptr);
    const auto image = ComponentSnapshot::renderAndWrite(*editor, "machine-editor");
    // The LCD's glass is lit in its backlight colour, unlike the grey plate around it.
    auto* lcd = ComponentSnapshot::findById(*editor, "lcd-display");
    const auto glass =
        ComponentSnapshot::colourAt(image, *editor, "lcd-display", lcd->getLocalBounds().getCentre());
    EXPECT_GT(glass.getSaturation(), 0.2f);
    EXPECT_LT(ComponentSnapshot::colourAt(image, {700, 300}).getSaturation(), 0.1f) << "the plate is grey";
}

TEST(MachineEditor, OpeningAndClosingWhileMidiPlaysLeavesNoHookBehind)
{
    ovra::test::FaceRig rig;
    rig.processor().prepareToPlay(26040.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    for (int round = 0; round < 3; ++round)
    {
        auto editor = std::make_unique<PluginEditor>(rig.processor());
        for (int block = 0; block < 8; ++block)
        {
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::noteOn(1, 36 + block, 1.0f), 0);
            rig.processor().processBlock(buffer, midi);
            editor->machineView()->faceplate().takePadHits();
        }
        EXPECT_TRUE(static_cast<bool>(rig.processor().faceRecordToggle));
        editor.reset();
        EXPECT_FALSE(static_cast<bool>(rig.processor().faceRecordToggle)) << round;
        EXPECT_FALSE(static_cast<bool>(rig.processor().faceRecordQuery)) << round;
        EXPECT_FALSE(static_cast<bool>(rig.processor().faceRunStopOverride)) << round;
        EXPECT_FALSE(static_cast<bool>(rig.processor().faceSwingChanged)) << round;
        EXPECT_EQ(rig.processor().getControlRegistry().resolve(ovra::ControlAddress::stable("app", "fader0")),
                  nullptr)
            << round;
    }
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 36, 1.0f), 0);
    rig.processor().processBlock(buffer, midi);
}
