/*
 * Checks the faceplate with a real processor behind it: where it places its upper and lower faces,
 * and how its keys act on the transport, the recorder and the pads. Tests press keys through
 * simulated clicks or by setting a key's state, then render audio blocks by hand and look at the
 * engine's state or the sound. The plate's pad-hit tick is called directly where its order against
 * the audio blocks matters. The rig keeps its peak, last level and onset count over successive
 * render calls.
 */
#include "ui/mainview/FaceplateComponent.h"

#include "model/PadManager.h"
#include "processor/ProcessorTestRig.h"
#include "support/AllocationCounter.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/UiWaits.h"
#include "ui/face/FaceRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

struct FaceplateRig : ovra::test::FaceRig
{
    // The base class is built first, so the processor exists when faceServices() is called for the
    // plate, and it outlives the plate.
    explicit FaceplateRig(int w = 1000, int h = 760) { plate.setBounds(0, 0, w, h); }
    ovra::ui::mainview::FaceplateComponent plate{faceServices()};

    juce::Rectangle<int> boundsOf(const juce::String& id)
    {
        auto* component = ComponentSnapshot::findById(plate, id);
        return component == nullptr ? juce::Rectangle<int>() : component->getBounds();
    }
    // Renders n engine blocks of 512 at the machine rate.
    void render(int blocks, juce::MidiBuffer midi = {})
    {
        // The events go into the first block only: midi is this call's own copy and is cleared
        // after it, so one note does not sound again in each block.
        juce::AudioBuffer<float> buffer(2, 512);
        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            processor().processBlock(buffer, midi);
            midi.clear();
            const float level = buffer.getMagnitude(0, 0, 512);
            // A hit rises above a tenth from (nearly) nothing; filter tails stay far below.
            if (level > 0.1f && lastLevel < 0.01f)
                ++onsets;
            // Kept between calls, so a sound that lasts from one render into the next is not
            // counted as a new onset.
            lastLevel = level;
            peak = juce::jmax(peak, level);
        }
    }
    float peak = 0.0f;
    float lastLevel = 0.0f;
    int onsets = 0;
};

// A MIDI router stand-in: every note-on of the block plays one pad.
struct PadFromNote : ovra::MidiIntentSource
{
    explicit PadFromNote(int padToPlay)
        : pad(padToPlay)
    {
    }
    void setTransportSnapshot(const TransportSnapshot&) noexcept override {}
    // Ignores the note number and takes at most eight hits a block. A note-on with velocity 0
    // means a note-off in MIDI and is skipped. The result points into the member array, so it
    // holds only until the next call.
    Intents process(const juce::MidiBuffer& midi, int) noexcept override
    {
        int found = 0;
        for (const auto event : midi)
            if (found < 8 && event.numBytes >= 3 && (event.data[0] & 0xF0) == 0x90 && event.data[2] > 0)
                intents[static_cast<size_t>(found++)] = {event.samplePosition, pad, 1.0f, true, -1};
        return {intents.data(), static_cast<std::size_t>(found)};
    }
    int pad;
    std::array<Intent, 8> intents{};
};
} // namespace

TEST(Faceplate, LandscapeAndPortraitGeometry)
{
    FaceplateRig rig;
    // The two faces share their left edge and width and meet exactly: 11 + 628 = 639.
    EXPECT_EQ(rig.plate.top().getBounds(), juce::Rectangle<int>(32, 11, 936, 628));
    EXPECT_EQ(rig.plate.bottom().getBounds(), juce::Rectangle<int>(32, 639, 936, 114));
    ComponentSnapshot::renderAndWrite(rig.plate, "faceplate-landscape");

    rig.plate.setBounds(0, 0, 520, 1200);
    rig.plate.setPortraitLayout(true);
    // Portrait leaves 10 pixels at each side and 8 below: 799 + 393 = 1192 of 1200. Here a gap
    // remains between the faces; in the 400x900 case below they meet at 600.
    EXPECT_EQ(rig.plate.bottom().getBounds(), juce::Rectangle<int>(10, 799, 500, 393));
    EXPECT_EQ(rig.plate.top().getBounds(), juce::Rectangle<int>(10, 6, 500, 756));
    EXPECT_EQ(rig.plate.bottom().padSize, 116);
    EXPECT_TRUE(rig.plate.bottom().modeMirrorButton().isVisible());
    ComponentSnapshot::renderAndWrite(rig.plate, "faceplate-portrait");

    rig.plate.setBounds(0, 0, 400, 900);
    EXPECT_EQ(rig.plate.bottom().getBounds(), juce::Rectangle<int>(10, 600, 380, 292));
    EXPECT_EQ(rig.plate.top().getBounds(), juce::Rectangle<int>(10, 6, 380, 594));

    // The layout is switched before the size here, but after it on the way into portrait. The
    // plate must return to its first geometry whichever comes first.
    rig.plate.setPortraitLayout(false);
    rig.plate.setBounds(0, 0, 1000, 760);
    EXPECT_EQ(rig.plate.top().getBounds(), juce::Rectangle<int>(32, 11, 936, 628));
    EXPECT_FALSE(rig.plate.bottom().modeMirrorButton().isVisible());
}

TEST(Faceplate, PortraitLowerFacePlacesGridBankAndModeKeyFromPadSizeAndGap)
{
    FaceplateRig rig;
    auto& bottom = rig.plate.bottom();
    // The lower face is laid out by itself, with pad size 60 and gap 10 given directly. The bank
    // selector follows the grid after one gap: 142 + 10 = 152.
    bottom.setBounds(0, 0, 500, 300);
    bottom.setPortraitLayout(true, 60, 10);
    EXPECT_EQ(bottom.padGrid().getHeight(), 142);
    EXPECT_EQ(bottom.bankSelector().getY(), 152);
    EXPECT_EQ(bottom.modeMirrorButton().getY(), 175);
    EXPECT_EQ(bottom.padGrid().mColumns, 4);
}

TEST(Faceplate, RunStopStartsAtTheTopLightsItsLampAndStopsRecordingAndPads)
{
    FaceplateRig rig;
    rig.processor().prepareToPlay(26040.0, 512);
    UiDriver driver(rig.plate);
    ASSERT_TRUE(ovra::test::waitForWindowArrival(rig.plate));
    auto& bottom = rig.plate.bottom();
    auto& transport = rig.engine().getInternalTransport();
    // A position away from 0 shows that the start rewinds, rather than merely finding the
    // transport at the top.
    transport.position.store(7.5);

    driver.click(driver.centreOf(bottom.runStopKey()));
    EXPECT_TRUE(transport.playing.load());
    EXPECT_DOUBLE_EQ(transport.position.load(), 0.0) << "every start begins at the top";
    EXPECT_TRUE(ovra::test::waitUntil([&] { return bottom.runLamp().isLit(); }, ovra::test::uiWaitLimitMs))
        << "at the lamps' next tick";
    auto image = ComponentSnapshot::renderAndWrite(rig.plate, "faceplate-running");
    const auto lampCentre = bottom.runLamp().getBounds().getCentre();
    const auto lit = ComponentSnapshot::colourAt(image, rig.plate, "led-run-stop", {6, 6});
    EXPECT_GT(lit.getRed(), lit.getGreen() + 40) << "the run lamp shows red";
    juce::ignoreUnused(lampCentre);

    driver.click(driver.centreOf(bottom.recEditKey()));
    EXPECT_TRUE(rig.processor().getRecorder().isRecording());
    EXPECT_TRUE(ovra::test::waitUntil([&] { return bottom.recordLamp().isLit(); }, ovra::test::uiWaitLimitMs));
    driver.click(driver.centreOf(bottom.runStopKey()));
    EXPECT_FALSE(rig.processor().getRecorder().isRecording()) << "one press stops the recorder";
    EXPECT_FALSE(transport.playing.load()) << "and the transport";

    ovra::test::giveConstantSound(rig.processor(), 0, "sound:face");
    // The block rendered next lets the trigger become a sounding voice; without one, the later
    // count of 0 would prove nothing.
    rig.engine().triggerPad(0, 1.0f);
    rig.render(1);
    ASSERT_GT(rig.engine().countActiveVoices(), 0);
    driver.rightClick(driver.centreOf(bottom.runStopKey()));
    rig.render(2);
    EXPECT_EQ(rig.engine().countActiveVoices(), 0) << "the long press (right-click) stops every pad";
}

TEST(Faceplate, NumpadZeroHeldAtRestMutesAMidiPadHitInsteadOfPlayingIt)
{
    FaceplateRig rig;
    rig.processor().prepareToPlay(26040.0, 512);
    ovra::test::giveConstantSound(rig.processor(), 5, "sound:five");
    PadFromNote router(5);
    rig.engine().setMidiIntentSource(&router);
    auto& panel = rig.plate.top().masterControl();
    // The key's mute action is tested from the rest screen, so the test stops if the panel shows
    // another.
    ASSERT_TRUE(panel.isAtRestScreen());

    // The plate's pad-hit ticks, run here: the first turns the hold on, the next takes the hit.
    panel.numpadButton(0).setLit(true, true);
    rig.plate.takePadHits();
    juce::MidiBuffer note;
    note.addEvent(juce::MidiMessage::noteOn(1, 40, 1.0f), 0);
    rig.render(1, note);
    // The hit reaches the plate only after the block that carried the note, so this tick must
    // follow that render.
    rig.plate.takePadHits();
    rig.render(4);
    EXPECT_TRUE(rig.engine().isPadMuted(5)) << "the pad is muted";
    // The peak covers every block rendered so far, including the one in which the note arrived.
    EXPECT_EQ(rig.peak, 0.0f) << "and nothing sounded";
    panel.numpadButton(0).setLit(false, false);
    rig.plate.takePadHits();

    // The mute is lifted in the engine and in the sequencer state, so neither can silence the
    // second hit. That hit shows that the silence before came from the held key.
    rig.engine().setPadMuted(5, false);
    rig.processor().getSequencerState().setPadMuted(5, false);
    rig.render(1, note);
    rig.render(2);
    EXPECT_GT(rig.peak, 0.0f) << "without the key the hit sounds";
    // The router is destroyed before the rig, so the engine must let go of its pointer first.
    rig.engine().setMidiIntentSource(nullptr);
}

TEST(Faceplate, TapRepeatHeldMakesAPressedPadRepeatUntilItsRelease)
{
    FaceplateRig rig;
    rig.processor().prepareToPlay(26040.0, 512);
    // The sound has to end before the next repeat: an onset counts only when the level before it
    // was almost nothing.
    ovra::test::giveConstantSound(rig.processor(), 2, "sound:two", 0.5f, 200); // a short click
    auto segment = rig.processor().getSequencerState().segment(1).getSegmentTree();
    segment.setProperty(ovra::ids::quantize, 3, nullptr); // eighth notes
    auto& bottom = rig.plate.bottom();
    auto& transport = rig.engine().getInternalTransport();
    transport.bpm.store(120.0);
    transport.playing.store(true);

    bottom.tapRepeatKey().setLit(true, true);
    EXPECT_TRUE(rig.plate.padRepeat().armed);
    bottom.padGrid().onPadPressed(2, 1.0f);
    EXPECT_EQ(rig.plate.padRepeat().heldPad[2], 2);
    rig.render(60); // about 1.2 s at 120 BPM: some five eighth notes
    // 60 blocks are 30720 samples, and an eighth note at 120 BPM is 6510, so between four and five
    // fit; asking for 3 leaves room for the start.
    EXPECT_GE(rig.onsets, 3) << "the pad repeats in the engine";

    bottom.padGrid().onPadReleased(2);
    bottom.tapRepeatKey().setLit(false, false);
    EXPECT_FALSE(rig.plate.padRepeat().armed);
    EXPECT_EQ(rig.plate.padRepeat().heldPad[2], -1);
    // These blocks let a hit that is already sounding finish before the count is taken.
    rig.render(4);
    const int settled = rig.onsets;
    rig.render(60);
    EXPECT_EQ(rig.onsets, settled) << "the release clears the repeat";
}

TEST(Faceplate, ThePadHitTickAllocatesNothing)
{
    FaceplateRig rig;
    // One tick runs before counting, so anything set up on first use is left out. No pad is hit,
    // so the count covers ticks that find nothing to do.
    rig.plate.takePadHits();
    int64_t allocations = 0;
    {
        ovra::test::AllocationCounter counter;
        for (int tick = 0; tick < 100; ++tick)
            rig.plate.takePadHits();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}
