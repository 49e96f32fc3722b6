#include "engine/AudioEngine.h"

#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

namespace
{
struct PadCommands : ovra::test::EngineTestRig
{
    PadCommands()
    {
        giveConstantSounds(12);
    }
};
} // namespace

TEST_F(PadCommands, EveryWaitingCommandPlaysAtTheFirstSampleOfTheNextBlock)
{
    for (int i = 0; i < 255; ++i)
        engine.triggerPad(i % 12, 1.0f);
    engine.triggerPad(0, 1.0f); // the 256th does not fit
    render(64);
    const auto on = padEvents(true);
    EXPECT_EQ(on.size(), 255u);
    for (const auto& e : on)
        EXPECT_EQ(e.sampleOffset, 0);
    EXPECT_EQ(engine.getPadCommands().waiting(), 0);
}

TEST_F(PadCommands, PadsOutsideTheMachineQueueNothing)
{
    for (int pad : {32, -1})
    {
        engine.triggerPad(pad, 1.0f);
        engine.cutPad(pad);
        engine.startNoteRepeat(pad, 240, 1.0f);
    }
    engine.startNoteRepeat(1, 0, 1.0f);
    EXPECT_EQ(engine.getPadCommands().waiting(), 0);
}

TEST_F(PadCommands, AReleaseEndsGateVoicesAndACutEndsAll)
{
    pads.padParameters(1).setTriggerMode(1);
    engine.triggerPad(0, 1.0f);
    engine.triggerPad(1, 1.0f);
    render(64);
    engine.releasePad(0);
    engine.releasePad(1);
    render(64);
    EXPECT_EQ(engine.countActiveVoices(), 1) << "the one-shot plays on";
    EXPECT_EQ(engine.getRenderer().voice(0).getPad(), 0);
    engine.cutPad(0);
    render(64);
    EXPECT_EQ(engine.countActiveVoices(), 0);
    // Each release and cut sends the pad's note-off, and so does each pad that fell silent
    // by the end of its block (pad 1 after its release, pad 0 after the cut).
    EXPECT_EQ(padEvents(false).size(), 5u);
}

TEST_F(PadCommands, ACutSilencesThePadsInstrument)
{
    auto* synth = installInstrument(5, 60);
    pads.padParameters(5).setTriggerMode(1);
    engine.triggerPad(5, 1.0f);
    render(64);
    ASSERT_TRUE(synth->isHeld(60));
    engine.cutPad(5);
    render(64);
    EXPECT_FALSE(synth->isHeld(60));
    EXPECT_FALSE(engine.getInstrumentHost().holdsNotes(5));
    EXPECT_EQ(synth->withStatus(0xB0).size(), 3u);
}

TEST_F(PadCommands, ANinthRepeatPlaysOnceAndAClearIsNeverLost)
{
    for (int pad = 0; pad < 9; ++pad)
        engine.startNoteRepeat(pad, 240, 0.8f);
    render(64);
    EXPECT_EQ(padEvents(true).size(), 9u) << "eight first repeat hits and the ninth pad once";

    // A full ring: the clear becomes a request that the next block serves first.
    for (int i = 0; i < 255; ++i)
        engine.updatePlayingRegion(11, 0.0f, 1.0f, 0.0f);
    engine.clearNoteRepeats();
    EXPECT_EQ(engine.getPadCommands().waiting(), 255);
    render(64);
    port.clear();
    for (int i = 0; i < 30; ++i) // longer than one repeat interval
        render(512);
    EXPECT_TRUE(padEvents(true).empty()) << "no slot repeats any more";
}

TEST_F(PadCommands, AnOfflineRenderConsumesCommandsWithoutEffect)
{
    engine.setOfflineRender(true);
    engine.triggerPad(0, 1.0f);
    engine.startNoteRepeat(1, 240, 1.0f);
    render(64);
    EXPECT_EQ(engine.getPadCommands().waiting(), 0);
    EXPECT_EQ(engine.countActiveVoices(), 0);
    engine.setOfflineRender(false);
    render(64);
    EXPECT_EQ(engine.countActiveVoices(), 0) << "nothing was kept for later";
}

TEST_F(PadCommands, TheNewestVoiceGivesThePlayPosition)
{
    EXPECT_EQ(engine.newestVoicePosition(0), -1);
    engine.triggerPad(0, 1.0f);
    render(64);
    engine.triggerPad(0, 1.0f);
    render(100);
    // The newer voice has played 100 samples, the older one 164 (and is fading).
    EXPECT_EQ(engine.newestVoicePosition(0), 100);
}

TEST_F(PadCommands, ARegionUpdateMovesTheSoundingVoices)
{
    engine.triggerPad(2, 1.0f);
    render(64);
    engine.updatePlayingRegion(2, 0.0f, 0.5f, 0.0f);
    render(64);
    EXPECT_EQ(engine.getRenderer().voice(0).getRegion().endIndex, 13020);
}
