/*
 * Exercises the hosted plug-in faceplate on a stage of exactly its own size, without a rack or a
 * processor around it. The fixture's fields stand for the program: an owner object answers the
 * plate's questions from them and writes what the plate calls back into lists the tests read. A
 * test changes a field, has the plate read it through refresh() or a timer tick called by hand,
 * and then checks the model, the help ids, the texts or the pixels of a snapshot. Mouse input goes
 * in through a driver on the stage, so a whole gesture runs synchronously. Knobs 0 to 5 are the
 * plug-in's parameters and knob 6 is wet/dry.
 */
#include "ui/effects/HostedFaceplateComponent.h"

#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"

#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "support/TestControlTargets.h"
#include "support/TestSynthInstance.h"
#include "ui/SnapshotContrast.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using ovra::ui::HostedFaceplateComponent;
using ovra::ui::HostedFaceplateModel;
using ovra::ui::HostedFaceplateOwner;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;
using State = HostedFaceplateModel::State;

namespace
{
// Builds the state of a slot as the plate reads it. The id 77 is the same as the fixture's
// instanceId, and the two names in the child tree are what the plate shows while there is no
// effect.
juce::ValueTree hostedSlot(const char* name, const char* maker)
{
    juce::ValueTree slot(ovra::ids::effectSlot);
    slot.setProperty(ovra::ids::effectType, "hostedPlugin", nullptr);
    slot.setProperty(ovra::ids::effectInstanceId, 77, nullptr);
    // The wet/dry tests count from this mix: a drag starts at 0.500 and the hovered caption reads
    // 50%.
    slot.setProperty(ovra::ids::wetDry, 0.5, nullptr);
    juce::ValueTree plugin(ovra::ids::hostedPlugin);
    plugin.setProperty(ovra::ids::pluginName, name, nullptr);
    plugin.setProperty(ovra::ids::pluginManufacturer, maker, nullptr);
    slot.appendChild(plugin, nullptr);
    return slot;
}

// A plate of 864 x 216 (the faceplate picture's proportion) on a plug-in slot whose effect the
// test loads with a test instance of a given number of parameters.
struct Hosted : testing::Test
{
    // The slot the plate shows: the fixture's effect and state; gestures written to events.
    struct Owner final : HostedFaceplateOwner
    {
        // Only binds the reference: the owner is constructed before the plate, the slot and the
        // effect, so nothing of theirs may be read here.
        explicit Owner(Hosted& fixture) : t(fixture) {}
        int64_t instanceId() const override { return t.instanceId; }
        const ovra::Effect* effect() const override { return t.effect.get(); }
        juce::ValueTree slotState() const override { return t.slot; }
        float meterDb() const override { return t.meter; }
        bool isBypassed() const override { return t.bypassed; }
        ovra::ui::HostedLatencyReading latency() const override { return t.latency; }
        bool isEditorOpen() const override { return false; }
        void select() override { t.events.push_back("select"); }
        void toggleBypass() override { t.events.push_back("bypass"); }
        void openEditor() override { t.events.push_back("open"); }
        void knobGestureStarted(int k, const juce::String& key, float v) override
        {
            // The key stands between two spaces, so an empty key leaves both of them: "start 6
            // 0.500". Values are rounded to three decimals to compare as text.
            t.events.push_back("start " + juce::String(k) + " " + key + " " + juce::String(v, 3));
        }
        // Kept out of events, so a drag with many moves still leaves just its start and its end
        // there.
        void knobValueChanged(int k, const juce::String&, float v) override { t.lastChange = {k, v}; }
        void knobGestureEnded(int k, const juce::String& key, float v) override
        {
            t.events.push_back("end " + juce::String(k) + " " + key + " " + juce::String(v, 3));
        }
        void knobGestureCancelled() override { t.events.push_back("cancel"); }
        // Also kept out of events, which lets a test show that a click on a display caused no
        // select.
        void knobLcdClicked(int knob, juce::Rectangle<int> area) override { t.lcds.emplace_back(knob, area); }
        Hosted& t;
    };

    // The plate fills the stage from its origin, so plate coordinates can be given to a driver on
    // the stage unchanged. By the time this body runs every member exists, and the owner can
    // answer whatever it is asked.
    Hosted()
    {
        stage.addAndMakeVisible(plate);
        plate.setBounds(0, 0, 864, 216);
        plate.setOwner(&owner);
    }

    // The slot's effect with a live test plug-in of `parameters` parameters.
    ovra::test::TestSynthInstance* load(int parameters)
    {
        effect = std::make_unique<ovra::HostedEffect>();
        effect->setInstanceId(instanceId);
        // The stored state goes in before the instance. With no context the effect cannot find the
        // plug-in itself, so the test instance is handed over directly below.
        effect->loadState(slot);
        effect->prepare(48000.0, 64);
        ovra::test::TestSynthInstance::Options options;
        options.audioInputs = true;
        options.parameters = parameters;
        options.name = "Spring Box";
        auto instance = std::make_unique<ovra::test::TestSynthInstance>(options);
        // Ownership moves into the effect; the pointer returned is only for changing parameters
        // from a test and must not be deleted or kept across another load().
        auto* raw = instance.get();
        effect->onInstanceCreated(std::move(instance), {});
        plate.refresh();
        return raw;
    }

    // Members are destroyed in reverse order, so the assets and the stage outlive the plate that
    // uses them.
    ovra::test::LoadedFaceAssets assets;
    ovra::test::FaceStage stage{864, 216};
    // Before the plate: the plate asks it until it goes.
    Owner owner{*this};
    HostedFaceplateComponent plate;
    juce::ValueTree slot = hostedSlot("Spring Box", "Spring Works");
    std::unique_ptr<ovra::HostedEffect> effect;
    int64_t instanceId = 77;
    float meter = -120.0f;
    bool bypassed = false;
    HostedFaceplateComponent::LatencyReading latency;
    std::vector<juce::String> events;
    // Knob -1 means that no value change has arrived yet.
    std::pair<int, float> lastChange{-1, 0.0f};
    std::vector<std::pair<int, juce::Rectangle<int>>> lcds;
};
} // namespace

// load() is not called, so the owner returns a null effect and both names can only come from the
// slot's state.
TEST_F(Hosted, WithoutAnEffectTheSlotNamesThePlugInAndTheSpinnerTurns)
{
    plate.refresh();
    EXPECT_EQ(plate.getModel().state, State::Loading);
    EXPECT_EQ(plate.getModel().name, "Spring Box");
    EXPECT_EQ(plate.getModel().vendor, "Spring Works");
    EXPECT_FALSE(plate.getModel().knobsAvailable);
    const float before = plate.getSpinnerAngle();
    // Called directly, so exactly one tick passes and the angle moves by exactly one step.
    plate.timerCallback();
    EXPECT_FLOAT_EQ(plate.getSpinnerAngle(), before + 0.32f);
    ComponentSnapshot::renderAndWrite(stage, "hosted-faceplate-loading");

    // The editor button does nothing until the plug-in is ready; the help ids stand anyway.
    UiDriver driver(stage);
    driver.click(plate.openEditorArea().getCentre().toInt());
    EXPECT_TRUE(events.empty());
    // Help ids count from one: knob 0 answers "hosted.macro#1", although the model has no knobs
    // yet.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(plate.helpTargetAt(plate.knobSquare(i).getCentre().toInt()).id, "hosted.macro#" + juce::String(i + 1));
}

TEST_F(Hosted, AReadyPlugInShowsItsFirstSixParametersOnKnobsWithDisplays)
{
    // Nine parameters are more than the plate has knobs for, so this checks the limit of six; the
    // load of two below checks that fewer parameters give fewer knobs.
    load(9);
    ASSERT_EQ(plate.getModel().state, State::Ready);
    ASSERT_EQ(plate.getModel().knobs.size(), 6u);
    EXPECT_EQ(plate.getModel().knobs[0].label, "Param 0");
    const auto image = ComponentSnapshot::renderAndWrite(stage, "hosted-faceplate-ready");
    const auto lcd = plate.knobLcdArea(2).toNearestInt();
    // A pixel three in from the display's right and bottom edges, to compare its fill.
    EXPECT_EQ(image.getPixelAt(lcd.getRight() - 3, lcd.getBottom() - 3), juce::Colour(0xFF459A90));
    EXPECT_EQ(plate.helpTargetAt(lcd.getCentre()).id, "hosted.knob-lcd#3");

    // The instance id is still 77, so the refresh must drop the four surplus knobs without being
    // told of a new effect by its id.
    load(2);
    EXPECT_EQ(plate.getModel().knobs.size(), 2u);
    EXPECT_EQ(plate.helpTargetAt(plate.knobSquare(4).getCentre().toInt()).id, "hosted.macro#5");
    EXPECT_EQ(plate.helpTargetAt(plate.knobLcdArea(4).getCentre().toInt()).id, "effect.hostedPlugin")
        << "no display where there is no knob";
    EXPECT_EQ(plate.helpTargetAt(plate.nameArea().getCentre().toInt()).id, "hosted.nameplate");
    EXPECT_EQ(plate.helpTargetAt(plate.knobSquare(6).getCentre().toInt()).id, "hosted.wet-dry");
    EXPECT_EQ(plate.helpTargetAt(plate.bypassArea().getCentre().toInt()).id, "hosted.bypass");
    EXPECT_EQ(plate.helpTargetAt(plate.openEditorArea().getCentre().toInt()).id, "hosted.open");
    // x = 1000 lies beyond the plate's width of 864, where no help id applies.
    EXPECT_EQ(plate.helpTargetAt({1000, 10}).id, "");
}

TEST_F(Hosted, DraggingAKnobIsOneGestureOf150PixelsForTheWholeRange)
{
    load(3);
    UiDriver driver(stage);
    const auto centre = plate.knobSquare(1).getCentre().toInt();
    const float start = plate.getModel().knobs[1].value;
    driver.press(centre);
    // Upwards raises the value. 300 pixels are two whole ranges, so the result is held at 1 from
    // any start.
    driver.dragTo(centre + juce::Point<int>(0, -300));
    EXPECT_FLOAT_EQ(lastChange.second, 1.0f) << "clamped at the maximum";
    // The travel counts from the press, not from the clamped value: 75 of 150 pixels downwards is
    // half the range below the start, so 0.8 would become 0.3. The surplus of the drag before
    // leaves no trace.
    driver.dragTo(centre + juce::Point<int>(0, 75));
    EXPECT_NEAR(lastChange.second, std::clamp(start - 0.5f, 0.0f, 1.0f), 1.0e-5f);
    driver.release(centre + juce::Point<int>(0, 75));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].startsWith("start 1 p1"));
    EXPECT_TRUE(events[1].startsWith("end 1 p1"));

    // The wet/dry knob starts from the slot's mix and hands over an empty key.
    events.clear();
    const auto wet = plate.knobSquare(6).getCentre().toInt();
    driver.press(wet);
    // 30 of 150 pixels is 0.2 of the range, which takes the mix from 0.500 to 0.700.
    driver.dragTo(wet + juce::Point<int>(0, -30));
    driver.release(wet + juce::Point<int>(0, -30));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "start 6  0.500");
    EXPECT_EQ(events[1], "end 6  0.700");
}

TEST_F(Hosted, BecomingReadOnlyUnderADragCancelsItWithoutAnEnd)
{
    load(3);
    UiDriver driver(stage);
    const auto centre = plate.knobSquare(0).getCentre().toInt();
    driver.press(centre);
    driver.dragTo(centre + juce::Point<int>(0, -20));
    // Switches while the button is still down. The cancel closes the gesture, so the release that
    // follows must not report an end as well.
    plate.setReadOnly(true);
    driver.release(centre + juce::Point<int>(0, -20));
    EXPECT_EQ(events.back(), "cancel");
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const juce::String& e) { return e.startsWith("end"); }), 0);
    driver.click(plate.bypassArea().getCentre().toInt());
    EXPECT_EQ(events.back(), "cancel") << "read-only ignores clicks";
}

TEST_F(Hosted, ClicksReachTheEditorTheDisplaysBypassAndSelect)
{
    load(3);
    UiDriver driver(stage);
    driver.click(plate.openEditorArea().getCentre().toInt());
    EXPECT_EQ(events.back(), "open");
    driver.click(plate.knobLcdArea(1).getCentre().toInt());
    EXPECT_EQ(events.back(), "open") << "a click on a display goes to the display, not to select";
    ASSERT_EQ(lcds.size(), 1u);
    EXPECT_EQ(lcds[0].first, 1);
    const auto lcd = plate.knobLcdArea(1);
    // The display's area arrives in screen coordinates and whole pixels. Each edge is rounded by
    // itself, not the position and the size, which could differ by a pixel.
    EXPECT_EQ(lcds[0].second, stage.localAreaToGlobal(juce::Rectangle<int>::leftTopRightBottom(
                                  (int)std::nearbyint(lcd.getX()), (int)std::nearbyint(lcd.getY()),
                                  (int)std::nearbyint(lcd.getRight()), (int)std::nearbyint(lcd.getBottom()))));
    driver.click(plate.bypassArea().getCentre().toInt());
    EXPECT_EQ(events.back(), "bypass");
    // A spot on the plate that belongs to no control, so the click falls through to selecting the
    // slot.
    driver.click({300, 20});
    EXPECT_EQ(events.back(), "select");
}

// The pointer shows whichever moved last: the plug-in's own value or the stored one; when both
// moved between two ticks the stored value wins.
TEST_F(Hosted, ThePointerFollowsWhicheverValueMovedLast)
{
    auto* plugin = load(3);
    auto* parameter = plugin->getParameters()[1];
    const auto shown = [this] { return plate.getModel().knobs[1].value; };
    // setValue() on a JUCE parameter does not notify the host, so the plate can learn of the move
    // only by comparing values at its next refresh.
    parameter->setValue(0.8f);
    plate.refresh();
    EXPECT_FLOAT_EQ(shown(), 0.8f) << "moved in the plug-in's own editor";
    effect->setValue(1, 0.3f);
    plate.refresh();
    EXPECT_FLOAT_EQ(shown(), 0.3f) << "a stored change (undo, preset)";
    // Both values change before a single refresh, so the plate cannot tell which came first and
    // has to prefer one.
    effect->setValue(1, 0.6f);
    parameter->setValue(0.1f);
    plate.refresh();
    EXPECT_FLOAT_EQ(shown(), 0.6f) << "both: the stored value wins";

    // A new instance id starts over from the plug-in's live values and its own addresses.
    parameter->setValue(0.45f);
    instanceId = 78;
    plate.refresh();
    EXPECT_FLOAT_EQ(shown(), 0.45f);
}

TEST_F(Hosted, TheLatencyReadoutAndItsWarning)
{
    load(1);
    struct Case
    {
        int samples;
        double rate;
        bool bypass;
        const char* text;
        bool high;
    };
    // The text is in samples for a short delay (12 at 48 kHz is 0.25 ms) or when a rate of 0
    // allows no conversion, and otherwise in whole milliseconds: 480 / 48000 is 10 ms. 529 samples
    // are about 11.02 ms and bring the warning, while exactly 10 ms does not. No latency and a
    // bypassed slot both give an empty text.
    for (const auto& c : {Case{0, 48000.0, false, "", false},
                          Case{64, 0.0, false, "64 smp latency", false},
                          Case{12, 48000.0, false, "12 smp latency", false},
                          Case{480, 48000.0, false, "10 ms latency", false},
                          Case{529, 48000.0, false, "11 ms latency - high latency", true},
                          Case{512, 48000.0, true, "", false}})
    {
        latency = {c.samples, c.rate};
        bypassed = c.bypass;
        plate.refresh();
        EXPECT_EQ(plate.latencyText(), c.text) << c.samples;
        EXPECT_EQ(plate.latencyIsHigh(), c.high) << c.samples;
    }
    // The last case left the slot bypassed, which blanks the readout, so the warning is set up
    // again for the picture.
    latency = {529, 48000.0};
    bypassed = false;
    plate.refresh();
    const auto image = ComponentSnapshot::renderAndWrite(stage, "hosted-faceplate-latency");
    const auto area = plate.latencyArea().toNearestInt();
    int orange = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            // Ranges instead of one exact colour, because the smoothed edges of the letters blend
            // with the background.
            orange += p.getRed() > 180 && p.getGreen() > 90 && p.getGreen() < 160 && p.getBlue() < 80 ? 1 : 0;
        }
    EXPECT_GT(orange, 20) << "the warning is orange";
    EXPECT_EQ(plate.helpTargetAt(area.getCentre()).id, "hosted.latency");
}

TEST_F(Hosted, FailedAndMissingPlugInsShadeThePlateAndSayWhy)
{
    load(2);
    // Replaces a ready effect that had two knobs, so the refresh must also clear the knobs already
    // shown.
    effect = std::make_unique<ovra::HostedEffect>();
    effect->loadState(slot); // no context: not found, without an error text
    plate.refresh();
    EXPECT_EQ(plate.getModel().state, State::Failed);
    EXPECT_TRUE(plate.getModel().knobs.empty());
    ComponentSnapshot::renderAndWrite(stage, "hosted-faceplate-missing");
    // A null instance reports a failed creation, and its error text becomes the plate's status
    // text.
    effect->onInstanceCreated(nullptr, "bad module");
    plate.refresh();
    EXPECT_EQ(plate.getModel().statusText, "bad module");
    ComponentSnapshot::renderAndWrite(stage, "hosted-faceplate-failed");

    // The wet/dry knob and the bypass stay usable.
    UiDriver driver(stage);
    const auto wet = plate.knobSquare(6).getCentre().toInt();
    // A press without any movement already starts a gesture, which is enough to show that the knob
    // is still live.
    driver.press(wet);
    driver.release(wet);
    EXPECT_TRUE(events.front().startsWith("start 6"));
    driver.click(plate.bypassArea().getCentre().toInt());
    EXPECT_EQ(events.back(), "bypass");
}

TEST_F(Hosted, TheNeedleSpansMinusTwentyToPlusThreeDecibels)
{
    load(1);
    // Finds the needle in the picture: it samples an arc around the pivot at whole degrees, with 0
    // straight up and positive to the right, and returns the angle of the darkest pixel. The first
    // one wins among equals.
    const auto tipFor = [this](float db)
    {
        meter = db;
        // A single tick must bring the needle to the new reading, since the snapshot follows at
        // once.
        plate.timerCallback();
        const auto image = ComponentSnapshot::render(stage);
        const auto pivot = plate.needlePivot();
        // The arc's radius is 0.18 x 216 - 3 = 35.88 pixels.
        const float length = 0.18f * 216.0f - 3.0f;
        // Brightness never exceeds 1, so the first sample is always taken.
        float darkest = 2.0f;
        int best = 0;
        for (int degrees = -90; degrees <= 90; ++degrees)
        {
            const float a = juce::degreesToRadians(static_cast<float>(degrees));
            const auto p = (pivot + juce::Point<float>(std::sin(a), -std::cos(a)) * length).toInt();
            const float b = image.getPixelAt(p.x, p.y).getBrightness();
            if (b < darkest)
            {
                darkest = b;
                best = degrees;
            }
        }
        return best;
    };
    // -40 dB lies below the scale and rests at its left end, and 10 dB stops at the same angle as
    // 3 dB. Two degrees of tolerance cover the whole-degree steps and the rounding to pixels.
    EXPECT_NEAR(tipFor(-40.0f), -56, 2);
    EXPECT_NEAR(tipFor(3.0f), 53, 2);
    EXPECT_NEAR(tipFor(10.0f), 53, 2);
}

TEST_F(Hosted, InAssignModeTheKnobsArmAndTheWetDryKnobStaysDraggable)
{
    ovra::test::AssignRig rig;
    float value = 0.0f;
    load(3);
    // The scope "fx.77" carries the slot's instance id. Only p0 is registered, so knob 1 has an
    // address but no target to name.
    rig.registry.registerControl(ovra::test::testTargetOn(value, "fx.77", "p0", "Param 0"));
    plate.setMidiAssignController(&rig.controller);
    EXPECT_EQ(plate.assignAddress(0), ovra::ControlAddress::stable("fx.77", "p0"));
    EXPECT_EQ(plate.assignLabel(1), "no target yet");
    EXPECT_EQ(plate.assignAddress(6).kind, ovra::ControlAddressKind::none);
    rig.controller.setAssignMode(true);

    UiDriver driver(stage);
    driver.click(plate.knobSquare(0).getCentre().toInt());
    EXPECT_TRUE(rig.controller.isArmed(ovra::ControlAddress::stable("fx.77", "p0")));
    EXPECT_EQ(events, std::vector<juce::String>{"select"}) << "the press was taken; its release selects the slot";
    const auto wet = plate.knobSquare(6).getCentre().toInt();
    driver.press(wet);
    driver.dragTo(wet + juce::Point<int>(0, -15));
    driver.release(wet + juce::Point<int>(0, -15));
    // The select from before, then the start and the end of this drag.
    EXPECT_EQ(events.size(), 3u) << "a knob without a target starts an ordinary drag";
    ComponentSnapshot::renderAndWrite(stage, "hosted-faceplate-assign");

    // A new effect in the slot: the addresses take its scope.
    instanceId = 90;
    plate.refresh();
    EXPECT_EQ(plate.assignAddress(0), ovra::ControlAddress::stable("fx.90", "p0"));
    // The rig is local to the test and goes before the fixture's plate, so the plate must let go
    // of its controller here.
    plate.setMidiAssignController(nullptr);
}

TEST_F(Hosted, TheWetDryCaptionReadsTheMixWhileTheKnobIsHoveredOrDragged)
{
    load(3);
    UiDriver driver(stage);
    const auto wet = plate.knobSquare(HostedFaceplateComponent::wetDryKnob).getCentre().toInt();
    EXPECT_EQ(plate.wetDryCaption(), "WET/DRY");
    driver.move(wet);
    EXPECT_EQ(plate.hoveredKnob(), HostedFaceplateComponent::wetDryKnob);
    EXPECT_EQ(plate.wetDryCaption(), "50%") << "the slot's mix under the pointer";

    driver.press(wet);
    driver.dragTo(wet + juce::Point<int>(0, -15));
    // The second move replaces the first and does not add to it: 0.5 + 30 / 150 is 0.7, not 0.8.
    driver.dragTo(wet + juce::Point<int>(0, -30));
    EXPECT_FLOAT_EQ(lastChange.second, 0.7f);
    EXPECT_EQ(plate.wetDryCaption(), "70%") << "the value follows the drag";
    const auto image = ComponentSnapshot::renderAndWrite(stage, "hosted-faceplate-wet-dry-readout");
    const auto caption = plate.wetDryCaptionArea().getSmallestIntegerContainer();
    bool drawn = false;
    // The readout must be among the texts actually drawn and lie inside the caption's area, with
    // half a pixel allowed for rounding.
    for (const auto& label : plate.faceLabels())
        if (label.text == "70%" && caption.toFloat().expanded(0.5f).contains(label.box))
        {
            drawn = true;
            EXPECT_GE(label.font.getHeight(), 10.0f);
        }
    EXPECT_TRUE(drawn);
    EXPECT_GE(ovra::test::inkContrastAgainstMedian(image, caption), 4.5);

    // Off the knob after the release: its name again.
    driver.release(wet + juce::Point<int>(0, -30));
    // The release alone does not end the hover reading in this test; the pointer is moved to the
    // name, and -1 then means that no knob is hovered.
    driver.move(plate.nameArea().getCentre().toInt());
    EXPECT_EQ(plate.hoveredKnob(), -1);
    EXPECT_EQ(plate.wetDryCaption(), "WET/DRY");
}
