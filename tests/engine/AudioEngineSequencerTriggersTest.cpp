/*
 * Applies sequencer triggers and lit-pad masks directly to the engine, without a running sequence,
 * and checks what comes of them. The two helpers build note-ons and releases, and the fixture
 * gives the first eight pads a constant sample of 1000 frames. Voices and counters can be read
 * right after a trigger is applied, while messages to a hosted instrument are checked after a
 * rendered block. The cases cover solo, live erase, multi modes, overrides, gate releases, the end
 * of a song and choke groups.
 */
#include "engine/AudioEngine.h"

#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

namespace
{
ovra::SequencerTrigger hit(int pad, float velocity = 1.0f, int offset = 0)
{
    ovra::SequencerTrigger t;
    t.pad = pad;
    t.velocity = velocity;
    t.noteOn = true;
    t.sampleOffset = offset;
    return t;
}

// A flushed release ends an instrument note but leaves sample voices sounding, so the flag has to
// be chosen at each call.
ovra::SequencerTrigger release(int pad, bool flushed, float pitchOffset = 0.0f)
{
    ovra::SequencerTrigger t;
    t.pad = pad;
    t.noteOn = false;
    t.flushed = flushed;
    t.pitchOffset = pitchOffset;
    return t;
}

// The triggers are applied between blocks, as the merge applies them at an event position:
// the voices they start sound from the next block on.
struct SequencerTriggers : ovra::test::EngineTestRig
{
    SequencerTriggers()
    {
        giveConstantSounds(8, 0.5f, 1000);
        render(64);
    }
};
} // namespace

TEST_F(SequencerTriggers, SoloSkipsAHitUnlessItCarriesItsOwnMix)
{
    // Soloing pad 3 silences pad 5 because pad 5 is not soloed itself. A slot of -1 means that no
    // voice plays the pad.
    engine.setPadSoloed(3, true);
    engine.applySequencerTrigger(hit(5));
    EXPECT_EQ(activeSlotOfPad(5), -1);
    EXPECT_TRUE(port.padEvents.empty());
    EXPECT_EQ(engine.triggerCount(5), 1) << "counted, even when silenced";

    auto mixed = hit(5);
    mixed.hasMix = true;
    mixed.mix.volume = 0.25f;
    mixed.mix.decayTime = 10;
    engine.applySequencerTrigger(mixed);
    const int slot = activeSlotOfPad(5);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(engine.getRenderer().voice(slot).hasFixedParameters());
    EXPECT_EQ(engine.getRenderer().voice(slot).getLiveParameters(), nullptr);
    // One event in total: the mixed hit sent it, the silenced one before it sent none.
    EXPECT_EQ(port.padEvents.size(), 1u);
}

TEST_F(SequencerTriggers, LiveEraseAndMultiModesDecideWhatPlaysAndCounts)
{
    engine.setPadHeldForLiveErase(2, true);
    engine.applySequencerTrigger(hit(2));
    EXPECT_EQ(activeSlotOfPad(2), -1);
    EXPECT_EQ(engine.triggerCount(2), 0) << "skipped entirely";

    auto* multi = pads.bankMultiMode(0);
    multi->applySnapshot(ovra::BankMultiMode::buildLevelInstances(pads.padParameters(1), 1));
    // Pad 4 lies in the bank whose multi mode was built around pad 1, so its hit leaves its own
    // counter at 0.
    engine.applySequencerTrigger(hit(4));
    engine.applySequencerTrigger(hit(1));
    EXPECT_EQ(engine.triggerCount(4), 0) << "only the source pad of a multi mode counts";
    EXPECT_EQ(engine.triggerCount(1), 1);
}

TEST_F(SequencerTriggers, OverridesReplaceTheRegionAndThePitch)
{
    auto t = hit(0);
    t.hasStartOverride = true;
    t.startOverride = 0.5f;
    t.hasEndOverride = true;
    t.endOverride = 0.6f;
    t.pitchOffset = 12.0f;
    pads.padParameters(0).setPitch(24.0f);
    engine.applySequencerTrigger(t);
    const int slot = activeSlotOfPad(0);
    ASSERT_GE(slot, 0);
    // The overrides are fractions of the 1000 frames: 0.5 gives 500 and 0.6 gives 600.
    EXPECT_EQ(engine.getRenderer().voice(slot).getRegion().startIndex, 500);
    EXPECT_EQ(engine.getRenderer().voice(slot).getRegion().endIndex, 600);
    // 36 semitones are three octaves, so the step is 2^3 = 8.
    EXPECT_DOUBLE_EQ(engine.getRenderer().voice(slot).getBaseStep(), 8.0) << "24 + 12 semitones";

    // A recorded base pitch replaces the pad's own.
    t.hasCapturedBasePitch = true;
    t.capturedBasePitch = -12.0f;
    engine.applySequencerTrigger(t);
    // No block is rendered between the two hits, so the first voice still occupies its slot and
    // the second takes slot 1. Its pitch is -12 + 12 = 0, a step of 1; the pad's own 24 no longer
    // counts.
    ASSERT_TRUE(engine.getRenderer().voice(1).isActive());
    EXPECT_DOUBLE_EQ(engine.getRenderer().voice(1).getBaseStep(), 1.0);
}

TEST_F(SequencerTriggers, InstrumentHitsHoldTheirNoteOnlyWhenAReleaseIsScheduled)
{
    auto* synth = installInstrument(6, 60);
    pads.padParameters(6).setTriggerMode(1);
    auto t = hit(6, 0.5f);
    t.pitchOffset = 3.0f;
    engine.applySequencerTrigger(t);
    // The note is the instrument's 60 plus the pitch offset 3. The remaining time is in samples.
    EXPECT_EQ(engine.getInstrumentHost().timedNoteRemaining(6, 63), 26)
        << "no release scheduled: one millisecond";
    t.gateQueued = true;
    t.pitchOffset = 5.0f;
    engine.applySequencerTrigger(t);
    // With a release queued there is no countdown, which reads as -1, and the note stays held
    // until that release arrives.
    EXPECT_EQ(engine.getInstrumentHost().timedNoteRemaining(6, 65), -1);
    EXPECT_TRUE(engine.getInstrumentHost().isNoteHeld(6, 65));

    // Its release (flushed or not) ends the instrument note; the MIDI output gets the pitch.
    engine.applySequencerTrigger(release(6, true, 5.0f));
    EXPECT_FALSE(engine.getInstrumentHost().isNoteHeld(6, 65));
    render(64);
    EXPECT_EQ(synth->withStatus(0x90).size(), 2u);
    const auto off = padEvents(false);
    ASSERT_FALSE(off.empty());
    EXPECT_EQ(off[0].pitchOffset, 5.0f);
}

TEST_F(SequencerTriggers, AFlushedReleaseLeavesSampleVoicesAlone)
{
    // Trigger mode 1 is the gate mode: the voice sounds until a release ends it.
    pads.padParameters(0).setTriggerMode(1);
    engine.applySequencerTrigger(hit(0));
    engine.applySequencerTrigger(release(0, true));
    render(64);
    EXPECT_EQ(engine.countActiveVoices(), 1);
    engine.applySequencerTrigger(release(0, false));
    render(64);
    EXPECT_EQ(engine.countActiveVoices(), 0) << "a scheduled release ends the gate voice";
    EXPECT_EQ(padEvents(false).size(), 3u) << "both releases, and the pad falling silent";
}

TEST_F(SequencerTriggers, TheLitMaskHonoursLiveEraseAndMultiModes)
{
    engine.setPadHeldForLiveErase(3, true);
    auto* multi = pads.bankMultiMode(1);
    multi->applySnapshot(ovra::BankMultiMode::buildLevelInstances(pads.padParameters(10), 2));
    // Bit n stands for pad n, so this mask lights pads 1, 3, 9 and 10. Pad 1 is in a bank without
    // a multi mode and is lit normally.
    engine.applySequencerState((1u << 1) | (1u << 3) | (1u << 9) | (1u << 10), false);
    EXPECT_EQ(engine.heldCount(1), 1);
    EXPECT_EQ(engine.heldCount(3), 0) << "held for live erase";
    EXPECT_EQ(engine.heldCount(9), 0) << "not the bank's source pad";
    EXPECT_EQ(engine.heldCount(10), 1);
}

TEST_F(SequencerTriggers, TheEndOfASongStopsTheInternalTransport)
{
    transport(true, 12.0);
    engine.applySequencerState(0, true);
    EXPECT_FALSE(engine.getInternalTransport().playing.load());
    EXPECT_EQ(engine.getInternalTransport().position.load(), 0.0);

    // Following another transport, the internal one is left alone.
    transport(true, 12.0);
    ovra::HostTransportSource host;
    engine.setCurrentTransport(&host);
    engine.applySequencerState(0, true);
    EXPECT_TRUE(engine.getInternalTransport().playing.load());
}

TEST_F(SequencerTriggers, AnEmptyPadOnlyChokesItsGroup)
{
    pads.padParameters(0).setChannelAssignment(3);
    pads.padParameters(9).setChannelAssignment(3);
    engine.applySequencerTrigger(hit(0));
    render(64);
    engine.applySequencerTrigger(hit(9));
    // Eight samples are fewer than the fade needs, so the choked voice can still be seen fading.
    render(8);
    EXPECT_EQ(engine.getRenderer().voice(0).getGateState(), ovra::VoiceRenderer::gateFadingOut);
    EXPECT_EQ(activeSlotOfPad(9), -1);
}
