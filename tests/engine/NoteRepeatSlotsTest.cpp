/*
 * Tests the fixed set of slots that repeat held pads at a musical interval. repeatOn claims a
 * slot, generate then turns the claimed slots into a list of trigger offsets for one block, and
 * each slot remembers where its next hit falls. A slot follows the transport's grid while it plays
 * and counts samples while it is stopped. Live notes and removed pads edit the list after it was
 * generated, sparing the hits already played.
 */
#include "engine/NoteRepeatSlots.h"

#include <gtest/gtest.h>

using Result = ovra::NoteRepeatSlots::RepeatOnResult;

TEST(NoteRepeatSlots, PlayingTransportWaitsForTheNextGridPoint)
{
    // The start is rounded up to a multiple of the interval: 2.6 / 0.5 = 5.2 becomes 6, so 3.0. A
    // position already on the grid is its own next point.
    const struct
    {
        double position;
        double interval;
        double expected;
    } cases[] = {
        {1.1, 0.25, 1.25}, {1.0, 0.25, 1.0}, {0.0, 1.0, 0.0}, {3.9999999999, 1.0, 4.0}, {2.6, 0.5, 3.0}};
    for (const auto& c : cases)
    {
        ovra::NoteRepeatSlots slots;
        ASSERT_EQ(slots.repeatOn(5, 0.8f, c.interval, true, c.position), Result::started);
        const auto& s = slots.slots()[0];
        EXPECT_EQ(s.pad, 5);
        EXPECT_TRUE(s.synced);
        EXPECT_FALSE(s.fresh);
        EXPECT_DOUBLE_EQ(s.nextGridPosition, c.expected) << c.position;
    }
}

TEST(NoteRepeatSlots, StoppedTransportStartsAtTheBlockStart)
{
    ovra::NoteRepeatSlots slots;
    ASSERT_EQ(slots.repeatOn(2, 0.5f, 0.25, false, 7.3), Result::started);
    const auto& s = slots.slots()[0];
    EXPECT_FALSE(s.synced);
    EXPECT_TRUE(s.fresh);
    // With the transport stopped the position 7.3 plays no part; the first hit is due at sample 0
    // of the next block.
    EXPECT_DOUBLE_EQ(s.nextSamplePosition, 0.0);
}

TEST(NoteRepeatSlots, SamePadReusesItsSlotAndANinthPadFindsNone)
{
    ovra::NoteRepeatSlots slots;
    for (int pad = 0; pad < 8; ++pad)
        ASSERT_EQ(slots.repeatOn(pad, 1.0f, 0.5, false, 0.0), Result::started);
    // All eight slots are taken here, yet pad 3 succeeds because it updates its own slot in place.
    EXPECT_EQ(slots.repeatOn(3, 0.2f, 1.0, false, 0.0), Result::started);
    EXPECT_FLOAT_EQ(slots.slots()[3].velocity, 0.2f);
    EXPECT_EQ(slots.repeatOn(8, 1.0f, 0.5, false, 0.0), Result::noFreeSlot);

    slots.repeatOff(4);
    EXPECT_EQ(slots.slots()[4].pad, -1);
    // A released slot is marked with pad -1 and can be claimed by another pad.
    EXPECT_EQ(slots.repeatOn(8, 1.0f, 0.5, false, 0.0), Result::started);
    EXPECT_EQ(slots.slots()[4].pad, 8);

    slots.clear();
    for (const auto& s : slots.slots())
        EXPECT_EQ(s.pad, -1);
}

TEST(NoteRepeatSlots, BadPadsAndIntervalsChangeNothing)
{
    ovra::NoteRepeatSlots slots;
    EXPECT_EQ(slots.repeatOn(32, 1.0f, 0.5, false, 0.0), Result::ignored);
    EXPECT_EQ(slots.repeatOn(-1, 1.0f, 0.5, false, 0.0), Result::ignored);
    EXPECT_EQ(slots.repeatOn(1, 1.0f, 0.0, false, 0.0), Result::ignored);
    EXPECT_EQ(slots.repeatOn(1, 1.0f, std::nan(""), false, 0.0), Result::ignored);
    for (const auto& s : slots.slots())
        EXPECT_EQ(s.pad, -1);
}

namespace
{
ovra::NoteRepeatSlots::Block block(bool playing, double position = 0.0, int samples = 1000)
{
    ovra::NoteRepeatSlots::Block b;
    b.numSamples = samples;
    b.rate = 48000.0;
    b.position = position;
    b.tempo = 120.0; // one quarter = 24000 samples
    b.playing = playing;
    return b;
}

// Only the first triggerCount() entries belong to the current block. The list order is kept.
std::vector<int> offsetsOf(const ovra::NoteRepeatSlots& slots, int pad)
{
    std::vector<int> offsets;
    for (int i = 0; i < slots.triggerCount(); ++i)
        if (slots.triggers()[i].pad == pad)
            offsets.push_back(slots.triggers()[i].sampleOffset);
    return offsets;
}

// Stands in for the check that a pad can sound.
const auto always = [](int) { return true; };
} // namespace

TEST(NoteRepeatSlots, PlayingSlotsFollowTheGridAndRealignAfterAJump)
{
    ovra::NoteRepeatSlots slots;
    slots.repeatOn(1, 1.0f, 0.01, true, 0.0); // 240 samples apart
    slots.generate(block(true, 0.0), always);
    EXPECT_EQ(offsetsOf(slots, 1), (std::vector<int>{0, 240, 480, 720, 960}));
    // The hit after 960 is due at 1200, which is 200 in a block that starts at 1000.
    slots.generate(block(true, 1000.0 / 24000.0), always);
    EXPECT_EQ(offsetsOf(slots, 1).front(), 200);
    // The transport jumped far ahead: the grid starts afresh at the new position.
    slots.generate(block(true, 10.0), always);
    EXPECT_EQ(offsetsOf(slots, 1).front(), 0);
}

TEST(NoteRepeatSlots, StoppedSlotsCarryTheirPhaseAndLeavingPlayRestartsOneStepLater)
{
    ovra::NoteRepeatSlots slots;
    slots.repeatOn(2, 1.0f, 0.01, false, 0.0); // fresh: first hit at sample 0
    slots.generate(block(false), always);
    EXPECT_EQ(offsetsOf(slots, 2), (std::vector<int>{0, 240, 480, 720, 960}));
    slots.generate(block(false), always);
    EXPECT_EQ(offsetsOf(slots, 2).front(), 200);

    // Carrying the phase over would give 200 here. A slot that was following the transport instead
    // waits one full interval from the start of the stopped block.
    ovra::NoteRepeatSlots synced;
    synced.repeatOn(2, 1.0f, 0.01, true, 0.0);
    synced.generate(block(true), always);
    synced.generate(block(false), always);
    EXPECT_EQ(offsetsOf(synced, 2).front(), 240) << "one step into the first stopped block";
}

TEST(NoteRepeatSlots, SlotsThatCannotSoundOrHaveNoIntervalAreFreed)
{
    ovra::NoteRepeatSlots slots;
    slots.repeatOn(3, 1.0f, 0.25, false, 0.0);
    slots.repeatOn(4, 1.0f, 0.25, false, 0.0);
    slots.generate(block(false), [](int pad) { return pad != 3; });
    EXPECT_EQ(slots.slots()[0].pad, -1);
    EXPECT_EQ(slots.slots()[1].pad, 4);
    // Written straight into the slot, as repeatOn ignores an interval of 0 and could not set this
    // up.
    slots.slots()[1].interval = 0.0;
    slots.generate(block(false), always);
    EXPECT_EQ(slots.slots()[1].pad, -1);
}

TEST(NoteRepeatSlots, AtMostSixtyFourHitsPerBlockInOffsetOrder)
{
    ovra::NoteRepeatSlots slots;
    // Intervals run from 2.4 to 19.2 samples, so pad 0 alone has over 1700 hits in 4096 samples
    // and the limit is surely reached. Offsets may be equal, since all pads start at sample 0.
    for (int pad = 0; pad < 8; ++pad)
        slots.repeatOn(pad, 1.0f, 0.0001 * (pad + 1), false, 0.0);
    slots.generate(block(false, 0.0, 4096), always);
    EXPECT_EQ(slots.triggerCount(), ovra::NoteRepeatSlots::maxTriggers);
    for (int i = 1; i < slots.triggerCount(); ++i)
        EXPECT_LE(slots.triggers()[i - 1].sampleOffset, slots.triggers()[i].sampleOffset);
}

TEST(NoteRepeatSlots, ALiveNoteTakesItsSlotAndReplacesItsPendingHits)
{
    ovra::NoteRepeatSlots slots;
    slots.repeatOn(5, 1.0f, 0.01, false, 0.0);
    slots.generate(block(false), always);
    // Two hits have played; the note of pad 5 restarts it from its own offset.
    ASSERT_TRUE(slots.takeLiveNote(5, 0.5f, 0.02, 500, block(false), 2));
    // The first two hits stay, while 480, 720 and 960 give way to hits from 500 on, 0.02 quarters
    // or 480 samples apart. The next one, at 1460, is 460 in the following block.
    EXPECT_EQ(offsetsOf(slots, 5), (std::vector<int>{0, 240, 500, 980}));
    EXPECT_FLOAT_EQ(slots.slots()[0].velocity, 0.5f);
    EXPECT_DOUBLE_EQ(slots.slots()[0].nextSamplePosition, 460.0) << "carried into the next block";

    // The 3 is the number of hits already played, so only the one at 980 is taken out.
    slots.removePad(5, 3);
    EXPECT_EQ(slots.slots()[0].pad, -1);
    EXPECT_EQ(offsetsOf(slots, 5), (std::vector<int>{0, 240, 500})) << "hits already played stay";

    for (int pad = 10; pad < 18; ++pad)
        slots.repeatOn(pad, 1.0f, 0.01, false, 0.0);
    EXPECT_FALSE(slots.takeLiveNote(20, 1.0f, 0.01, 0, block(false), 0)) << "all eight slots are taken";
}
