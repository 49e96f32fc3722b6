// The desk at rest: one timer of its own polls every meter, and the header's state is derived
// when the model changes, never at a tick.
#include "ui/mixer/MixerDeskComponent.h"

#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/mixer/DeskRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace
{
using ovra::ui::MixerHeaderComponent;
using ovra::ui::MixerMeterComponent;
using ovra::ui::MixerStripRef;
using ovra::test::DeskRig;
} // namespace

TEST(MixerDeskAtRest, OneTimerPollsTheMetersAndTheHeaderFollowsOnlyTheModel)
{
    DeskRig rig;
    rig.sound(0, 3);
    int asked = 0;
    juce::String mixName = "Mix 1";
    auto services = rig.makeServices();
    services.abState = [&]
    {
        ++asked;
        MixerHeaderComponent::AbState state;
        state.hasMix = true;
        state.mixName = mixName;
        return state;
    };
    rig.showOnScreen(services);
    ASSERT_TRUE(rig.desk->showsOnScreen());
    EXPECT_FALSE(rig.desk->isWindowMinimised());
    EXPECT_EQ(rig.desk->header().abState().mixName, "Mix 1");

    // Every meter is the desk's to poll: none has a timer of its own.
    std::vector<MixerMeterComponent*> meters{&rig.desk->masterStrip().meter()};
    for (size_t k = 0; k < rig.desk->poolSize(); ++k)
        meters.push_back(&rig.desk->poolStrip(k).meter());
    for (auto* meter : meters)
    {
        EXPECT_TRUE(meter->isPolledByOwner());
        EXPECT_TRUE(meter->isPolling());
    }

    // Ticks poll the meters (four strips shown, one reading a poll each) and ask nothing of the
    // header's state, even when what it would say has changed.
    mixName = "Verse";
    const int askedBefore = asked;
    const int readsBefore = rig.reads;
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return rig.reads >= readsBefore + 40; }, 10.0));
    EXPECT_EQ(asked, askedBefore) << "no tick derives the header's state";
    EXPECT_EQ(rig.desk->header().abState().mixName, "Mix 1");

    // A change of the model derives it again.
    rig.sound(4, 4);
    EXPECT_GT(asked, askedBefore);
    EXPECT_EQ(rig.desk->header().abState().mixName, "Verse");

    // Hidden: the meters stop with the desk's timer.
    rig.desk->setVisible(false);
    for (auto* meter : meters)
        EXPECT_FALSE(meter->isPolling());
    EXPECT_FALSE(rig.desk->showsOnScreen());
    rig.desk->setVisible(true);
    for (auto* meter : meters)
        EXPECT_TRUE(meter->isPolling());
}

TEST(MixerDeskAtRest, AMeterPolledByItsOwnerReadsOnlyWhenPolled)
{
    MixerMeterComponent meter;
    meter.setSize(60, 400);
    int reads = 0;
    meter.isActive = [] { return true; };
    meter.setReadingSource(
        [&reads]
        {
            ++reads;
            return ovra::MeterTap::Reading{1.0f, false, 1.0f, 1.0f};
        });
    ASSERT_TRUE(meter.isPolling()) << "a meter polls from its own timer until told otherwise";
    meter.setPolledByOwner();
    EXPECT_TRUE(meter.isPolledByOwner());
    EXPECT_TRUE(meter.isPolling()) << "and goes on polling when its owner polls it";

    reads = 0;
    ovra::test::pumpMessagesUntil([] { return false; }, 0.2);
    EXPECT_EQ(reads, 0) << "no timer of its own";
    meter.poll();
    EXPECT_GE(reads, 1);
    EXPECT_EQ(meter.drawnLevelDb(), 0.0f);

    meter.setPolling(false);
    EXPECT_FALSE(meter.isPolling());
    meter.setPolling(true);
    EXPECT_TRUE(meter.isPolling());
    reads = 0;
    ovra::test::pumpMessagesUntil([] { return false; }, 0.2);
    EXPECT_EQ(reads, 0) << "turning polling on starts no timer for a meter its owner polls";
}

// Counted ticks, on a clock of the test's own: at rest a tick reads no meter and no model until
// a tap measures a level (a sound from MIDI, a host or the sequencer, with no click or key) or
// the transport runs; then the very next tick lights the meter, which falls to nothing as before.
TEST(MixerDeskAtRest, ARestTickReadsNothingUntilATapSoundsOrTheTransportRuns)
{
    using ovra::ui::MixerDeskComponent;
    DeskRig rig;
    rig.sound(0, 3);
    bool sounded = false;
    bool playing = false;
    auto services = rig.makeServices();
    services.takeMeterSound = [&sounded] { return std::exchange(sounded, false); };
    services.isPlaying = [&playing] { return playing; };
    rig.showOnScreen(services);
    ASSERT_TRUE(rig.desk->showsOnScreen());
    auto* strip = rig.shown({MixerStripRef::Pad, 2});
    ASSERT_NE(strip, nullptr);
    double nowMs = 0.0;
    const auto clock = [&nowMs] { return nowMs; };
    rig.desk->masterStrip().meter().setClock(clock);
    for (size_t k = 0; k < rig.desk->poolSize(); ++k)
        rig.desk->poolStrip(k).meter().setClock(clock);
    const auto tick = [&]
    {
        nowMs += static_cast<double>(std::max(1, rig.desk->timerInterval()));
        rig.desk->tickNow();
    };

    for (int i = 0; i < MixerDeskComponent::restTicks; ++i)
        tick();
    ASSERT_EQ(rig.desk->timerInterval(), MixerDeskComponent::restTimerMs);
    const int reads = rig.reads;
    const int polls = rig.desk->pollingTickCount();
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_EQ(rig.reads, reads) << "a rest tick reads no meter";
    EXPECT_EQ(rig.desk->pollingTickCount(), polls) << "nor the master's values";

    // A level comes with no other sign: the next tick reads it and lights the meter.
    rig.levels[DeskRig::key({MixerStripRef::Pad, 2}, false)] = {0.5f, false, 0.5f, 0.5f};
    sounded = true;
    tick();
    EXPECT_GT(rig.reads, reads);
    EXPECT_GT(strip->meter().litSegmentCount(), 0);
    EXPECT_EQ(rig.desk->timerInterval(), MixerDeskComponent::timerMs);

    // Silent again: the meter falls to nothing at the full rate, then the desk rests and reads
    // nothing more.
    rig.levels.clear();
    int fallTicks = 0;
    while (rig.desk->timerInterval() != MixerDeskComponent::restTimerMs && fallTicks < 1000)
    {
        ++fallTicks;
        const int lit = strip->meter().litSegmentCount();
        tick();
        EXPECT_LE(strip->meter().litSegmentCount(), lit) << "the meter only falls";
    }
    ASSERT_EQ(rig.desk->timerInterval(), MixerDeskComponent::restTimerMs);
    EXPECT_GT(fallTicks, MixerDeskComponent::restTicks) << "it fell over several ticks";
    EXPECT_EQ(strip->meter().litSegmentCount(), 0);
    const int restReads = rig.reads;
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_EQ(rig.reads, restReads);

    // The transport runs without a sound: the next tick reads again and the full rate returns.
    playing = true;
    tick();
    EXPECT_GT(rig.reads, restReads);
    EXPECT_EQ(rig.desk->timerInterval(), MixerDeskComponent::timerMs);
    rig.desk->removeFromDesktop();
}

// Where an activity wake tells of MIDI, keys, clicks and edits, the desk at rest looks out for a
// level only once a second, and a raise of the wake brings the full rate at once; inside a host
// (a wake that never sleeps) the rest period stays the short one.
TEST(MixerDeskAtRest, AWakeThatSleepsLengthensTheRestTickAndARaiseEndsIt)
{
    using ovra::ui::MixerDeskComponent;
    struct Case
    {
        bool alwaysAwake;
        int restMs;
    };
    for (const Case c : {Case{false, MixerDeskComponent::wokenRestTimerMs}, Case{true, MixerDeskComponent::restTimerMs}})
    {
        SCOPED_TRACE(c.alwaysAwake ? "inside a host" : "standalone");
        DeskRig rig;
        rig.sound(0, 3);
        bool sounded = false;
        auto services = rig.makeServices();
        services.takeMeterSound = [&sounded] { return std::exchange(sounded, false); };
        ovra::ActivityWake wake(c.alwaysAwake);
        rig.desk->setActivityWake(&wake);
        rig.showOnScreen(services);
        ASSERT_TRUE(rig.desk->showsOnScreen());
        for (int i = 0; i < MixerDeskComponent::restTicks; ++i)
            rig.desk->tickNow();
        ASSERT_EQ(rig.desk->timerInterval(), c.restMs);
        const int reads = rig.reads;
        for (int i = 0; i < 20; ++i)
            rig.desk->tickNow();
        EXPECT_EQ(rig.reads, reads) << "a rest tick reads no meter";

        if (!c.alwaysAwake)
        {
            const int delivered = wake.deliveries();
            wake.raise();
            ASSERT_TRUE(ovra::test::waitUntil([&] { return wake.deliveries() > delivered; }));
            EXPECT_EQ(rig.desk->timerInterval(), MixerDeskComponent::timerMs) << "the raise wakes the desk";
            for (int i = 0; i < MixerDeskComponent::restTicks; ++i)
                rig.desk->tickNow();
            EXPECT_EQ(rig.desk->timerInterval(), c.restMs) << "and it rests again";
        }
        // A level still wakes it without any raise.
        sounded = true;
        rig.levels[DeskRig::key({MixerStripRef::Pad, 1}, false)] = {0.5f, false, 0.5f, 0.5f};
        rig.desk->tickNow();
        EXPECT_GT(rig.reads, reads);
        EXPECT_EQ(rig.desk->timerInterval(), MixerDeskComponent::timerMs);
        rig.desk->setActivityWake(nullptr);
        rig.desk->removeFromDesktop();
    }
}
