#include "midi/MidiRouter.h"

#include <gtest/gtest.h>

#include <vector>

using ovra::MidiRouter;

namespace
{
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
        EXPECT_EQ(intents[0].noteOn, c.pad >= 0);
        EXPECT_FLOAT_EQ(intents[0].velocity, c.pad >= 0 ? 1.0f : 0.0f);
        EXPECT_EQ(intents[0].note, -1);
    }
}

TEST(MidiRouter, TheBankIsClampedToTheFourBanks)
{
    MidiRouter router;
    EXPECT_TRUE(router.getNoteMap().absolute) << "absolute until told otherwise";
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
    router.prepare(512, 48000.0);
    auto off = run(router, oneMessage(juce::MidiMessage::noteOff(1, 36)));
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].pad, 16) << "after prepare the note-off follows the current map";
}
