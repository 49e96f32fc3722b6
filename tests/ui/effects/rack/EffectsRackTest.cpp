// The effects rack over a real processor: its rows for a chain, its gestures as undo steps (and
// the drags that must not be cut off or land elsewhere), the stored-mix view, its keys, and
// snapshots of what a user sees.
#include "effectcontrol/EffectsController.h"
#include "effects/Effect.h"
#include "effects/EffectFactory.h"
#include "effects/EffectType.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixPool.h"
#include "model/PadManager.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/EffectSlotTrees.h"
#include "support/MessagePump.h"
#include "support/PlayingProcessor.h"
#include "support/QueuedMessages.h"
#include "support/SequencerProject.h"
#include "support/SyntheticMouse.h"
#include "ui/effects/FaceplateKnob.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/face/FaceRig.h"
#include "ui/mainview/PanelServices.h"
#include "ui/help/HelpModeViewModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace ovra::test
{
namespace
{
// Builds on FaceRig, which supplies the processor, and adds a rack with the services made from it.
// The rack is a member here and the processor belongs to the base, so the rack is destroyed first
// and does not outlive what it was built on.
struct RackRig : FaceRig
{
    RackRig()
    {
        rack = std::make_unique<ui::EffectsRackComponent>(ui::mainview::effectsRackServices(processor()));
        rack->setSize(1000, 800);
        // The rack's undo and redo requests are counted here and go no further, so a test of the
        // keys reads the counters, while a test of the real history calls history() itself. Both
        // lambdas hold this, so a rig has to stay where it was built.
        rack->onUndo = [this] { ++undos; };
        rack->onRedo = [this] { ++redos; };
    }

    EffectsController& effects() { return processor().getEffectsController(); }
    EditHistory& history() { return processor().getEditHistory(); }
    // The descriptions of the steps that can be undone. Tests compare the list as a whole, so it
    // checks the number of steps and their names at once.
    juce::StringArray steps() { return history().getUndoManager().getUndoDescriptions(); }

    // Sets the target before open(), so the rows are built for the chain asked for. Pad indices
    // count from zero: index 2 is the pad A3.
    void show(EffectChainTarget kind, int index)
    {
        rack->mTargetKind = kind;
        rack->mTargetIndex = index;
        rack->open();
    }

    // An effect at a place past the rack's eight, as an older project holds it; its id.
    int64_t addBeyondTheRack(EffectChainTarget kind, int index, EffectType type, int position)
    {
        // The slot is added to a copy, and the whole chain is then applied as one state, so the
        // tree in use is not changed behind the controller's back. The chain is created when the
        // target has none yet.
        auto chain = effects().getOrCreateChainTree(kind, index).createCopy();
        // Well above the last id handed out, so it cannot meet an effect already in a chain: after
        // id 1 the new slot gets 101.
        const int64_t id = effects().lastInstanceId() + 100;
        chain.appendChild(makeSlot(effectIdFromType(static_cast<int>(type)), id, position), nullptr);
        effects().applyChainState(kind, index, chain);
        return id;
    }

    // Looks the slot up anew at each call, so a test reads the chain as it stands now, after an
    // undo for instance, and not through a handle taken before it.
    juce::ValueTree slotOf(EffectChainTarget kind, int index, int64_t id)
    {
        return EffectsController::findSlotById(effects().findChainTree(kind, index), id);
    }

    std::unique_ptr<ui::EffectsRackComponent> rack;
    int undos = 0;
    int redos = 0;
};

// Runs what the rack posted (its rebuilds after chain edits).
void runPosted()
{
    deliverQueuedMessages();
}
} // namespace

// Fills slots 0 and 3 of pad A3 and puts a third effect at position 9, which has no row. The rows
// must show the first two and ignore the third.
TEST(EffectsRackTest, APadChainShowsFacesInItsFirstEightSlotsOnly)
{
    RackRig rig;
    auto& fx = rig.effects();
    // The new effect's instance id comes back, and 0 stands for an effect that was not added; the
    // test stops there, since the rows would then mean nothing.
    ASSERT_NE(fx.addEffect(EffectChainTarget::Pad, 2, EffectType::reverb, 0), 0);
    ASSERT_NE(fx.addEffect(EffectChainTarget::Pad, 2, EffectType::delay, 3), 0);
    ASSERT_NE(rig.addBeyondTheRack(EffectChainTarget::Pad, 2, EffectType::gain, 9), 0);
    rig.show(EffectChainTarget::Pad, 2);
    auto& rack = *rig.rack;

    for (int p = 0; p < ui::EffectsRackComponent::slotCount; ++p)
    {
        // A row shows either its plate with the preset chip or its slot number, so the label's
        // visibility is checked as the exact opposite of the plate's.
        const bool filled = p == 0 || p == 3;
        EXPECT_EQ(rack.row(p).faceplate->isVisible(), filled) << p;
        EXPECT_EQ(rack.row(p).numberLabel->isVisible(), !filled) << p;
        EXPECT_EQ(rack.row(p).presetChip->isVisible(), filled) << p;
    }
    // The top slot has nothing above it to move to, so its up arrow is hidden while its down arrow
    // stays.
    EXPECT_FALSE(rack.row(0).upImageButton->isVisible());
    EXPECT_TRUE(rack.row(0).downImageButton->isVisible());
    EXPECT_TRUE(rack.row(3).upImageButton->isVisible());
    EXPECT_EQ(rack.row(0).presetChip->getWidth(), 96);
    EXPECT_EQ(rack.row(0).presetChip->getHeight(), 26);
    EXPECT_EQ(rack.row(3).faceplate->getEffectTypeId(), "delay");
    // The index chip names the pad; the playing-mix view is off.
    EXPECT_FALSE(rack.indexChipBounds().isEmpty());
    EXPECT_FALSE(rack.playingMix().active);

    ComponentSnapshot::renderAndWrite(rack, "EffectsRack_padA3_1x");
    ComponentSnapshot::renderAndWrite(rack, "EffectsRack_padA3_2x", 2.0f);
    EXPECT_FALSE(rack.soloBounds().isEmpty()); // a pad has its Solo button
}

TEST(EffectsRackTest, AnEmptyMasterHasNoIndexChipAndNoSolo)
{
    // The target is left alone instead of going through show(), because the test also checks that
    // a new rack starts on the master.
    RackRig rig;
    rig.rack->open();
    auto& rack = *rig.rack;
    EXPECT_EQ(rack.mTargetKind, EffectChainTarget::Master);
    // Rendered before the bounds are read, because painting places parts of the title band.
    // Without a paint an empty rectangle would say nothing about the master.
    ComponentSnapshot::renderAndWrite(rack, "EffectsRack_emptyMaster");
    EXPECT_TRUE(rack.indexChipBounds().isEmpty());
    EXPECT_TRUE(rack.soloBounds().isEmpty());
    // The band runs from 16 to 984 in a rack 1000 wide, so with no Solo button and no index chip
    // the chain preset chip ends 16 pixels from the right edge.
    EXPECT_EQ(rack.chainPresetChipBounds().getRight(), 16 + 1000 - 32);
    for (int p = 0; p < ui::EffectsRackComponent::slotCount; ++p)
        EXPECT_FALSE(rack.row(p).nameButton->isVisible());
}

TEST(EffectsRackTest, TheCloseCrossLeavesTheHostsCornerFree)
{
    RackRig rig;
    juce::Component parent;
    // The host announces the corner it needs through a property on itself, set here before the
    // rack is opened and painted.
    parent.getProperties().set("ovraCloseCornerInset", 20);
    parent.setSize(800, 600);
    parent.addChildComponent(*rig.rack);
    rig.rack->setBounds(0, 0, 800, 600);
    rig.rack->open();
    ComponentSnapshot::render(*rig.rack);
    // The cross spans 726 to 748 across and 22 to 44 down, so 52 pixels stay free at the right of
    // the 800 wide rack. The point (730, 30) asked for below lies inside it.
    EXPECT_EQ(rig.rack->closeBounds(), juce::Rectangle<int>(726, 22, 22, 22));
    EXPECT_EQ(rig.rack->helpTargetAt({730, 30}).id, "view.close");
    // The parent is declared after the rig and so is destroyed before it; the rack, which the rig
    // owns, is taken out first.
    parent.removeChildComponent(rig.rack.get());
}

// A tooltip window wakes the program eight times a second while it lives: the rack keeps one
// only while it is visible, and a rack shown again has its tooltips back.
TEST(EffectsRackTest, ATooltipWindowLivesOnlyWhileTheRackIsVisible)
{
    RackRig rig;
    // Counts the rack's direct children that are tooltip windows, so a second window left over
    // from an earlier showing would be noticed as well as a missing one.
    const auto tooltipWindows = [&]
    {
        int count = 0;
        for (auto* child : rig.rack->getChildren())
            count += dynamic_cast<juce::TooltipWindow*>(child) != nullptr ? 1 : 0;
        return count;
    };
    EXPECT_EQ(tooltipWindows(), 0) << "a rack that was never shown";
    // Plain setVisible() is used here, not open(), so the window has to follow the visibility
    // itself, whichever way the rack was shown.
    rig.rack->setVisible(true);
    EXPECT_EQ(tooltipWindows(), 1);
    rig.rack->setVisible(false);
    EXPECT_EQ(tooltipWindows(), 0);
    rig.rack->setVisible(true);
    EXPECT_EQ(tooltipWindows(), 1);
}

// Drives the real slider with a mouse and disturbs the drag twice, by a pad selection and by a
// rebuild. The value has to reach the effect the drag began on, as a single step.
TEST(EffectsRackTest, AWetDryDragIsOneUndoStepOnItsOwnEffect)
{
    RackRig rig;
    auto& fx = rig.effects();
    const auto id = fx.addEffect(EffectChainTarget::Pad, 2, EffectType::monoMaker, 1);
    ASSERT_NE(id, 0);
    fx.setWetDry(EffectChainTarget::Pad, 2, id, 0.5f);
    // Adding the effect and setting its start value made steps of their own. They are dropped so
    // that the list below holds what the drag made and nothing else.
    rig.history().getUndoManager().clearUndoHistory();
    rig.show(EffectChainTarget::Pad, 2);
    // The chain edits above posted rebuilds. They run now, before the drag, so that the one
    // rebuild in the middle of it is the one the test makes.
    runPosted();
    auto& slider = *rig.rack->row(1).wetDrySlider;
    ASSERT_TRUE(slider.isVisible());
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.5);

    // While the hand is on A3's slider, MIDI selects A8: the rack stays, the value lands on A3.
    SyntheticMouse mouse(slider);
    // Asks the slider where a value lies, so the test does not depend on its width. Rounding to
    // whole pixels is why the values below are compared with a tolerance.
    const auto x = [&](double v) { return juce::roundToInt(slider.getPositionOfValue(v)); };
    const int y = slider.getHeight() / 2;
    mouse.press({x(0.5), y});
    mouse.drag({x(0.65), y});
    rig.processor().getPadManager().setSelectedPad(7);
    // The rack is also told directly, so the check does not hang on when the selection's own
    // notice would arrive.
    rig.rack->selectedPadChanged(7);
    EXPECT_EQ(rig.rack->mTargetIndex, 2);
    rig.rack->rebuild(); // a chain notification in the middle of the drag
    EXPECT_NEAR(slider.getValue(), 0.65, 0.02) << "the slider in the hand keeps its value";
    mouse.drag({x(0.8), y});
    mouse.release({x(0.8), y});
    runPosted();

    EXPECT_NEAR(static_cast<double>(rig.slotOf(EffectChainTarget::Pad, 2, id).getProperty(ids::wetDry)), 0.8, 0.01);
    EXPECT_EQ(rig.steps(), juce::StringArray("Set wet/dry"));
    EXPECT_FALSE(rig.history().isTransactionOpen());
    // One undo goes back to 0.5, the value before the press, and not to 0.65, where the drag
    // paused; the moves in between left no steps.
    rig.history().undo();
    EXPECT_NEAR(static_cast<double>(rig.slotOf(EffectChainTarget::Pad, 2, id).getProperty(ids::wetDry)), 0.5, 1e-6);
}

// The same disturbance for a control of the parameter panel, whose sliders belong to the selected
// slot and could be made anew by a rebuild.
TEST(EffectsRackTest, ARebuildInTheMiddleOfAParameterDragKeepsTheSliderAndClosesTheStep)
{
    RackRig rig;
    auto& fx = rig.effects();
    const auto id = fx.addEffect(EffectChainTarget::Master, 0, EffectType::monoMaker, 0);
    ASSERT_NE(id, 0);
    rig.history().getUndoManager().clearUndoHistory();
    // Selected before open(), so that the panel has the controls of slot 0 when the test asks for
    // them.
    rig.rack->mSelectedSlot = 0;
    rig.rack->open();
    ASSERT_GT(rig.rack->numParamControls(), 0);
    auto* slider = rig.rack->paramControl(0);
    // The step's name is built from the first entry of the effect's own parameter table, the
    // parameter that control 0 edits, so the test holds no copy of the name.
    const auto key = createEffect(EffectType::monoMaker)->getParameterTable()[0].id;

    SyntheticMouse mouse(*slider);
    const int y = slider->getHeight() / 2;
    // Positions are given as a share of the slider's travel, turned into a value and then into a
    // pixel, so the test needs no knowledge of the parameter's range.
    const auto x = [&](double proportion)
    { return juce::roundToInt(slider->getPositionOfValue(slider->proportionOfLengthToValue(proportion))); };
    mouse.press({x(0.2), y});
    mouse.drag({x(0.5), y});
    rig.rack->rebuild();
    // The pointer itself is compared: a new slider with the same value would still have ended the
    // gesture, and the mouse would go on working a deleted component.
    EXPECT_EQ(rig.rack->paramControl(0), slider); // still the slider in the hand
    mouse.drag({x(0.7), y});
    mouse.release({x(0.7), y});
    runPosted();
    EXPECT_EQ(rig.steps(), juce::StringArray("Set " + key));
    EXPECT_FALSE(rig.history().isTransactionOpen());

    // The next edit is a step of its own.
    fx.setBypass(EffectChainTarget::Master, 0, id, true);
    // Two steps show that the release closed the drag's transaction. Had it stayed open, the
    // bypass would have joined it and the count would still be one.
    EXPECT_EQ(rig.steps().size(), 2);
}

// One knob edits two parameters here. The test calls the plate's owner as a knob does, with a
// start, live values and an end, so no mouse is needed.
TEST(EffectsRackTest, TheReverbsMixKnobSetsDryAndWetAsOneStep)
{
    RackRig rig;
    const auto id = rig.effects().addEffect(EffectChainTarget::Pad, 0, EffectType::reverb, 0);
    ASSERT_NE(id, 0);
    rig.history().getUndoManager().clearUndoHistory();
    rig.show(EffectChainTarget::Pad, 0);
    auto& plate = *rig.rack->row(0).faceplate;
    const auto* spec = plate.getSpec();
    ASSERT_NE(spec, nullptr);
    // The mix knob is taken as the last of the plate's spec, and the assertion on its role stops
    // the test if another knob takes that place.
    const auto& mix = spec->knobs.back();
    ASSERT_EQ(mix.role, 2);

    // A release at the start value makes no edit.
    plate.getOwner()->knobGestureStarted(mix, 0.5f);
    plate.getOwner()->knobGestureEnded(mix, 0.5f);
    EXPECT_EQ(rig.steps().size(), 0);

    plate.getOwner()->knobGestureStarted(mix, 0.5f);
    plate.getOwner()->knobValueChanged(mix, 0.3f);
    plate.getOwner()->knobGestureEnded(mix, 0.3f);
    const auto params = rig.slotOf(EffectChainTarget::Pad, 0, id).getChildWithName(ids::effectParams);
    // A mix of 0.3 becomes wet 30 and dry 100 - 30 = 70. Both are written in the one step checked
    // below.
    EXPECT_NEAR(static_cast<double>(params.getProperty("dry")), 70.0, 1e-3);
    EXPECT_NEAR(static_cast<double>(params.getProperty("wet")), 30.0, 1e-3);
    EXPECT_EQ(rig.steps(), juce::StringArray("Set dry/wet"));
}

// Puts an effect in the first and the last slot, so that moves beyond either end of the rack can
// be tried as well as a move that is possible.
TEST(EffectsRackTest, SidechainLabelsAndSlotMoves)
{
    RackRig rig;
    auto& fx = rig.effects();
    const auto gate = fx.addEffect(EffectChainTarget::Master, 0, EffectType::gate, 0);
    const auto last = fx.addEffect(EffectChainTarget::Master, 0, EffectType::monoMaker, 7);
    ASSERT_NE(gate, 0);
    ASSERT_NE(last, 0);
    rig.rack->open();
    auto& plate = *rig.rack->row(0).faceplate;
    // Pads are stored counting from zero, in banks of eight: 9 is 8 + 1, the second pad of bank B,
    // hence B2. A channel keeps its number in the label.
    const struct
    {
        const char* source;
        const char* label;
    } cases[] = {{"pad:9", "B2"}, {"channel:12", "GR 12"}, {"", "NONE"}};
    for (const auto& c : cases)
    {
        fx.setSidechainSource(EffectChainTarget::Master, 0, gate, c.source);
        EXPECT_EQ(plate.getOwner()->sidechainText(), c.label) << c.source;
    }
    rig.history().getUndoManager().clearUndoHistory();
    // The button callbacks are called directly. Up from slot 0 and down from slot 7 lead out of
    // the rack, so neither may leave a step, while up from slot 7 makes exactly one.
    rig.rack->row(0).upButton->onClick();
    rig.rack->row(7).downButton->onClick();
    EXPECT_EQ(rig.steps().size(), 0);
    rig.rack->row(7).upButton->onClick();
    EXPECT_EQ(rig.steps(), juce::StringArray("Reorder effect"));
}

TEST(EffectsRackTest, KeysDismissAndUndo)
{
    RackRig rig;
    rig.rack->open();
    // Command-Z asks for undo, while Command-Shift-Z and Command-Y both ask for redo, which gives
    // one undo and two redos. Shift has to be looked at, or the second key would count as an undo.
    EXPECT_TRUE(rig.rack->keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE(rig.rack->keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(rig.rack->keyPressed(juce::KeyPress('y', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ(rig.undos, 1);
    EXPECT_EQ(rig.redos, 2);
    // Returning false leaves the key unused, so JUCE offers it to the components above the rack.
    EXPECT_FALSE(rig.rack->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(rig.rack->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(rig.rack->isVisible());
}

// The transport square works the machine's run/stop as the face's own button does: a click
// starts the song and the next stops it, and while the face holds run/stop the click only
// silences the pads. The square shows its stop sign while the transport runs.
TEST(EffectsRackTest, TheTransportSquareRunsAndStopsTheMachineAsItsOwnButtonDoes)
{
    const struct
    {
        bool faceHoldsRunStop;
        bool playingAfterFirstClick;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases)
    {
        // A rig for each case, so the second starts with a stopped transport and without what the
        // first click left behind.
        RackRig rig;
        auto& processor = rig.processor();
        if (c.faceHoldsRunStop)
            processor.faceRunStopOverride = [] { return true; };
        rig.show(EffectChainTarget::Pad, 0);
        auto& rack = *rig.rack;
        // Taken before any click, this picture is what the later ones are compared with. It also
        // comes before the square's bounds are read, since painting places the title band's parts.
        const auto stopped = ComponentSnapshot::render(rack);
        const auto square = rack.transportBounds();
        ASSERT_FALSE(square.isEmpty());
        // Pixels of the square that differ from the stopped rack's by more than a few levels.
        const auto changedInSquare = [&](const juce::Image& image)
        {
            int changed = 0;
            for (int y = square.getY(); y < square.getBottom(); ++y)
                for (int x = square.getX(); x < square.getRight(); ++x)
                {
                    const auto a = stopped.getPixelAt(x, y);
                    const auto b = image.getPixelAt(x, y);
                    if (std::abs(a.getRed() - b.getRed()) > 8 || std::abs(a.getGreen() - b.getGreen()) > 8 ||
                        std::abs(a.getBlue() - b.getBlue()) > 8)
                        ++changed;
                }
            return changed;
        };
        auto& transport = processor.getEngine().getInternalTransport();

        SyntheticMouse mouse(rack);
        mouse.click(square.getCentre());
        EXPECT_EQ(transport.playing.load(), c.playingAfterFirstClick) << c.faceHoldsRunStop;
        // The rack's tick is called by hand, so it takes in the transport's new state at once and
        // the test need not wait for a timer.
        rack.timerCallback();
        EXPECT_EQ(changedInSquare(ComponentSnapshot::render(rack)) > 0, c.playingAfterFirstClick)
            << "the stop sign shows only while the transport runs";

        mouse.click(square.getCentre());
        // Both cases end stopped: the second click stops a running song, and with run/stop held by
        // the face the song did not start at all.
        EXPECT_FALSE(transport.playing.load()) << c.faceHoldsRunStop;
        rack.timerCallback();
        EXPECT_EQ(changedInSquare(ComponentSnapshot::render(rack)), 0);
        processor.faceRunStopOverride = nullptr;
    }
}

// Asks first for an effect past the last row and then for one in slot 5, so the first call can be
// seen to leave the selection and the flash as they were.
TEST(EffectsRackTest, RevealSelectsAndFlashesTheSlotOfAnEffect)
{
    RackRig rig;
    auto& fx = rig.effects();
    const auto five = fx.addEffect(EffectChainTarget::Pad, 4, EffectType::chorus, 5);
    const auto nine = rig.addBeyondTheRack(EffectChainTarget::Pad, 4, EffectType::chorus, 9);
    rig.show(EffectChainTarget::Pad, 4);
    rig.rack->revealSlotForInstance(nine);
    EXPECT_EQ(rig.rack->mSelectedSlot, -1);
    EXPECT_EQ(rig.rack->flashLevel(), 0);
    rig.rack->revealSlotForInstance(five);
    EXPECT_EQ(rig.rack->mSelectedSlot, 5);
    EXPECT_EQ(rig.rack->flashSlot(), 5);
    // Read straight after the call with no tick in between, so this is the level a flash starts
    // at.
    EXPECT_EQ(rig.rack->flashLevel(), 4);
}
// The cases sit on the limits: 0.79 is still blue, 0.8 already warns in orange, and 1.0 is red. A
// load outside the scale is held to its ends, so 1.4 reads 125% and -0.3 reads 0%.
TEST(EffectsRackTest, TheDspMeterNamesTheLoadAndWarnsFromEightyPercent)
{
    const struct
    {
        float load;
        const char* text;
        uint32_t colour;
    } cases[] = {{0.79f, "DSP 79%", 0xFF2796DD},       {0.8f, "DSP 80%  HIGH", 0xFFE67E22},
                 {1.0f, "DSP 100%  HIGH", 0xFFE74C3C}, {1.4f, "DSP 125%  HIGH", 0xFFE74C3C},
                 {-0.3f, "DSP 0%", 0xFF2796DD}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ui::EffectsRackComponent::dspMeterText(c.load), c.text) << c.load;
        EXPECT_EQ(ui::EffectsRackComponent::dspMeterColour(c.load).getARGB(), c.colour) << c.load;
    }
}

// Calls what the two header menus call with their answers. Target choice 3 shows the selected pad,
// 2 shows group 1, and 0 is what a JUCE menu gives when it is dismissed.
TEST(EffectsRackTest, TheTargetMenusSwitchTheChainShown)
{
    RackRig rig;
    rig.show(EffectChainTarget::Group, 3);
    rig.processor().getPadManager().setSelectedPad(19); // C4
    rig.rack->mSelectedSlot = 2;
    rig.rack->applyTargetChoice(3);
    EXPECT_EQ(rig.rack->mTargetKind, EffectChainTarget::Pad);
    EXPECT_EQ(rig.rack->mTargetIndex, 19);
    // The selected slot belonged to the chain shown before, so it is dropped when the target
    // changes.
    EXPECT_EQ(rig.rack->mSelectedSlot, -1);
    // The pad menu counts from one, so choice 5 becomes index 4. The kind comes with the answer,
    // which lets the rack drop one from a menu that no longer fits its target.
    rig.rack->applyIndexChoice(EffectChainTarget::Pad, 5);
    EXPECT_EQ(rig.rack->mTargetIndex, 4); // A5
    rig.rack->applyIndexChoice(EffectChainTarget::Group, 9); // a menu of another kind: dropped
    EXPECT_EQ(rig.rack->mTargetIndex, 4);
    rig.rack->applyTargetChoice(2);
    EXPECT_EQ(rig.rack->mTargetKind, EffectChainTarget::Group);
    EXPECT_EQ(rig.rack->mTargetIndex, 1);
    rig.rack->applyTargetChoice(0); // dismissed
    EXPECT_EQ(rig.rack->mTargetKind, EffectChainTarget::Group);
    // Showing a group, a selected pad is not followed.
    rig.processor().getPadManager().setSelectedPad(2);
    // Selections are followed while a pad's chain is shown; a group on view must not be swapped
    // for a pad.
    rig.rack->selectedPadChanged(2);
    EXPECT_EQ(rig.rack->mTargetKind, EffectChainTarget::Group);
}

TEST(EffectsRackTest, HelpNamesTheRegionsOfTheHeaderAndTheSlots)
{
    RackRig rig;
    auto& fx = rig.effects();
    // The effect goes into slot 1 so that slot 0 stays empty and can answer as the place to add
    // one.
    ASSERT_NE(fx.addEffect(EffectChainTarget::Pad, 0, EffectType::monoMaker, 1), 0);
    rig.show(EffectChainTarget::Pad, 0);
    ComponentSnapshot::render(*rig.rack); // paint places the title band's parts
    auto& rack = *rig.rack;
    const auto centre = [](juce::Rectangle<int> r) { return r.getCentre(); };
    const struct
    {
        juce::Point<int> at;
        const char* id;
    } points[] = {{centre(rack.closeBounds()), "view.close"},
                  {centre(rack.transportBounds()), "rack.transport"},
                  {centre(rack.soloBounds()), "rack.solo"},
                  {centre(rack.dspMeterBounds()), "rack.dsp-meter"},
                  {rack.targetChipBounds().getPosition().translated(4, -10), "rack.target"},
                  {centre(rack.indexChipBounds()), "rack.target-pad"},
                  {centre(rack.chainPresetChipBounds()), "rack.chain-preset"},
                  {{5, 5}, ""}};
    for (const auto& p : points)
        EXPECT_EQ(rack.helpTargetAt(p.at).id, p.id) << p.id;

    const auto& row = rack.row(1);
    // The slots are asked through stripHelpTargetAt() with bounds JUCE gives relative to the
    // parent, so these points are not in the coordinates used for the header above.
    const auto slot0 = rack.slotBounds()[0];
    const struct
    {
        juce::Point<int> at;
        const char* id;
    } strip[] = {{centre(row.upButton->getBounds()), "rack.slot-up"},
                 {centre(row.downButton->getBounds()), "rack.slot-down"},
                 {centre(row.removeButton->getBounds()), "rack.slot-remove"},
                 {centre(row.presetButton->getBounds()), "rack.slot-preset"},
                 {centre(row.nameButton->getBounds()), "rack.slot-name"},
                 {centre(row.bypassButton->getBounds()), "effect.bypass"},
                 {centre(row.wetDrySlider->getBounds()), "effect.wet-dry"},
                 {centre(slot0), "rack.add-slot"},
                 {slot0.getPosition().translated(2, 2), ""}};
    for (const auto& p : strip)
        EXPECT_EQ(rack.stripHelpTargetAt(p.at).id, p.id) << p.id;
}
// A knob dragged on A3's reverb while the audio thread plays and triggers other pads: the rack
// stays on A3, the render takes no lock and allocates nothing for the live values, the release
// lands on A3's reverb; then a stored mix that starts playing mid-drag makes the release no edit.
TEST(EffectsRackTest, AKnobDragHoldsItsTargetWhileThePadsPlayAndAPlayingMixCancelsIt)
{
    RackRig rig;
    auto& processor = rig.processor();
    const auto id = rig.effects().addEffect(EffectChainTarget::Pad, 2, EffectType::reverb, 0);
    ASSERT_NE(id, 0);
    processor.prepareToPlay(48000.0, 512);
    rig.history().getUndoManager().clearUndoHistory();
    rig.show(EffectChainTarget::Pad, 2);
    auto& plate = *rig.rack->row(0).faceplate;
    // A copy of the spec's entry, so the later calls do not depend on the plate keeping its spec
    // unchanged through the ticks.
    const auto size = plate.getSpec()->knobs[1]; // "size"
    ASSERT_EQ(size.key, "size");
    const float start = static_cast<float>(plate.getKnob(1)->getValue());

    {
        PlayingProcessor audio(processor, processor.getTotalNumOutputChannels(), 512);
        // Lets more than 60 blocks go by before the counters are read, so what the audio thread
        // does on starting up is not held against the drag.
        ASSERT_TRUE(pumpMessagesUntil([&] { return audio.blocks() > 60; }, 10.0));
        plate.getOwner()->knobGestureStarted(size, start);
        const auto allocations = audio.allocations();
        const auto locks = audio.locks();
        const auto blocks = audio.blocks();
        // A hundred small moves of 0.004 end at start + 0.4, the value released below. The pause
        // after each one lets the audio thread render while the live value changes.
        for (int step = 1; step <= 100; ++step)
        {
            plate.getOwner()->knobValueChanged(size, start + 0.004f * static_cast<float>(step));
            rig.rack->timerCallback();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Equal counters prove something only if audio was rendered meanwhile, so more than 20
        // further blocks are awaited before they are compared.
        ASSERT_TRUE(pumpMessagesUntil([&] { return audio.blocks() > blocks + 20; }, 10.0));
        rig.rack->timerCallback();
        // Shows that there was another pad to follow. Had A3 been triggered last, the next check
        // would pass even for a rack that follows pads during a drag.
        EXPECT_NE(processor.getEngine().getLastTriggeredPad(), 2);
        EXPECT_EQ(rig.rack->mTargetIndex, 2) << "no pad is followed during a drag";
        EXPECT_EQ(audio.allocations(), allocations);
        EXPECT_EQ(audio.locks(), locks);
        // Released after the counters are compared, so the edit it makes in the model does not
        // count as part of the live drag, yet still while the audio plays.
        plate.getOwner()->knobGestureEnded(size, start + 0.4f);
    }
    const auto params = rig.slotOf(EffectChainTarget::Pad, 2, id).getChildWithName(ids::effectParams);
    EXPECT_NEAR(static_cast<double>(params.getProperty("size")), start + 0.4, 1e-4);
    EXPECT_EQ(rig.steps(), juce::StringArray("Set size"));

    // The edit's notice reaches the engine (the history's publisher republishes the project)
    // before the song below starts, as it would long before in the program.
    {
        auto& sequencer = processor.getEngine().getSequencerEngine();
        const auto published = sequencer.getPublishCount();
        // The count was read after the edit, so a higher one means a later publication. Without
        // the wait the project could be republished over the song that the test publishes by hand.
        ASSERT_TRUE(pumpMessagesUntil([&] { return sequencer.getPublishCount() > published; }, 10.0));
    }

    // The song reaches a step that plays stored mix 21 while the knob is held.
    SequencerProject project;
    project.setSegment(1, 1);
    project.addMix(21, 0);
    project.addStep(1, 1, 4, std::nullopt, 21);
    // The gesture begins before the song starts, so the mix comes in while the knob is held and
    // the rack has to cancel a drag already under way.
    plate.getOwner()->knobGestureStarted(size, start);
    {
        PlayingProcessor audio(processor, processor.getTotalNumOutputChannels(), 512);
        auto& sequencer = processor.getEngine().getSequencerEngine();
        sequencer.publishSong(project.songs.song(1), project.sequencer, project.mixes.getMixesTree(), 960, 120.0);
        auto& transport = processor.getEngine().getInternalTransport();
        // The position is set before playing, so the audio thread does not start from an old place
        // and pass the step that plays the mix.
        transport.position.store(0.0);
        transport.playing.store(true);
        // The audio thread has to reach the step first. Only then does the tick below have a
        // playing mix to find.
        ASSERT_TRUE(pumpMessagesUntil([&] { return sequencer.getMixIdForViews() == 21; }, 10.0));
        rig.rack->timerCallback();
        EXPECT_TRUE(rig.rack->playingMix().active);
        transport.playing.store(false);
    }
    plate.getOwner()->knobGestureEnded(size, start + 0.2f);
    // The one step is "Set size" from the first drag. The transaction must be closed as well, or
    // the next edit would join a drag that was cancelled.
    EXPECT_EQ(rig.steps().size(), 1) << "the release made no edit";
    EXPECT_FALSE(rig.history().isTransactionOpen());
    processor.releaseResources();
}
TEST(EffectsRackTest, EscapeLeavesHelpModeFirstAndThenClosesTheRack)
{
    // A parent that is both a component and the owner of the help mode, so the rack can find the
    // mode through the component it sits in.
    struct HelpHost : juce::Component, ui::help::HelpModeHost
    {
        ui::help::HelpModeViewModel& getHelpModeViewModel() override { return model; }
        ui::help::HelpModeViewModel model;
    };
    // The host's help mode outlives the rack whose help button listens to it.
    HelpHost host;
    RackRig rig;
    host.setSize(1000, 800);
    host.addChildComponent(*rig.rack);
    rig.rack->open();
    host.model.setHelpMode(true);
    // The same key does one thing at a time: the first press is used up by leaving help mode and
    // the rack stays open, and the second one hides it.
    EXPECT_TRUE(rig.rack->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(host.model.isHelpMode());
    EXPECT_TRUE(rig.rack->isVisible());
    EXPECT_TRUE(rig.rack->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(rig.rack->isVisible());
    host.removeChildComponent(rig.rack.get());
}
} // namespace ovra::test

namespace ovra::test
{
// While a song step plays a stored mix, the rack shows that mix's chain read-only: the slot's
// plate buttons (up, down, the X) and its knobs neither act nor are drawn as live ones.
TEST(EffectsRackReadOnly, APlayingMixsSlotDrawsItsButtonsAndKnobsFaded)
{
    RackRig rig;
    auto& processor = rig.processor();
    ASSERT_NE(rig.effects().addEffect(EffectChainTarget::Pad, 2, EffectType::reverb, 0), 0);
    processor.prepareToPlay(48000.0, 512);
    // Mix 21 holds the pad's chain as it stands; the desk keeps it too.
    juce::ValueTree mix(ids::mix);
    mix.setProperty(ids::mixId, 21, nullptr);
    // Captured after the reverb was added, so the mix has an effect in slot 0 and the same row
    // stays filled when the rack turns from the desk to the mix.
    MixPool::captureChain(mix, "pad", 2, rig.effects().findChainTree(EffectChainTarget::Pad, 2));
    // A ValueTree is a handle to shared data, so appending through this local variable puts the
    // mix in the processor's own store.
    juce::ValueTree stored = processor.getStoredMixes().getMixesTree();
    stored.appendChild(mix, nullptr);
    rig.show(EffectChainTarget::Pad, 2);
    const auto& row = rig.rack->row(0);
    ASSERT_TRUE(row.faceplate->isVisible());
    // True when none of the five controls is live, that is present, enabled and fully opaque; a
    // single live one makes it false. The pointers are fetched at each call, so controls replaced
    // by a rebuild are not read through old addresses.
    const auto faded = [&row]
    {
        int live = 0;
        for (const juce::Component* c : {static_cast<const juce::Component*>(row.upImageButton.get()),
                                         static_cast<const juce::Component*>(row.downImageButton.get()),
                                         static_cast<const juce::Component*>(row.removeImageButton.get()),
                                         static_cast<const juce::Component*>(row.faceplate->getKnob(0)),
                                         static_cast<const juce::Component*>(row.faceplate->getKnob(1))})
            live += c != nullptr && c->isEnabled() && c->getAlpha() == 1.0f ? 1 : 0;
        return live == 0;
    };
    EXPECT_FALSE(faded()) << "the desk's own chain is live";
    // The edit's notice reaches the engine (the history's publisher republishes the project)
    // before the song below starts.
    {
        auto& sequencer = processor.getEngine().getSequencerEngine();
        const auto published = sequencer.getPublishCount();
        // Adding the effect was an edit too, so its publication is awaited here for the same
        // reason as in the knob drag test.
        ASSERT_TRUE(pumpMessagesUntil([&] { return sequencer.getPublishCount() > published; }, 10.0));
    }

    SequencerProject project;
    project.setSegment(1, 1);
    // The song names the mix by the id 21 that was given to the stored one above, so what plays
    // and what the rack looks up carry the same number.
    project.addMix(21, 0);
    project.addStep(1, 1, 4, std::nullopt, 21);
    {
        PlayingProcessor audio(processor, processor.getTotalNumOutputChannels(), 512);
        auto& sequencer = processor.getEngine().getSequencerEngine();
        sequencer.publishSong(project.songs.song(1), project.sequencer, project.mixes.getMixesTree(), 960, 120.0);
        auto& transport = processor.getEngine().getInternalTransport();
        transport.position.store(0.0);
        transport.playing.store(true);
        ASSERT_TRUE(pumpMessagesUntil([&] { return sequencer.getMixIdForViews() == 21; }, 10.0));
        rig.rack->timerCallback();
        ASSERT_TRUE(rig.rack->playingMix().active);
        // faded() does not look at visibility, so a hidden plate could pass it; the row has to be
        // on view for the next check to mean anything.
        ASSERT_TRUE(row.faceplate->isVisible()) << "the mix's slot is shown";
        EXPECT_TRUE(faded()) << "and drawn read-only";
        transport.playing.store(false);
    }
    processor.releaseResources();
}
} // namespace ovra::test
