/*
 * Feeds `MidiRouter` one block at a time and checks the intents it returns, along with what
 * reaches its clock sink, thru sink, control events and monitor. Host messages enter through the
 * buffer given to `run` and count as slot 0, while device messages are queued on a slot's
 * collector before the block runs. Routes set through `editTable` decide which of these outputs a
 * message reaches. Held notes carry over from block to block, so many tests depend on the order of
 * their calls.
 */
#include "midi/MidiRouter.h"
#include "support/AllocationCounter.h"
#include "support/CountedBlockClock.h"
#include "support/LockCounter.h"
#include "support/RecordingMidiOutputPort.h"

#include <gtest/gtest.h>

#include <vector>

using ovra::MidiRouter;

namespace
{
// Copies the intents out of the pointer and count that `process` returns, so a test can still
// compare one block's result after it has run another.
std::vector<MidiRouter::Intent> run(MidiRouter& router, const juce::MidiBuffer& midi, int numSamples = 256)
{
    const auto intents = router.process(midi, numSamples);
    return {intents.data, intents.data + intents.count};
}

juce::MidiBuffer oneMessage(const juce::MidiMessage& message, int position = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent(message, position);
    return midi;
}

// Keeps only the status and the offset of each realtime message, in order of arrival. The vector
// may grow inside `handleRealtime`, so a test that counts allocations has to reserve room first.
struct ClockLog : ovra::MidiClockSink
{
    void handleRealtime(uint8_t status, uint8_t, uint8_t, int32_t sampleOffset) noexcept override
    {
        events.push_back({status, sampleOffset});
    }
    std::vector<std::pair<uint8_t, int32_t>> events;
};
} // namespace

TEST(MidiRouter, NotesPlayThePadsOfTheNoteMap)
{
    struct Case
    {
        bool absolute;
        int bank;
        int note;
        int pad; // -1: a marker that plays nothing
    };
    // Absolute notes 36 to 67 map to pads 0 to 31 and ignore the bank, so note 40 is pad 4 even in
    // bank 3. Bank-relative notes 36 to 43 give bank * 8 + note - 36: note 43 in bank 3 is 24 + 7
    // = 31. Note 44 does not spill into the following bank; it plays nothing.
    const Case cases[] = {
        {true, 0, 36, 0},   {true, 0, 67, 31},  {true, 3, 40, 4},    {true, 0, 35, -1},
        {true, 0, 68, -1},  {false, 0, 36, 0},  {false, 2, 36, 16},  {false, 3, 43, 31},
        {false, 1, 44, -1}, {false, 1, 35, -1},
    };
    for (const auto& c : cases)
    {
        MidiRouter router;
        router.setNoteMap(c.absolute, c.bank);
        const auto intents = run(router, oneMessage(juce::MidiMessage::noteOn(1, c.note, static_cast<uint8_t>(127)), 10));
        ASSERT_EQ(intents.size(), 1u) << c.note;
        EXPECT_EQ(intents[0].pad, c.pad) << c.absolute << " bank " << c.bank << " note " << c.note;
        EXPECT_EQ(intents[0].sampleOffset, 10);
        // A marker keeps the offset of its message but has `noteOn` false and velocity 0, so code
        // reading intents must test `pad` before it treats one as a release.
        EXPECT_EQ(intents[0].noteOn, c.pad >= 0);
        EXPECT_FLOAT_EQ(intents[0].velocity, c.pad >= 0 ? 1.0f : 0.0f);
        EXPECT_EQ(intents[0].note, -1);
    }
}

TEST(MidiRouter, TheBankIsClampedToTheFourBanks)
{
    MidiRouter router;
    EXPECT_TRUE(router.getNoteMap().absolute) << "absolute until told otherwise";
    // Out-of-range banks go to the nearest end and do not wrap: 7 becomes 3 and -2 becomes 0.
    for (const auto& [bank, clamped] : {std::pair{7, 3}, std::pair{-2, 0}, std::pair{2, 2}})
    {
        router.setNoteMap(false, bank);
        EXPECT_EQ(router.getNoteMap().activeBank, clamped);
        EXPECT_FALSE(router.getNoteMap().absolute);
    }
}

TEST(MidiRouter, ANoteOffReleasesThePadItsNoteOnPlayedAfterTheMapChanged)
{
    MidiRouter router;
    // Note 37 in bank 1 is pad 8 + 1 = 9. The same note under bank 3 would be 24 + 1 = 25, so the
    // two pad numbers tell a remembered note from a freshly mapped one.
    router.setNoteMap(false, 1);
    auto on = run(router, oneMessage(juce::MidiMessage::noteOn(2, 37, static_cast<uint8_t>(64))));
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].pad, 9);

    router.setNoteMap(false, 3);
    auto off = run(router, oneMessage(juce::MidiMessage::noteOff(2, 37, static_cast<uint8_t>(0)), 5));
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].pad, 9) << "the release goes to the pad that was played, not to bank 3";
    EXPECT_FALSE(off[0].noteOn);
    EXPECT_EQ(off[0].sampleOffset, 5);

    // A note-on of velocity 0 is a release too; with no note-on seen it follows the map.
    auto zero = run(router, oneMessage(juce::MidiMessage::noteOn(2, 37, static_cast<uint8_t>(0))));
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0].pad, 25);
    EXPECT_FALSE(zero[0].noteOn);
}

TEST(MidiRouter, ANoteThatPlayedNothingReleasesNothing)
{
    MidiRouter router;
    // Bank-relative notes end at 43, so 50 plays nothing here, yet under the absolute map it would
    // be pad 14. The router must remember that the note-on played nothing, which differs from
    // never having seen it; a note-off without any note-on follows the current map.
    router.setNoteMap(false, 0);
    run(router, oneMessage(juce::MidiMessage::noteOn(1, 50, static_cast<uint8_t>(100))));
    router.setNoteMap(true, 0);
    auto off = run(router, oneMessage(juce::MidiMessage::noteOff(1, 50)));
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].pad, -1) << "note 50 played nothing bank-relatively, so it ends nothing";
}

TEST(MidiRouter, ClockGoesToTheClockSinkAndOffsetsStayInsideTheBlock)
{
    MidiRouter router;
    ClockLog clock;
    router.setClockSink(&clock);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::midiStart(), 3);
    midi.addEvent(juce::MidiMessage::midiClock(), 300);
    // Added last but placed at 20, so the buffer, which sorts by position, hands it over between
    // the start at 3 and the clock at 300. The clock lies past the 128-sample block and is pulled
    // back to the last sample, 127, for both the sink and the marker.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 20);
    const auto intents = run(router, midi, 128);

    ASSERT_EQ(clock.events.size(), 2u);
    EXPECT_EQ(clock.events[0], (std::pair<uint8_t, int32_t>{0xFA, 3}));
    EXPECT_EQ(clock.events[1], (std::pair<uint8_t, int32_t>{0xF8, 127}));
    ASSERT_EQ(intents.size(), 3u) << "every message leaves a marker at least";
    for (const auto& intent : intents)
        EXPECT_EQ(intent.pad, -1);
    EXPECT_EQ(intents[1].sampleOffset, 20);
    EXPECT_EQ(intents[2].sampleOffset, 127);

    EXPECT_TRUE(run(router, midi, 0).empty()) << "an empty block has no intents";
}

TEST(MidiRouter, IntentsBeyondTheBlockLimitAreCountedAndDropped)
{
    MidiRouter router;
    juce::MidiBuffer midi;
    // All notes stay within 36 to 67, so each one plays a pad and needs an intent. The ten past
    // the limit are lost, not kept for a later block.
    for (int i = 0; i < MidiRouter::maxIntentsPerBlock + 10; ++i)
        midi.addEvent(juce::MidiMessage::noteOn(1, 36 + i % 32, static_cast<uint8_t>(90)), i % 256);
    const auto intents = run(router, midi);
    EXPECT_EQ(intents.size(), static_cast<size_t>(MidiRouter::maxIntentsPerBlock));
    EXPECT_EQ(router.droppedIntents(), 10);
}

TEST(MidiRouter, PrepareForgetsHeldNotes)
{
    MidiRouter router;
    router.setNoteMap(false, 0);
    run(router, oneMessage(juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(90))));
    router.setNoteMap(false, 2);
    // Without this call the note-off would still go to pad 0, which the note-on played in bank 0.
    // With the memory cleared it is mapped anew: bank 2 gives 2 * 8 + 0 = 16.
    router.prepare(512, 48000.0);
    auto off = run(router, oneMessage(juce::MidiMessage::noteOff(1, 36)));
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].pad, 16) << "after prepare the note-off follows the current map";
}

namespace
{
using ovra::BindingClass;
using ovra::CompiledBindingTable;
using ovra::RouteKind;

// Changes the route of one channel on one slot. The assertion returns only from this helper when
// it fails, so the calling test carries on with the old routing.
void routeChannel(MidiRouter& router, int slot, int channel, RouteKind kind, uint8_t thru = 0,
                  uint8_t pad = 0xFF)
{
    MidiRouter::TableEdit edit;
    edit.routes.push_back({slot, channel, static_cast<uint8_t>(kind), pad, thru});
    ASSERT_TRUE(router.editTable(edit));
}

// Messages queued on a device slot long ago land at the start of the next block.
void queueOnSlot(MidiRouter& router, int slot, std::initializer_list<juce::MidiMessage> messages)
{
    for (const auto& message : messages)
        router.getDeviceManager().collector(slot).addMessage(message.getRawData(), message.getRawDataSize(),
                                                             0.0);
}

// The vector is first made as large as the queue can deliver, because `readControlEvents` writes
// into the caller's storage, and is then cut to the number actually read.
std::vector<MidiRouter::ControlEvent> controlEvents(MidiRouter& router)
{
    std::vector<MidiRouter::ControlEvent> events(MidiRouter::controlCapacity);
    events.resize(static_cast<size_t>(router.readControlEvents(events.data(), MidiRouter::controlCapacity)));
    return events;
}
} // namespace

TEST(MidiRouter, RoutesDecideWhatNotesPlayAndWhatReachesTheBindings)
{
    struct Case
    {
        RouteKind kind;
        bool noteBound;
        juce::MidiMessage message;
        int pad;  // of the first intent; -1 a marker
        int note; // of the first intent
        bool toBindings;
    };
    const auto noteOn = juce::MidiMessage::noteOn(1, 40, static_cast<uint8_t>(100));
    const auto controller = juce::MidiMessage::controllerEvent(1, 7, 64);
    // Where a note plays by the map, 40 gives pad 4 and the intent's `note` stays -1. The
    // instrument route instead plays its own pad, 6, and passes the note number on. Once a note is
    // bound it goes to the bindings alone, so the fourth row gets a marker where the third gets
    // pad 4. Pad 6 is set on every route here but matters only to the instrument row.
    const Case cases[] = {
        {RouteKind::padTrigger, false, noteOn, 4, -1, false},
        {RouteKind::padTrigger, false, controller, -1, -1, false},
        {RouteKind::padTriggerAndControls, false, noteOn, 4, -1, true},
        {RouteKind::padTriggerAndControls, true, noteOn, -1, -1, true},
        {RouteKind::padTriggerAndControls, false, controller, -1, -1, true},
        {RouteKind::controlBindings, false, noteOn, -1, -1, true},
        {RouteKind::off, false, noteOn, -1, -1, false},
        {RouteKind::instrument, false, noteOn, 6, 40, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        MidiRouter router;
        routeChannel(router, 0, 1, c.kind, 0, 6);
        if (c.noteBound)
        {
            MidiRouter::TableEdit edit;
            edit.bindings.push_back(
                {0, 0, 1, 40,
                 CompiledBindingTable::packEntry(3, ovra::BindingMode::toggle,
                                                 ovra::RelativeEncoding::twosComplement, 0)});
            ASSERT_TRUE(router.editTable(edit));
        }
        const auto intents = run(router, oneMessage(c.message, 12));
        ASSERT_EQ(intents.size(), 1u);
        EXPECT_EQ(intents[0].pad, c.pad);
        EXPECT_EQ(intents[0].note, c.note);
        EXPECT_EQ(intents[0].sampleOffset, 12);
        EXPECT_EQ(controlEvents(router).size(), c.toBindings ? 1u : 0u);
    }
}

TEST(MidiRouter, AControlEventCarriesItsPositionInSequencerTicks)
{
    MidiRouter router;
    // The position 2.0 counts quarter notes: 2.0 * 960 = 1920 ticks. Offset 480 adds 480 / 44100
    // s, which at 120 BPM is about 20.9 ticks, and the sum 1940.9 rounds to 1941.
    router.setTransportSnapshot({2.0, 120.0, 44100.0, 960});
    run(router, oneMessage(juce::MidiMessage::controllerEvent(3, 13, 64), 480), 512);
    const auto events = controlEvents(router);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].tick, 1941);
    EXPECT_EQ(events[0].channel, 3);
    EXPECT_EQ(events[0].sampleOffset, 480);
    EXPECT_EQ(events[0].data1, 13);
}

TEST(MidiRouter, EventsAtOnePositionComeOutInSlotOrder)
{
    MidiRouter router;
    router.prepare(256, 26040.0);
    router.monitorEnabled = true;
    // Slot 5 is filled before slot 2 on purpose, so that arrival order and slot order differ. All
    // three messages land at position 0, and each carries its slot number as the controller
    // number, which makes the order visible in `data1`.
    queueOnSlot(router, 5, {juce::MidiMessage::controllerEvent(1, 5, 1)});
    queueOnSlot(router, 2, {juce::MidiMessage::controllerEvent(1, 2, 1)});
    run(router, oneMessage(juce::MidiMessage::controllerEvent(1, 0, 1), 0));
    std::vector<MidiRouter::MonitorEvent> monitor(8);
    ASSERT_EQ(router.readMonitorEvents(monitor.data(), 8), 3);
    EXPECT_EQ(monitor[0].slot, 0);
    EXPECT_EQ(monitor[1].slot, 2);
    EXPECT_EQ(monitor[2].slot, 5);
    const auto events = controlEvents(router);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].data1, 2);
}

TEST(MidiRouter, ThruEchoesTheGroupsOfTheRouteAndNeverActiveSensing)
{
    MidiRouter router;
    ClockLog clock;
    router.setClockSink(&clock);
    ovra::test::RecordingMidiOutputPort port;
    router.setThruSink(&port);
    // Only notes and realtime are echoed, so the controller at 2 stays out of the port. Active
    // sensing is a realtime status too, but it is held back even with that flag set.
    routeChannel(router, 0, 1, RouteKind::padTrigger, ovra::ThruFlags::notes | ovra::ThruFlags::realtime);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(90)), 1);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 9), 2);
    midi.addEvent(juce::MidiMessage::midiClock(), 3);
    const uint8_t activeSensing = 0xFE;
    midi.addEvent(&activeSensing, 1, 4);
    const auto intents = run(router, midi);
    ASSERT_EQ(intents.size(), 4u);
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[0].status, 0x90);
    EXPECT_TRUE(port.messages[0].forwarded);
    EXPECT_EQ(port.messages[1].status, 0xF8);
    ASSERT_EQ(clock.events.size(), 2u) << "active sensing still reaches the clock";
    EXPECT_EQ(clock.events[1].first, 0xFE);
    // Locals are destroyed in reverse order, so `port` goes before `router`; detaching it leaves
    // the router no pointer to a dead sink.
    router.setThruSink(nullptr);
}

TEST(MidiRouter, AVanishedDeviceReleasesItsHeldNotesAtTheNextBlocksStart)
{
    MidiRouter router;
    router.prepare(256, 26040.0);
    // Only channel 2 is routed to the instrument pad. Channel 1 keeps the default route, where
    // note 38 plays pad 2, so the slot holds one note of each kind when it is freed.
    routeChannel(router, 3, 2, RouteKind::instrument, 0, 7);
    queueOnSlot(router, 3,
                {juce::MidiMessage::noteOn(2, 60, static_cast<uint8_t>(100)),
                 juce::MidiMessage::noteOn(1, 38, static_cast<uint8_t>(100))});
    const auto played = run(router, {});
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].pad, 7);
    EXPECT_EQ(played[0].note, 60);
    EXPECT_EQ(played[1].pad, 2);

    router.getDeviceManager().onSlotFreed(3);
    juce::MidiBuffer host;
    host.addEvent(juce::MidiMessage::controllerEvent(1, 1, 1), 30);
    const auto released = run(router, host);
    // Two releases come first at offset 0, before the host's own message at 30, which leaves the
    // third intent as a marker. Pad 2 is released before pad 7 although it was played after it.
    ASSERT_EQ(released.size(), 3u);
    EXPECT_EQ(released[0].sampleOffset, 0);
    EXPECT_EQ(released[0].pad, 2) << "the gate pad the device held ends too";
    EXPECT_FALSE(released[0].noteOn);
    EXPECT_EQ(released[1].pad, 7);
    EXPECT_EQ(released[1].note, 60);
    EXPECT_FALSE(released[1].noteOn);
    EXPECT_EQ(released[2].sampleOffset, 30);

    EXPECT_EQ(run(router, {}).size(), 0u) << "released once";
}

TEST(MidiRouter, ProcessTakesNoLockAndAllocatesNothingWithSevenBusySlots)
{
    MidiRouter router;
    router.prepare(64, 26040.0);
    router.monitorEnabled = true;
    ClockLog clock;
    // Room is made before counting starts, so that growth of the log cannot be mistaken for an
    // allocation by the router.
    clock.events.reserve(1 << 20);
    router.setClockSink(&clock);
    ovra::test::RecordingMidiOutputPort port(1 << 16);
    router.setThruSink(&port);
    for (int slot = 1; slot < 8; ++slot)
        routeChannel(router, slot, 1, RouteKind::padTriggerAndControls, ovra::ThruFlags::all);
    juce::MidiBuffer host;
    host.ensureSize(8192);
    // Velocities run from 1 to 64, so none of these is a release. Notes reach 75, past the last
    // pad note 67, so blocks contain markers as well as pad notes.
    for (int i = 0; i < 64; ++i)
        host.addEvent(juce::MidiMessage::noteOn(1, 36 + i % 40, static_cast<uint8_t>(1 + i)), i);

    int64_t allocations = 0;
    int64_t locks = 0;
    std::vector<MidiRouter::ControlEvent> drained(MidiRouter::controlCapacity);
    for (int block = 0; block < 2000; ++block)
    {
        for (int slot = 1; slot < 8; ++slot)
            for (int i = 0; i < 8; ++i)
            {
                // Alternates notes and controllers. The value byte is 0 in every 128th block,
                // which turns its notes into releases, so both paths are exercised.
                const uint8_t bytes[3] = {static_cast<uint8_t>(i % 2 == 0 ? 0x90 : 0xB0),
                                          static_cast<uint8_t>(36 + i), static_cast<uint8_t>(block % 128)};
                router.getDeviceManager().collector(slot).addMessage(
                    bytes, 3, juce::Time::getMillisecondCounterHiRes() * 0.001);
            }
        {
            // The counters live in this inner scope so that they cover just the snapshot and
            // `process`. Queuing device messages and reading control events happen outside it,
            // since those calls are not held to the same rule.
            ovra::test::AllocationCounter allocationCounter;
            ovra::test::LockCounter lockCounter;
            router.setTransportSnapshot({block * 0.1, 120.0, 26040.0, 960});
            router.process(host, 64);
            allocations += allocationCounter.count();
            locks += lockCounter.count();
        }
        // Reads the control events after each block so that they do not pile up over the 2000
        // blocks.
        router.readControlEvents(drained.data(), MidiRouter::controlCapacity);
    }
    EXPECT_EQ(allocations, 0);
    if (ovra::test::LockCounter::supported())
    {
        EXPECT_EQ(locks, 0);
    }
    router.setThruSink(nullptr);
}

TEST(MidiRouter, DeviceMessagesArePlacedByTheBlocksOneReadingOfTheClock)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    MidiRouter router;
    router.prepare(block, rate);
    ovra::test::CountedBlockClock counted;
    counted.nowMs = 1000.0;
    // A reference, not a copy, so the later checks see the counter as it stands at that moment.
    const int& reads = counted.reads;
    router.setBlockClock(&counted.clock);
    // The first block fixes the time from which the next one places its messages. The clock counts
    // milliseconds while collector timestamps are seconds, so 1000.0 here and 1.005 below lie 5 ms
    // apart.
    run(router, {}, block);
    EXPECT_EQ(reads, 1);

    // A note 5 ms after that block began, placed in the next one, a block later.
    const auto note = juce::MidiMessage::noteOn(1, 38, static_cast<uint8_t>(100));
    router.getDeviceManager().collector(3).addMessage(note.getRawData(), note.getRawDataSize(), 1.005);
    counted.nowMs = 1000.0 + block * 1000.0 / rate;
    const auto played = run(router, {}, block);
    EXPECT_EQ(reads, 2) << "one reading a block";
    ASSERT_EQ(played.size(), 1u);
    // 5 ms at 48000 Hz is 240 samples. The note keeps the offset it had in the block during which
    // it arrived and is heard exactly one block of 512 samples later, which keeps the spacing of
    // notes steady.
    EXPECT_NEAR(played[0].sampleOffset, 240, 1);
    EXPECT_EQ(counted.clock.take(), counted.nowMs) << "the block's reading is left for what runs after the router";
    EXPECT_EQ(reads, 2);
}
