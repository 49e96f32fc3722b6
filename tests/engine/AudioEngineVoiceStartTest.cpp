/*
 * Follows a pad hit from the trigger to the voice or instrument note it starts. Sample pads are
 * checked through the renderer's voice slots, instrument pads through the instrument host and the
 * messages the test synth receives. Most hits are queued by triggerPad and take effect in the next
 * rendered block, while direct startVoice calls can be checked without rendering. In the
 * multi-pitch mode a pressed pad plays the sound or instrument of the bank's source pad, so many
 * cases tell the pressed pad from the source pad.
 */
#include "engine/AudioEngine.h"

#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Rig = ovra::test::EngineTestRig;
using ovra::test::TestSynthInstance;

// Bank 0 in the multi-pitch mode around its source pad.
void multiPitch(ovra::PadManager& pads, int sourcePad)
{
    // The ASSERT macros return from the function they stand in, so this helper must return void,
    // and a failure here leaves the helper but not the calling test.
    auto* multi = pads.bankMultiMode(0);
    ASSERT_NE(multi, nullptr);
    multi->applySnapshot(
        ovra::BankMultiMode::buildPitchInstances(pads.padParameters(sourcePad), sourcePad, 0));
    ASSERT_EQ(multi->getActiveMode(), 1);
    ASSERT_NE(multi->instance(0), nullptr);
}
} // namespace

using VoiceStart = Rig;

TEST_F(VoiceStart, AHitAgainFadesThePadsEarlierVoiceWhileTheNewOneStarts)
{
    giveConstantSound(0, "test:dc");
    engine.triggerPad(0, 1.0f);
    render();
    const int tenMs = static_cast<int>(0.01 * engine.getEngineRate());
    // The second hit falls inside the block, ten samples before its end. At a rate of 26040, for
    // example, it comes at sample 260 of 270, too late for the old voice to finish its fade.
    intents.pending.push_back({tenMs, 0, 1.0f, true, -1});
    render(tenMs + 10);
    EXPECT_EQ(engine.countActiveVoices(), 2) << "the first still fades while the second starts";
    EXPECT_EQ(engine.getRenderer().voice(0).getGateState(), ovra::VoiceRenderer::gateFadingOut);
    // One more block of the default length outlasts the fade, which leaves the new voice alone.
    render();
    EXPECT_EQ(engine.countActiveVoices(), 1);
}

TEST_F(VoiceStart, WithEverySlotBusyTheOldestVoiceIsReplacedAtOnce)
{
    for (int pad = 0; pad < 32; ++pad)
    {
        giveConstantSound(pad, "test:" + juce::String(pad));
        engine.triggerPad(pad, 1.0f);
        render(16); // one start per block: slot k holds pad k, started k-th
    }
    ASSERT_EQ(engine.countActiveVoices(), 32);
    // Pad 0 moves to a choke group of its own: its new hit chokes nothing, it steals a slot.
    pads.padParameters(0).setChannelAssignment(40);
    engine.triggerPad(0, 1.0f);
    render(16);
    // Still 32, because the stolen voice gets no fade: it is gone as soon as the new one takes its
    // slot.
    EXPECT_EQ(engine.countActiveVoices(), 32);
    for (int pad = 0; pad < 32; ++pad)
        EXPECT_EQ(activeVoicesOf(pad), 1) << "only pad 0's old voice was replaced: pad " << pad;
    // The new assignment in slot 0 shows that the hit landed where the oldest voice was. Slot 0
    // now holds the youngest voice, so slot 1 is next in line.
    EXPECT_EQ(engine.getRenderer().voice(0).getChannelAssignment(), 40);
    EXPECT_EQ(engine.allocateVoice(), 1) << "the next oldest";
}

TEST_F(VoiceStart, MultiPitchPlaysTheSourceSoundWithTheInstancesValues)
{
    giveConstantSound(2, "test:src", 0.5f, 1000);
    auto& source = pads.padParameters(2);
    source.setAttackTime(5);
    source.setFilterCutoff(2000.0f);
    source.setMixGroup(6);
    multiPitch(pads, 2);
    auto* instance = pads.bankMultiMode(0)->instance(3);
    // These values are set after the instances were built, so they differ from the source pad's
    // and show which of the two the voice reads.
    instance->setVolume(0.3f);
    instance->setStartPoint(0.25f);
    instance->setEndPoint(0.75f);
    const float instancePitch = instance->mirror().getFloat(ovra::PadMirrorField::pitch);

    engine.triggerPad(3, 1.0f);
    render(64);
    const int slot = activeSlotOfPad(3);
    ASSERT_GE(slot, 0);
    const auto& v = engine.getRenderer().voice(slot);
    // The voice keeps two pads apart: the one whose sound and parameters it plays, and the one
    // that was pressed.
    EXPECT_EQ(v.getParameterPad(), 2);
    EXPECT_EQ(v.getPad(), 3);
    // The instance's points are fractions of the 1000 frames: 0.25 gives 250 and 0.75 gives 750.
    EXPECT_EQ(v.getRegion().startIndex, 250);
    EXPECT_EQ(v.getRegion().endIndex, 750);
    EXPECT_EQ(v.getMixGroup(), 6) << "the mix group is the source pad's";
    EXPECT_EQ(v.getLiveParameters(), instance);
    // The step is rounded to a multiple of 1/128. Seven semitones, for example, give 1.4983, which
    // is 191.78 / 128 and becomes 192 / 128 = 1.5.
    EXPECT_NEAR(v.getBaseStep(), std::round(std::exp2(instancePitch / 12.0) * 128.0) / 128.0, 1e-9);
}

TEST_F(VoiceStart, MultiPitchOnAnInstrumentPlaysANoteOfTheSourcePad)
{
    auto* synth = installInstrument(2, 50);
    multiPitch(pads, 2);
    const float instancePitch =
        pads.bankMultiMode(0)->instance(5)->mirror().getFloat(ovra::PadMirrorField::pitch);
    engine.triggerPad(5, 1.0f);
    render(64);
    EXPECT_EQ(engine.countActiveVoices(), 0);
    const auto notes = synth->withStatus(0x90);
    ASSERT_EQ(notes.size(), 1u);
    // MIDI notes are whole numbers, so the instance's pitch is rounded before it is added to the
    // instrument's note 50.
    EXPECT_EQ(notes[0].data1, 50 + std::lround(instancePitch));
    // The record is kept under the pressed pad and names the pad that owns the instrument, so a
    // later release can find the note.
    EXPECT_EQ(engine.getMultiPitchNote(5).instrumentPad, 2);

    const auto alias = engine.resolvePadAlias(5, 0.8f);
    EXPECT_EQ(alias.targetPad, 2);
    EXPECT_TRUE(alias.hasPitch);
    EXPECT_TRUE(alias.tracked);
    EXPECT_EQ(alias.pitch, std::round(instancePitch));
}

TEST_F(VoiceStart, TheFilterStageIsOutAtTheTopCutoffWithoutResonance)
{
    // The stage is skipped when the cutoff is at least 26041 and the resonance at most 1. The
    // second and third cases each miss one of the two limits by a small step.
    const struct
    {
        float cutoff;
        float resonance;
        bool bypassed;
    } cases[] = {
        {26041.0f, 1.0f, true}, {26041.0f, 1.01f, false}, {26040.0f, 1.0f, false}, {30000.0f, 0.5f, true}};
    for (const auto& c : cases)
    {
        auto& tree = pads.padParameters(4).getTree();
        // The pad's own bypass switch is turned off so that cutoff and resonance alone decide the
        // result.
        tree.setProperty(ovra::ids::ssm2044Bypass, false, nullptr);
        tree.setProperty(ovra::ids::filterCutoff, c.cutoff, nullptr);
        tree.setProperty(ovra::ids::filterResonance, c.resonance, nullptr);
        float pitch = 0.0f;
        ovra::VoiceRenderer::EnvelopeSteps envelope;
        ovra::VoiceRenderer::FilterSettings filter;
        ovra::VoiceRenderer::PlaybackSettings playback;
        // Fills the four variables from the pad's parameters; no voice has to be started for this.
        engine.readPadVoiceParams(4, pitch, envelope, filter, playback);
        EXPECT_EQ(filter.filterBypass, c.bypassed) << c.cutoff << " / " << c.resonance;
    }
}

// A sounding voice takes its pad's filter values again at the block after every change, one
// value after another and back, and a change to another pad leaves it as it is.
TEST_F(VoiceStart, ASoundingVoiceFollowsEachFilterChangeOfItsPad)
{
    giveConstantSound(3, "test:dc");
    auto& tree = pads.padParameters(3).getTree();
    tree.setProperty(ovra::ids::ssm2044Bypass, false, nullptr);
    tree.setProperty(ovra::ids::filterCutoff, 1000.0f, nullptr);
    engine.triggerPad(3, 1.0f);
    render(64);
    ASSERT_EQ(engine.countActiveVoices(), 1);
    auto& filter = engine.getRenderer().voice(0).getVoiceFilter();
    EXPECT_EQ(filter.ssm2044().baseCutoff(), 1000.0f);
    for (const float cutoff : {2000.0f, 1000.0f, 1500.0f, 1500.0f, 700.0f})
    {
        tree.setProperty(ovra::ids::filterCutoff, cutoff, nullptr);
        render(64);
        EXPECT_EQ(filter.ssm2044().baseCutoff(), cutoff);
        // Pad 4 gets twice the value, 4000 against 2000 in the first round, so a value read from
        // the wrong pad would show up in the next check.
        pads.padParameters(4).getTree().setProperty(ovra::ids::filterCutoff, cutoff * 2.0f, nullptr);
        render(64);
        EXPECT_EQ(filter.ssm2044().baseCutoff(), cutoff);
    }
}

TEST_F(VoiceStart, PitchIsClampedToFortyEightSemitones)
{
    giveConstantSound(1, "test:dc");
    pads.padParameters(1).setPitch(45.0f);
    engine.triggerPadDirect(1, 1.0f, 12.0f);
    render(64);
    // 45 + 12 = 57 semitones are cut to 48, four octaves, so the step is 2^4 = 16. Without the
    // limit it would be about 26.9.
    EXPECT_DOUBLE_EQ(engine.getRenderer().voice(0).getBaseStep(), 16.0);
}

TEST_F(VoiceStart, AnEmptyPadChokesItsGroupAndAnUnknownSampleDoesNot)
{
    giveConstantSound(0, "test:dc");
    pads.padParameters(0).setChannelAssignment(9);
    pads.padParameters(1).setChannelAssignment(9);
    pads.padParameters(2).setChannelAssignment(9);
    // Names a sample that was never loaded, so the pad has a sample assigned but nothing to play.
    // Pad 1 in the same group has none assigned.
    pads.padParameters(2).resetSampleInfo("test:not-loaded");
    engine.triggerPad(0, 1.0f);
    render(64);
    engine.triggerPad(2, 1.0f); // a sample still loading: nothing plays, nothing is choked
    render(64);
    EXPECT_EQ(engine.getRenderer().voice(0).getGateState(), ovra::VoiceRenderer::gateOpen);
    engine.triggerPad(1, 1.0f); // no sample at all: the group is choked
    render(8);
    EXPECT_EQ(engine.getRenderer().voice(0).getGateState(), ovra::VoiceRenderer::gateFadingOut);
}

TEST_F(VoiceStart, MuteAndSoloFollowTheSourcePadWhenItsInstrumentPlays)
{
    struct Case
    {
        const char* what;
        int mutedPad;
        int soloedPad;
        bool plays;
    };
    // Pad 5 is pressed and pad 2 owns the instrument. Muting either one drops the hit, but solo is
    // judged by the source pad: soloing pad 5 alone leaves pad 2 outside the solo and the hit
    // silent.
    const Case cases[] = {
        {"nothing muted", -1, -1, true},
        {"the pressed pad muted", 5, -1, false},
        {"the source pad muted", 2, -1, false},
        {"the source pad soloed", -1, 2, true},
        {"only the pressed pad soloed", -1, 5, false},
    };
    auto* synth = installInstrument(2, 60);
    multiPitch(pads, 2);
    for (const auto& c : cases)
    {
        // Sets all 32 pads again so that nothing carries over from the case before; -1 matches no
        // pad.
        for (int pad = 0; pad < 32; ++pad)
        {
            engine.setPadMuted(pad, pad == c.mutedPad);
            engine.setPadSoloed(pad, pad == c.soloedPad);
        }
        synth->received.clear();
        port.clear();
        engine.triggerPad(5, 1.0f);
        // Press and release both precede the block. The note-on still has to arrive, and no press
        // stays open for the next case.
        engine.releasePad(5);
        render(64);
        EXPECT_EQ(synth->withStatus(0x90).size(), c.plays ? 1u : 0u) << c.what;
        EXPECT_EQ(padEvents(true).size(), c.plays ? 1u : 0u)
            << c.what << ": a dropped hit sends no MIDI either";
    }
}

TEST_F(VoiceStart, InstrumentPadsSendTheirPitchToTheMidiOutputAndSamplePadsNone)
{
    giveConstantSound(0, "test:dc");
    installInstrument(1, 60);
    engine.triggerPadDirect(0, 1.0f, 7.0f);
    engine.triggerPadDirect(1, 1.0f, 7.0f);
    render(64);
    const auto on = padEvents(true);
    ASSERT_EQ(on.size(), 2u);
    // Both hits asked for 7 semitones, but the sample pad's event reports 0. The events come in
    // the order of the hits.
    EXPECT_EQ(on[0].pitchOffset, 0.0f);
    EXPECT_EQ(on[1].pitchOffset, 7.0f);
}

TEST_F(VoiceStart, AOneShotInstrumentNoteLastsOneMillisecond)
{
    const struct
    {
        // The duration is a thousandth of the rate in whole samples: 26040 gives 26.04 and so 26.
        // A rate of 0 also yields 26, so the engine falls back to a usable rate instead of a note
        // of no length.
        double rate;
        int samples;
    } cases[] = {{48000.0, 48}, {26040.0, 26}, {0.0, 26}};
    for (const auto& c : cases)
    {
        engine.prepareToPlay(c.rate, 64);
        installInstrument(3, 60);
        engine.startVoice(3, 0, false, 1.0f, 0.0f);
        // No block has been rendered since the start, so the countdown still shows its full
        // length.
        EXPECT_EQ(engine.getInstrumentHost().timedNoteRemaining(3, 60), c.samples) << c.rate;
        // Removes the instrument along with its timed note before the next rate is tried.
        engine.getInstrumentHost().dropPad(3);
    }
    engine.prepareToPlay(48000.0, 64);
    installInstrument(3, 60);
    pads.padParameters(3).setTriggerMode(1); // gate: held until the note-off
    engine.startVoice(3, 0, false, 1.0f, 0.0f);
    EXPECT_EQ(engine.getInstrumentHost().timedNoteRemaining(3, 60), -1);
    EXPECT_TRUE(engine.getInstrumentHost().isNoteHeld(3, 60));
}

TEST_F(VoiceStart, AFixedMidiVelocityOverridesThePlayedOne)
{
    auto* synth = installInstrument(0, 60);
    pads.padParameters(0).setMidiVelocityFixed(100);
    // Velocity 0.1 would be about 13 on the MIDI scale of 127, so the 100 can come only from the
    // fixed setting.
    engine.triggerPad(0, 0.1f);
    render(64);
    ASSERT_EQ(synth->withStatus(0x90).size(), 1u);
    EXPECT_EQ(synth->withStatus(0x90)[0].data2, 100);
    // Zero turns the fixed velocity off and the played one counts again. 0.001 * 127 is about
    // 0.13, which would round to 0, and MIDI reads a note-on of velocity 0 as a note-off.
    pads.padParameters(0).setMidiVelocityFixed(0);
    engine.triggerPadDirect(0, 0.001f, 2.0f);
    render(64);
    EXPECT_EQ(synth->withStatus(0x90).back().data2, 1) << "never a note-on of velocity 0";
    EXPECT_EQ(synth->withStatus(0x90).back().data1, 62);
}

TEST_F(VoiceStart, ChokingAGroupSilencesItsInstrumentsButTheExceptedPad)
{
    auto* a = installInstrument(0, 60);
    auto* b = installInstrument(1, 60);
    pads.padParameters(0).setChannelAssignment(4);
    pads.padParameters(1).setChannelAssignment(4);
    // Pad 1 needs the gate mode: its note must still be held when pad 0 is hit.
    pads.padParameters(1).setTriggerMode(1);
    engine.triggerPad(1, 1.0f);
    render(64);
    ASSERT_TRUE(b->isHeld(60));
    engine.triggerPad(0, 1.0f); // chokes group 4 except itself
    render(64);
    EXPECT_FALSE(b->isHeld(60)) << "the other instrument of the group fell silent";
    EXPECT_FALSE(engine.getInstrumentHost().holdsNotes(1));
    // 0xB0 is the control-change status; none may reach the instrument of the pad that does the
    // choking.
    EXPECT_EQ(a->withStatus(0xB0).size(), 0u) << "the choking pad itself is spared";
}

TEST_F(VoiceStart, HostedNotesOfMultiPitchHitsEndWithTheirLastHolder)
{
    auto* synth = installInstrument(2, 60);
    multiPitch(pads, 2);
    pads.padParameters(2).setTriggerMode(1); // gate: notes are held
    engine.startVoice(5, 0, false, 1.0f, 0.0f);
    const auto note = engine.getMultiPitchNote(5);
    ASSERT_GE(note.note, 0);

    // Pads run from 0 to 31, so 32 is just past the end and has to be ignored.
    engine.releaseHostedNotes(32); // nothing
    engine.releaseHostedNotes(7);  // holds nothing: nothing
    EXPECT_TRUE(engine.getInstrumentHost().isNoteHeld(2, note.note));

    // Pad 4 strikes the same note of the same instrument (its pitch offset evens out the
    // difference of the two instances).
    const float p4 = pads.bankMultiMode(0)->instance(4)->mirror().getFloat(ovra::PadMirrorField::pitch);
    const float p5 = pads.bankMultiMode(0)->instance(5)->mirror().getFloat(ovra::PadMirrorField::pitch);
    // The offset turns pad 4's pitch into pad 5's: p4 + (p5 - p4) = p5. Both pads therefore hold
    // one note, with two note-ons counted on it.
    engine.startVoice(4, 0, false, 1.0f, p5 - p4);
    ASSERT_EQ(engine.getMultiPitchNote(4).note, note.note);
    EXPECT_EQ(engine.getInstrumentHost().noteCount(2, note.note), 2);

    // Pad 4 still holds the note, so pad 5's press is added to pad 4's record and pad 5's own
    // record is emptied to -1. The host's count stays at 2.
    engine.releaseHostedNotes(5);
    EXPECT_EQ(engine.getMultiPitchNote(4).extraPresses, 1) << "handed over, no note-off";
    EXPECT_EQ(engine.getMultiPitchNote(5).instrumentPad, -1);
    EXPECT_EQ(engine.getInstrumentHost().noteCount(2, note.note), 2);
    // The last holder ends its own press and the one it took over, which brings the count from 2
    // to 0. Ending only its own would leave the note hanging.
    engine.releaseHostedNotes(4);
    EXPECT_FALSE(engine.getInstrumentHost().isNoteHeld(2, note.note)) << "both note-ons ended";
    // The synth receives the queued messages during a block, so its note-offs can be counted only
    // after this.
    render(64);
    EXPECT_EQ(synth->withStatus(0x80).size(), 3u) << "one retrigger, two note-offs";
}
