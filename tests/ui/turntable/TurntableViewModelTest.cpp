/*
 * Drives the turntable's view model through its public setters and checks three outcomes side by
 * side: what is stored in the project node or the pad, which calls reach the services and in what
 * order, and how often listeners are told. The rig starts each test with empty records, so many
 * checks compare the full call list, and an extra or missing call fails them. Mixer values and the
 * selected pad live in the turntable node, speed, pitch and cues in the pad, and the running and
 * engaged states are read from the model itself.
 */
#include "TurntableModelRig.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ovra::test::TurntableModelRig;
namespace ids = ovra::ids;

// The order counts, since the lists are compared entry by entry. The crossfader comes first, which
// a test below relies on when it replaces entry 0, and the engaged state comes last, which lets
// other tests find it as the last call after an attach. An "eq" entry reads channel, band, value.
const juce::StringArray defaultMixerCalls{"crossfader 0.5000", "curve 1.0000",     "hamster on",
                                          "upfader 0 1.0000",  "upfader 1 1.0000", "eq 0 0 0.5000",
                                          "eq 0 1 0.5000",     "eq 0 2 0.5000",    "eq 1 0 0.5000",
                                          "eq 1 1 0.5000",     "eq 1 2 0.5000",    "engaged off"};

TEST(TurntableViewModel, WithoutANodeTheDefaultsReachTheServicesAndTheGetters)
{
    TurntableModelRig rig(false);
    EXPECT_FALSE(rig.node().isValid());
    // The rig wiped the calls made while it was set up, so the defaults have to be sent again to
    // be seen.
    rig.model->reloadFromState();
    EXPECT_EQ(rig.calls, defaultMixerCalls);
    EXPECT_FLOAT_EQ(rig.model->crossfaderPosition(), 0.5f);
    EXPECT_FLOAT_EQ(rig.model->crossfaderCurve(), 1.0f);
    EXPECT_FLOAT_EQ(rig.model->upfaderLevel(0), 1.0f);
    EXPECT_FLOAT_EQ(rig.model->eqGain(1, 2), 0.5f);
    EXPECT_FALSE(rig.model->isEngaged());
    EXPECT_FALSE(rig.model->isPitchWide());
    EXPECT_FLOAT_EQ(rig.model->pitchRange(), 16.0f);

    // Setters still reach the engine and the listeners when the value differs from the default.
    rig.calls.clear();
    rig.model->setCrossfaderPosition(0.25f);
    EXPECT_EQ(rig.calls, juce::StringArray{"crossfader 0.2500"});
    EXPECT_EQ(rig.notices, 1);
    rig.model->setEngaged(false);
    EXPECT_EQ(rig.notices, 1) << "without a node, false does nothing";
    rig.model->setEngaged(true);
    EXPECT_EQ(rig.calls[rig.calls.size() - 1], "engaged on");
    EXPECT_EQ(rig.notices, 2);
}

TEST(TurntableViewModel, ServicesAreInstalledWithTheDeckPadAndTheStoredMixer)
{
    TurntableModelRig rig;
    // Written straight into the node, not through a setter. The full comparison below also shows
    // that this write sends nothing by itself: the stored 0.8 goes out only when the services are
    // installed again.
    rig.node().setProperty(ids::crossfaderPosition, 0.8, nullptr);
    rig.model->setServices(rig.recordingServices());
    auto expected = defaultMixerCalls;
    // The crossfader's entry is replaced before the pad's is inserted, because the insertion moves
    // it from index 0 to 1.
    expected.set(0, "crossfader 0.8000");
    expected.insert(0, "pad 0");
    EXPECT_EQ(rig.calls, expected);
}

TEST(TurntableViewModel, MixerSettersClampStoreAndSkipWhatIsAlreadyThere)
{
    TurntableModelRig rig;
    rig.model->setCrossfaderPosition(1.7f);
    EXPECT_EQ(static_cast<double>(rig.node()[ids::crossfaderPosition]), 1.0);
    EXPECT_EQ(rig.calls, juce::StringArray{"crossfader 1.0000"});
    EXPECT_EQ(rig.notices, 1);
    rig.model->setCrossfaderPosition(1.2f);
    EXPECT_EQ(rig.calls.size(), 1) << "clamped to the stored 1.0: nothing happens";
    EXPECT_EQ(rig.notices, 1);

    // Storage and services treat an out-of-range channel differently: 5 is stored as the second
    // channel's level, but the call still carries 5.
    rig.model->setUpfaderLevel(5, 0.3f);
    EXPECT_NEAR(static_cast<double>(rig.node()[ids::turntableUpfaderCh2]), 0.3, 1e-6);
    EXPECT_EQ(rig.calls[rig.calls.size() - 1], "upfader 5 0.3000") << "the channel goes on as given";

    const auto before = rig.calls.size();
    // Channel 2 and band 3 are each one past the end. The EQ setter drops such a call whole,
    // unlike the upfader's, and the getter answers the default 0.5.
    rig.model->setEqGain(2, 0, 0.9f);
    rig.model->setEqGain(0, 3, 0.9f);
    EXPECT_EQ(rig.calls.size(), before);
    EXPECT_FLOAT_EQ(rig.model->eqGain(2, 0), 0.5f);
    // Here the indices are valid and only the value is out of range, so it is clamped from -0.4 to
    // 0 and goes through.
    rig.model->setEqGain(1, 2, -0.4f);
    EXPECT_EQ(static_cast<double>(rig.node()[ids::eqCh1Low]), 0.0);
    EXPECT_EQ(rig.calls[rig.calls.size() - 1], "eq 1 2 0.0000");

    // Zero is a real setting and must not be taken for a missing value, which would read back as
    // the default 1.0.
    rig.model->setCrossfaderCurve(0.0f);
    EXPECT_FLOAT_EQ(rig.model->crossfaderCurve(), 0.0f);
    rig.model->setCrossfaderHamster(true);
    EXPECT_NE(rig.calls[rig.calls.size() - 1], "hamster on") << "already on (the default)";
    rig.model->setCrossfaderHamster(false);
    EXPECT_EQ(rig.calls[rig.calls.size() - 1], "hamster off");
    EXPECT_FALSE(static_cast<bool>(rig.node()[ids::crossfaderHamster]));
}

TEST(TurntableViewModel, FloatToleranceOfTheSetters)
{
    using M = ovra::ui::turntable::TurntableViewModel;
    // Floats just above 0.5 lie about 6e-8 apart, so adding 1e-8 rounds back to 0.5 itself.
    EXPECT_TRUE(M::floatsEqual(0.5f, 0.5f + 1e-8f));
    EXPECT_FALSE(M::floatsEqual(0.5f, 0.5001f));
    // 1e-39 is below the smallest normal float. A tolerance purely relative to the operands would
    // call it different from zero.
    EXPECT_TRUE(M::floatsEqual(0.0f, 1e-39f));
    EXPECT_FALSE(M::floatsEqual(std::nanf(""), 0.0f));
    // Infinity minus infinity is NaN, so a comparison by difference alone would fail here.
    EXPECT_TRUE(M::floatsEqual(INFINITY, INFINITY));
}

TEST(TurntableViewModel, PitchIsClampedToItsRangeAndNarrowingKeepsAStoredWidePitch)
{
    TurntableModelRig rig;
    rig.model->setPitch(20.0f);
    EXPECT_FLOAT_EQ(rig.pad(0).getTurntablePitch(), 16.0f);
    rig.model->setPitchWide(true);
    EXPECT_TRUE(static_cast<bool>(rig.node()[ids::turntablePitchWide]));
    rig.model->setPitch(40.0f);
    EXPECT_FLOAT_EQ(rig.pad(0).getTurntablePitch(), 32.0f);
    const int notices = rig.notices;
    rig.model->setPitchWide(false);
    EXPECT_EQ(rig.notices, notices + 1);
    EXPECT_FLOAT_EQ(rig.pad(0).getTurntablePitch(), 32.0f) << "narrowing changes the range only";
    // The same 32 that is stored is not skipped: it is clamped to 16 first, and 16 differs from
    // the stored value.
    rig.model->setPitch(32.0f);
    EXPECT_FLOAT_EQ(rig.pad(0).getTurntablePitch(), 16.0f) << "the next pitch clamps to the narrow range";
}

TEST(TurntableViewModel, SpeedAndPitchGiveThePadsCleanPitch)
{
    // The semitones are 12 * log2(rpm / 33.333 * (1 + pitch / 100)), with 33 standing for 33 1/3.
    // For 45 rpm at -16 %: 1.35 * 0.84 = 1.134, which gives 2.1770. Dividing by a plain 33 would
    // give 5.37 instead of 5.1955 for the first row.
    const struct
    {
        int rpm;
        float pitch;
        double semitones;
    } cases[] = {
        {45, 0.0f, 5.1955}, {78, 0.0f, 14.7181}, {33, 8.0f, 1.3324}, {33, 0.0f, 0.0}, {45, -16.0f, 2.1770}};
    for (const auto& c : cases)
    {
        // A new rig for each case keeps the speed and pitch of one row out of the next.
        TurntableModelRig rig;
        rig.model->setBaseRpm(c.rpm);
        rig.model->setPitch(c.pitch);
        EXPECT_EQ(rig.pad(0).getTurntableBaseRpm(), c.rpm);
        EXPECT_NEAR(static_cast<double>(rig.pad(0).getTree()[ids::turntableCleanPitch]), c.semitones, 5e-5)
            << c.rpm << " rpm at " << c.pitch << " %";
        // Read with no message delivery in between, so the mirror has to be written within the
        // setter's own call.
        EXPECT_NEAR(rig.pad(0).mirror().getFloat(ovra::PadMirrorField::turntableCleanPitch), c.semitones,
                    5e-5)
            << "the audio thread's copy follows at once";
    }

    TurntableModelRig rig;
    rig.model->setBaseRpm(45);
    const int notices = rig.notices;
    rig.model->setBaseRpm(40);
    rig.model->setBaseRpm(45);
    EXPECT_EQ(rig.pad(0).getTurntableBaseRpm(), 45);
    EXPECT_EQ(rig.notices, notices) << "40 is no speed, 45 is the speed already";

    // The speed belongs to the pad: another pad keeps its own.
    rig.model->setSelectedPad(3);
    EXPECT_EQ(rig.model->baseRpm(), 33);
    EXPECT_EQ(static_cast<int>(rig.node()[ids::turntableSelectedPad]), 3);
}

TEST(TurntableViewModel, ReadOutsFollowSpeedPitchAndTheManualMarks)
{
    TurntableModelRig rig;
    auto& pad = rig.pad(0);
    EXPECT_EQ(rig.model->bpmText(), "--");
    EXPECT_EQ(rig.model->keyText(), "--");
    bool pending = true;
    // The second hook answers whether a pad's analysis is still pending. It holds `pending` by
    // reference, so the flag can be flipped later without setting the hooks again.
    rig.model->setAnalysisHooks({[](int) {}, [&pending](int pad) { return pending && pad == 0; }});
    EXPECT_EQ(rig.model->bpmText(), "...");
    EXPECT_EQ(rig.model->keyText(), "...");
    pending = false;

    pad.setPadBpm(120.0);
    pad.setPadKey("C#m");
    // 45 rpm plays 1.35 times as fast as 33 1/3, so 120 BPM reads as 162.0, and C# raised by 5
    // semitones is F#.
    rig.model->setBaseRpm(45);
    EXPECT_EQ(rig.model->bpmText(), "162.0");
    EXPECT_EQ(rig.model->keyText(), "F#m") << "5.1955 semitones round to 5";
    pad.setPadBpmManual(true);
    pad.setPadKeyManual(true);
    EXPECT_EQ(rig.model->bpmText(), "162.0*");
    EXPECT_EQ(rig.model->keyText(), "F#m*");

    rig.model->setBaseRpm(33);
    pad.setPadKey("A");
    // The pad's own pitch counts in semitones and the key wraps at the octave: A lowered by 10 is
    // the same note name as A raised by 2, which is B. The star stays because the key is still
    // marked manual.
    pad.setPitch(-10.0f);
    EXPECT_EQ(rig.model->keyText(), "B*");
    pad.setPadKey("Hm");
    EXPECT_EQ(rig.model->keyText(), "Hm*") << "a text that names no key stays as it is";

    EXPECT_EQ(rig.model->padLabel(), "");
    pad.setPadName("Break");
    EXPECT_EQ(rig.model->padLabel(), "Break");
    // With no pad selected the read-outs fall back to their empty forms instead of keeping the
    // last pad's.
    rig.model->setSelectedPad(-1);
    EXPECT_EQ(rig.model->padLabel(), "");
    EXPECT_EQ(rig.model->bpmText(), "--");
}

TEST(TurntableViewModel, CuesJumpAndStoreOnlyWhileTheDeckSpins)
{
    TurntableModelRig rig;
    rig.sampleLength = 1000;
    rig.position = 250;

    juce::StringArray said;
    rig.model->onNotice = [&said](const juce::String& text) { said.add(text); };
    // Cue indices count from 0 but the notices count from 1, so index 3 is announced as cue 4.
    rig.model->triggerCue(3);
    EXPECT_FALSE(rig.pad(0).effectiveCuePosition(3).has_value()) << "a stopped deck stores nothing";
    EXPECT_TRUE(rig.calls.isEmpty());
    rig.pad(0).setCuePoint(1, 0.5f);
    rig.model->triggerCue(1);
    EXPECT_TRUE(rig.calls.isEmpty()) << "nor jumps";
    EXPECT_EQ(said, (juce::StringArray{"Start the deck to store cue 4", "Start the deck to play cue 2"}))
        << "but says why";
    rig.pad(0).setCuePoint(1, -1.0f);

    rig.spinning = true;
    // An unset cue takes the play position as a fraction of the length, 250 / 1000 = 0.25. The
    // same trigger a few lines down finds the cue set and turns the fraction back into sample 250.
    rig.model->triggerCue(3);
    ASSERT_TRUE(rig.pad(0).effectiveCuePosition(3).has_value());
    EXPECT_FLOAT_EQ(*rig.pad(0).effectiveCuePosition(3), 0.25f);
    EXPECT_EQ(rig.notices, 1);
    EXPECT_TRUE(rig.calls.isEmpty());

    rig.model->triggerCue(3);
    EXPECT_EQ(rig.calls, juce::StringArray{"seek 250"}) << "a set cue is jumped to";
    EXPECT_EQ(rig.notices, 1) << "a jump tells no one";

    // 1.0 * 1000 would be sample 1000, one past the end, so the jump is held to 999.
    rig.pad(0).setCuePoint(5, 1.0f);
    rig.model->jumpToCue(5);
    EXPECT_EQ(rig.calls[rig.calls.size() - 1], "seek 999") << "the last sample, length - 1";

    rig.spinning = false;
    // A direct jump on a stopped deck is dropped without a word, unlike a trigger; the count of
    // notices at the end confirms it.
    rig.model->jumpToCue(5);
    EXPECT_EQ(rig.calls.size(), 2);

    rig.spinning = true;
    // 4000 / 1000 would be 4.0, so the stored fraction is limited to 1.0.
    rig.position = 4000;
    rig.model->triggerCue(6);
    EXPECT_FLOAT_EQ(*rig.pad(0).effectiveCuePosition(6), 1.0f) << "at most the end";
    // Indices outside the cue range are ignored, so the two notices counted are those for storing
    // cues 3 and 6.
    rig.model->triggerCue(9);
    rig.model->triggerCue(-1);
    EXPECT_EQ(rig.notices, 2);
    EXPECT_EQ(said.size(), 2) << "a turning deck needs no word";
}

TEST(TurntableViewModel, StartStopAndScratchDriveTheMotorAndTheHand)
{
    TurntableModelRig rig;
    rig.model->start();
    // The second start sends and tells nothing, whereas a second stop below repeats both of its
    // calls and its notice. That makes three notices: one start and two stops.
    rig.model->start();
    EXPECT_TRUE(rig.model->isRunning());
    EXPECT_EQ(rig.calls, juce::StringArray({"pad 0", "motor on"}));
    rig.model->scratch(true, -0.5f);
    EXPECT_EQ(rig.notices, 1) << "a scratch tells no one";
    // The hand is still on the record here, so stopping has to lift it as well as switch the motor
    // off.
    rig.model->stop();
    rig.model->stop();
    EXPECT_EQ(rig.calls, juce::StringArray({"pad 0", "motor on", "touch on -0.5000", "motor off",
                                            "touch off 0.0000", "motor off", "touch off 0.0000"}));
    EXPECT_EQ(rig.notices, 3);
}

TEST(TurntableViewModel, AStoppedDeckFollowsTheMachinesSelectedPadARunningOneKeepsItsOwn)
{
    TurntableModelRig rig;
    // The rig does not register the model with the pad manager, so the test does. It must also
    // unregister it at the end, because the model is destroyed before the pads.
    rig.pads.addBankSwitchListener(rig.model.get());
    rig.model->start();
    rig.pads.setSelectedPad(5);
    // Delivering the queue first gives the check its meaning: the pad must stay 0 after the change
    // had its chance to arrive, not merely before.
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(rig.model->selectedPad(), 0) << "a running deck keeps its pad";
    rig.model->setSelectedPad(7);
    EXPECT_EQ(rig.model->selectedPad(), 7) << "the mixer's selector still changes it";
    rig.model->stop();
    rig.pads.setSelectedPad(6);
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(rig.model->selectedPad(), 6);
    EXPECT_EQ(rig.calls[rig.calls.size() - 1], "pad 6");
    rig.pads.removeBankSwitchListener(rig.model.get());
}

// The mix belongs to the view on screen, not to the project: a stored flag (files of earlier
// versions hold one) engages nothing, and the engaged state survives a new node.
TEST(TurntableViewModel, TheMixIsEngagedByTheViewAloneAndNeverByTheProject)
{
    TurntableModelRig rig;
    rig.model->setEngaged(true);
    EXPECT_EQ(rig.notices, 1);
    EXPECT_EQ(rig.calls, juce::StringArray{"engaged on"});
    rig.model->setEngaged(true);
    EXPECT_EQ(rig.notices, 1) << "engaging twice notifies once";
    EXPECT_FALSE(static_cast<bool>(rig.node()[ids::turntableEngaged])) << "the project is not changed";

    rig.model->setEngaged(false);
    EXPECT_FALSE(rig.model->isEngaged());
    EXPECT_EQ(rig.calls, (juce::StringArray{"engaged on", "engaged off"}));
    EXPECT_EQ(rig.notices, 2);

    // A project that says engaged, attached while the view is closed and while it is open.
    juce::ValueTree stored{ids::projectState};
    ovra::project::ensureTurntableState(stored);
    auto storedNode = stored.getChildWithName(ids::turntable);
    storedNode.setProperty(ids::turntableEngaged, true, nullptr);
    storedNode.setProperty(ids::crossfaderPosition, 0.0, nullptr);
    rig.calls.clear();
    // The view is closed and the stored flag says engaged; the model must send "engaged off" all
    // the same.
    rig.model->attach(storedNode);
    EXPECT_FALSE(rig.model->isEngaged());
    EXPECT_EQ(rig.calls[rig.calls.size() - 1], "engaged off");
    rig.model->setEngaged(true);
    rig.calls.clear();
    // The opposite case: this node's flag is still false, as checked above, yet the open view's
    // engaged state is kept and sent again.
    rig.model->attach(rig.node());
    EXPECT_TRUE(rig.model->isEngaged()) << "a new project under an open turntable keeps it engaged";
    EXPECT_EQ(rig.calls[rig.calls.size() - 1], "engaged on");
}
} // namespace
