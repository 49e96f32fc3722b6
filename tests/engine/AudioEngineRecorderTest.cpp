/*
 * Checks what the engine writes to its recorder ring when pads are pressed and released. The usual
 * path is to queue intents or call a trigger method, render a block, then drain the ring and
 * compare pads, ticks and pitches. The fixture starts with recording on and the transport playing,
 * so a test of another state has to set it before it renders. The last two tests cover the ring
 * itself: what happens when it is full, and draining it from one thread while another renders.
 */
#include "engine/AudioEngine.h"

#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using Event = ovra::AudioEngine::RecorderPadEvent;

struct Recorder : ovra::test::EngineTestRig
{
    Recorder()
    {
        giveConstantSound(0, "test:0");
        giveConstantSound(1, "test:1");
        engine.setRecording(true);
        // Starting at quarter 2.0 makes the first tick 1920 at 960 ticks per quarter, so a tick
        // counted from the block start instead of the song position would show up.
        transport(true, 2.0, 120.0);
    }
};
} // namespace

TEST_F(Recorder, PressesAndReleasesCarryTheirTick)
{
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    intents.pending.push_back({434, 0, 0.0f, false, -1}); // 434 samples at 120 bpm: 1/30 quarter
    render(512);
    const auto events = drainRecorded();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].press);
    EXPECT_EQ(events[0].pad, 0);
    EXPECT_EQ(events[0].targetPad, 0);
    EXPECT_EQ(events[0].tick, 1920);
    EXPECT_FALSE(events[1].press);
    EXPECT_EQ(events[1].targetPad, -1);
    EXPECT_EQ(events[1].velocity, 0.0f);
    // The release comes 1/30 quarter after 2.0, and 960 / 30 is 32, so the expected tick is 1952.
    EXPECT_EQ(events[1].tick, std::llround(960.0 * (2.0 + 2.0 * 434.0 / 26040.0)));

    engine.setTicksPerQuarter(96);
    engine.triggerPad(1, 0.5f); // commands record at the block's start tick
    render(512);
    const auto command = drainRecorded();
    ASSERT_EQ(command.size(), 1u);
    // The first block moved the transport by 1024 / 26040 quarters, so at 96 ticks per quarter
    // this block starts at 195.78, which rounds to tick 196.
    EXPECT_EQ(command[0].tick, std::llround(96.0 * (2.0 + 2.0 * 512.0 / 26040.0)));
    EXPECT_FLOAT_EQ(command[0].velocity, 0.5f);
}

TEST_F(Recorder, NothingIsRecordedWhileStoppedOrNotRecording)
{
    transport(false, 2.0);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    render(64);
    engine.setRecording(false);
    transport(true, 2.0);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    render(64);
    // One drain covers both halves: the press with the transport stopped and the press with
    // recording off.
    EXPECT_TRUE(drainRecorded().empty());
}

// Recording shows from the count-in on, so a press in it is kept with its release (the
// recorder writes it at the pattern's start).
TEST_F(Recorder, ACountInPressAndItsReleaseAreKept)
{
    transport(true, -1.0, 120.0);
    intents.pending.push_back({0, 0, 1.0f, true, -1});
    intents.pending.push_back({100, 0, 0.0f, false, -1});
    render(512);
    const auto events = drainRecorded();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].press);
    EXPECT_LT(events[0].tick, 0);
    EXPECT_FALSE(events[1].press);
    // Samples 0 and 100 after quarter -1.0 give ticks near -960 and -953. Clamping them to 0 would
    // lose their order.
    EXPECT_LT(events[1].tick, 0);
    EXPECT_GT(events[1].tick, events[0].tick);
}

TEST_F(Recorder, DirectTriggersAndReleasesAreNotRecorded)
{
    engine.triggerPadDirect(0, 1.0f, 0.0f);
    engine.releasePadDirect(0);
    engine.triggerPad(1, 1.0f);
    engine.releasePad(1);
    render(64);
    const auto events = drainRecorded();
    // Four calls leave two events, both of pad 1; the direct pair on pad 0 leaves none.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].pad, 1);
    EXPECT_EQ(events[1].pad, 1);
    EXPECT_FALSE(events[1].press);
}

TEST_F(Recorder, ATrackedPressIsClosedBeforeTheNextPressOfItsPad)
{
    // Bank 0 in the multi-pitch mode whose source pad 2 plays an instrument.
    installInstrument(2, 60);
    auto* multi = pads.bankMultiMode(0);
    multi->applySnapshot(ovra::BankMultiMode::buildPitchInstances(pads.padParameters(2), 2, 0));
    intents.pending.push_back({0, 4, 1.0f, true, -1});
    intents.pending.push_back({10, 4, 1.0f, true, -1});
    giveConstantSound(8, "test:8");
    intents.pending.push_back({20, 8, 1.0f, true, -1}); // a plain pad of bank 1 pressed twice
    intents.pending.push_back({30, 8, 1.0f, true, -1});
    render(64);
    const auto events = drainRecorded();
    // Pad 4 gives press, release, press, because the second press first closes the tracked one at
    // the same tick. Pad 8 gives its two presses and nothing between them.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_TRUE(events[0].press);
    EXPECT_TRUE(events[0].tracked);
    EXPECT_EQ(events[0].targetPad, 2);
    EXPECT_FALSE(events[1].press) << "the implicit release";
    EXPECT_EQ(events[1].pad, 4);
    EXPECT_EQ(events[1].tick, events[2].tick);
    EXPECT_TRUE(events[1].hasPitch);
    EXPECT_EQ(events[1].pitch, events[0].pitch);
    EXPECT_TRUE(events[2].press);
    EXPECT_TRUE(events[3].press);
    EXPECT_TRUE(events[4].press) << "a plain pad records two presses";

    // Its release takes the stored pitch.
    intents.pending.push_back({0, 4, 0.0f, false, -1});
    render(64);
    const auto release = drainRecorded();
    ASSERT_EQ(release.size(), 1u);
    EXPECT_TRUE(release[0].hasPitch);
    EXPECT_EQ(release[0].pitch, events[2].pitch);
}

TEST_F(Recorder, MultiModePressesRecordTheSourcePadWithTheirDifferences)
{
    giveConstantSound(3, "test:3", 0.5f, 1000);
    auto* multi = pads.bankMultiMode(0);
    multi->applySnapshot(ovra::BankMultiMode::buildChopInstances(pads.padParameters(3), 3));
    auto* instance = multi->instance(6);
    instance->setVolume(0.5f);
    const auto event = engine.resolvePadAlias(6, 0.8f);
    EXPECT_EQ(event.targetPad, 3);
    // The instance's volume scales the velocity: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(event.velocity, 0.4f);
    EXPECT_TRUE(event.hasStart);
    EXPECT_TRUE(event.hasEnd);
    EXPECT_FLOAT_EQ(event.start, instance->mirror().getFloat(ovra::PadMirrorField::startPoint));
    EXPECT_FALSE(event.hasPadPitch);

    engine.applyEngineSetting(ovra::ids::lockPitchOnRecord, true);
    // The pitch is set on pad 3, not on instance 6, and after the instances were built.
    pads.padParameters(3).setPitch(5.0f);
    const auto locked = engine.resolvePadAlias(6, 0.8f);
    EXPECT_TRUE(locked.hasPadPitch);
    EXPECT_EQ(locked.padPitch, 5.0f) << "the target pad's pitch";
}

TEST_F(Recorder, AFullRingDropsAndCountsAndTheRecorderReadsInOrder)
{
    // 1023 events fit (one slot stays free).
    for (int block = 0; block < 20; ++block)
    {
        // Every four intents press pads 0 and 1 and then release both, so presses and releases
        // stay paired.
        for (int i = 0; i < 60; ++i)
            intents.pending.push_back({i, i % 2, 1.0f, i % 4 < 2, -1});
        render(64);
    }
    // 1200 events meet 1023 free slots, so 177 are dropped.
    EXPECT_EQ(engine.getDroppedRecorderEvents(), 20 * 60 - 1023);
    const int32_t read = engine.getRecorderReadIndex();
    const int32_t write = engine.getRecorderWriteIndex();
    EXPECT_EQ((write - read + 1024) % 1024, 1023);
    const Event first = engine.getRecorderEvent(read);
    // The oldest event is still the very first press: a full ring refuses new events and does not
    // overwrite unread ones.
    EXPECT_TRUE(first.press);
    EXPECT_EQ(first.pad, 0);

    engine.setRecorderReadIndex(read + 3);
    EXPECT_EQ(engine.getRecorderReadIndex(), 3);
    std::vector<Event> rest(2000);
    // Skipping three by moving the read index leaves 1023 - 3 = 1020 to drain.
    EXPECT_EQ(engine.drainRecorderEvents(rest.data(), 2000), 1020);
    EXPECT_EQ(engine.getRecorderReadIndex(), engine.getRecorderWriteIndex());
    EXPECT_EQ(engine.drainRecorderEvents(rest.data(), 2000), 0);
}

TEST_F(Recorder, TheRecorderDrainsWhileTheRenderWrites)
{
    constexpr int blocks = 3000;
    std::atomic<bool> done{false};
    std::thread audio(
        [this, &done]
        {
            for (int block = 0; block < blocks; ++block)
            {
                intents.pending.push_back({block % 64, block % 2, 1.0f, true, -1});
                // The release offset is at most 127, inside the 128-sample block and after its
                // press, so ticks never run backwards across the whole run.
                intents.pending.push_back({64 + block % 64, block % 2, 0.0f, false, -1});
                render(128);
            }
            done.store(true);
        });
    std::vector<Event> drained;
    std::vector<Event> chunk(256);
    while (!done.load())
    {
        const int n = engine.drainRecorderEvents(chunk.data(), 256);
        drained.insert(drained.end(), chunk.begin(), chunk.begin() + n);
        std::this_thread::yield();
    }
    audio.join();
    // Events written after the last drain in the loop above are still in the ring, so it is
    // emptied again once the writer has been joined.
    for (int n; (n = engine.drainRecorderEvents(chunk.data(), 256)) > 0;)
        drained.insert(drained.end(), chunk.begin(), chunk.begin() + n);

    // Drops are allowed when the reader falls behind, but each event must be either drained or
    // counted.
    EXPECT_EQ(static_cast<int>(drained.size()) + engine.getDroppedRecorderEvents(), 2 * blocks);
    for (size_t i = 1; i < drained.size(); ++i)
        ASSERT_LE(drained[i - 1].tick, drained[i].tick) << i;
}
