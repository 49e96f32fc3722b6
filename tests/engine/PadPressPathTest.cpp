/*
 * Drives the whole engine to check the path from a pad press to its counts and queued commands.
 * pressPad and releasePressedPad act at once, while MIDI notes are put in intents.pending, read by
 * render and, when diverted, settled by pollPadActivity. Results are read from the trigger and
 * held counts and by draining the command queue, so a test that is interested only in later
 * commands has to drain the earlier ones first.
 */
#include "engine/AudioEngine.h"

#include "model/Identifiers.h"
#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The shared engine rig at 256-sample blocks.
struct PadPressPath : ovra::test::EngineTestRig
{
    PadPressPath()
        : EngineTestRig(defaultRate, 256)
    {
    }
};
} // namespace

TEST_F(PadPressPath, PressAndReleaseKeepTheActivityCounts)
{
    // Pressing through one interface and counting through the other shows that both look at the
    // same engine state.
    ovra::IPadTrigger& trigger = engine;
    const ovra::IPadActivitySource& activity = engine;
    trigger.pressPad(4, 0.8f);
    EXPECT_EQ(activity.triggerCount(4), 1);
    EXPECT_EQ(activity.liveTriggerCount(4), 1);
    EXPECT_EQ(activity.heldCount(4), 1);
    EXPECT_EQ(engine.getLastTriggeredPad(), 4);
    EXPECT_EQ(engine.getPadCommands().waiting(), 1);

    trigger.releasePressedPad(4);
    trigger.releasePressedPad(4);
    EXPECT_EQ(activity.heldCount(4), 0) << "never below zero";
    for (int pad : {-1, 32, 1000})
    {
        trigger.pressPad(pad, 1.0f);
        EXPECT_EQ(activity.triggerCount(pad), 0);
    }
}

TEST_F(PadPressPath, InterceptorTakesPressesAndTheirReleases)
{
    std::vector<int> released;
    engine.setPadPressInterceptors([](int pad) { return pad == 2; },
                                   [&released](int pad) { released.push_back(pad); });
    engine.pressPad(2, 1.0f);
    EXPECT_EQ(engine.triggerCount(2), 0) << "a taken press is not played";
    EXPECT_EQ(engine.getPadCommands().waiting(), 0);
    engine.releasePressedPad(2);
    EXPECT_EQ(released, std::vector<int>{2});

    engine.pressPad(3, 1.0f);
    EXPECT_EQ(engine.triggerCount(3), 1);
}

TEST_F(PadPressPath, DivertedMidiNotesReachThePollInsteadOfPlaying)
{
    std::vector<int> taken;
    // Each pad is noted before the answer is given, so pad 6 is listed although it is turned down.
    engine.setPadPressInterceptors([&taken](int pad) { taken.push_back(pad); return pad == 5; }, [](int) {});
    engine.setPadPressInterception(true);
    // An intent holds the sample offset, pad, velocity, press or release, and a last value that
    // stays at -1 in these tests.
    intents.pending.push_back({10, 5, 1.0f, true, -1});
    intents.pending.push_back({20, 6, 0.5f, true, -1});
    render();
    EXPECT_EQ(engine.triggerCount(5), 0);
    EXPECT_EQ(engine.triggerCount(6), 0) << "nothing plays until the poll";

    engine.pollPadActivity();
    EXPECT_EQ(taken, (std::vector<int>{5, 6}));
    EXPECT_EQ(engine.triggerCount(6), 1) << "the untaken note runs the press path";
    EXPECT_EQ(engine.heldCount(6), 1);

    intents.pending.push_back({0, 6, 0.0f, false, -1});
    render();
    engine.pollPadActivity();
    EXPECT_EQ(engine.heldCount(6), 0);

    // With the switch off notes play inside the render again, so the counts below need no poll.
    engine.setPadPressInterception(false);
    intents.pending.push_back({0, 7, 1.0f, true, -1});
    render();
    EXPECT_EQ(engine.triggerCount(7), 1) << "live notes count when not diverted";
    EXPECT_EQ(engine.liveTriggerCount(7), 1);
}

TEST_F(PadPressPath, WithNoteRepeatOnAPressQueuesARepeatAndItsReleaseEndsIt)
{
    engine.setNoteRepeatTicks(240);
    engine.pressPad(5, 0.7f);
    std::vector<ovra::PadCommand> queued;
    engine.getPadCommands().drain([&queued](const ovra::PadCommand& c) { queued.push_back(c); });
    // One record only: repeatOn stands in place of the trigger and does not follow one.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, ovra::PadCommand::repeatOn);
    EXPECT_DOUBLE_EQ(queued[0].repeatInterval, 0.25);
    EXPECT_FLOAT_EQ(queued[0].velocity, 0.7f);
    EXPECT_EQ(engine.triggerCount(5), 1);

    queued.clear();
    engine.releasePressedPad(5);
    engine.getPadCommands().drain([&queued](const ovra::PadCommand& c) { queued.push_back(c); });
    // The repeat has to end before the release, or it could start the pad again afterwards.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].kind, ovra::PadCommand::repeatOff);
    EXPECT_EQ(queued[1].kind, ovra::PadCommand::release);
}

TEST_F(PadPressPath, TheHeldCountAddsTheSequencerLight)
{
    engine.pressPad(2, 1.0f);
    // Bit 2 of the mask stands for pad 2. The light adds one to the held count: one press and one
    // light make 2.
    engine.applySequencerState(1u << 2, false);
    EXPECT_EQ(engine.heldCount(2), 2);
    engine.pressPad(2, 1.0f);
    engine.releasePressedPad(2);
    // One release lets go of the pad however many presses came before, so the count is 0 for the
    // presses plus 1 for the light.
    EXPECT_EQ(engine.heldCount(2), 1) << "two presses, one release: only the light is left";
    EXPECT_EQ(engine.triggerCount(32), 0);
    EXPECT_EQ(engine.heldCount(-1), 0);
}

TEST_F(PadPressPath, RemovingTheInterceptorsReleasesWhatTheyStillHold)
{
    std::vector<int> released;
    engine.setPadPressInterceptors([](int pad) { return pad == 1; },
                                   [&released](int pad) { released.push_back(pad); });
    engine.setPadPressInterception(true);
    intents.pending.push_back({0, 1, 1.0f, true, -1}); // taken by the interceptor
    intents.pending.push_back({0, 2, 1.0f, true, -1}); // played through the press path
    render();
    engine.pollPadActivity();
    // Takes out the command from pad 2's press, so the later drain sees only what removing the
    // interceptors queues.
    engine.getPadCommands().drain([](const ovra::PadCommand&) {});

    engine.setPadPressInterceptors({}, {});
    EXPECT_EQ(released, std::vector<int>{1}) << "the old release interceptor hears of its pad";
    std::vector<ovra::PadCommand> queued;
    engine.getPadCommands().drain([&queued](const ovra::PadCommand& c) { queued.push_back(c); });
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, ovra::PadCommand::release);
    EXPECT_EQ(queued[0].pad, 2);

    // The late note-offs find no marks and do nothing.
    intents.pending.push_back({0, 1, 0.0f, false, -1});
    intents.pending.push_back({0, 2, 0.0f, false, -1});
    render();
    engine.pollPadActivity();
    EXPECT_EQ(engine.getPadCommands().waiting(), 0);
    EXPECT_EQ(released.size(), 1u);
}
