/*
 * Checks the writer and reader of the 37'120-byte sequence region by exact bytes, by round trips
 * and by the messages and notes for bad input. Address 0x6F00 stands for byte 0, so 0x7194 is byte
 * 660 and 0xFFFF the last byte. Segment bodies grow upwards from byte 660 and songs grow downwards
 * from the end. An empty canvas asks the writer for a fresh layout; a full one makes it keep the
 * stored pointers. The writer refuses bad records as a whole, while the reader skips bad slots one
 * by one and leaves a note.
 */
#include "disk/SequenceRegion.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

namespace ovra::disk
{
namespace
{
// Words in the region are stored low byte first.
uint16_t u16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// For regions that must serialize. Tests that expect a refusal call the writer directly and look
// at its message.
std::vector<uint8_t> write(const SequenceRegion& region)
{
    std::vector<uint8_t> bytes;
    const auto result = writeSequenceRegion(region, bytes);
    EXPECT_TRUE(result.ok) << result.message;
    return bytes;
}

// The default of 384 clicks is 0x0180, so a swapped byte order shows up in the golden bytes.
Sp12Segment segment(int index, std::vector<Sp12Event> events, int64_t totalClicks = 384)
{
    Sp12Segment s;
    s.index = index;
    s.beatsPerMeasure = 4;
    s.totalClicks = totalClicks;
    s.events = std::move(events);
    return s;
}

// Only the tempo byte of the header is set. The caller supplies the whole token stream, terminator
// included, so that broken streams can be built too.
Sp12Song song(int index, std::vector<uint8_t> tokens, uint8_t tempo = 90)
{
    Sp12Song s;
    s.index = index;
    s.header[0] = tempo;
    s.tokens = std::move(tokens);
    return s;
}

TEST(SequenceRegion, ReaderChecksTheSize)
{
    SequenceRegion region;
    // A marker value: it must survive the refused read and be replaced by the successful one.
    region.headerWord = 5;
    EXPECT_EQ(readSequenceRegion(std::vector<uint8_t>(37'119), region, nullptr).message,
              "Not a sequence region: expected 37120 bytes, got 37119");
    EXPECT_EQ(region.headerWord, 5u);

    juce::StringArray notes;
    // An all-zero region is valid. A pointer of 0 means an unused slot, so it yields neither a
    // record nor a note.
    ASSERT_TRUE(readSequenceRegion(std::vector<uint8_t>(37'120), region, &notes).ok);
    EXPECT_TRUE(region.segments.empty());
    EXPECT_TRUE(region.songs.empty());
    EXPECT_EQ(region.headerWord, 0u);
    EXPECT_TRUE(notes.isEmpty());
}

TEST(SequenceRegion, EmptyFreshRegionHoldsOnlyItsPointersAndMixes)
{
    SequenceRegion region;
    region.mixTable[0] = 0x7A;
    region.mixTable[255] = 0x03;
    const auto bytes = write(region);
    ASSERT_EQ(bytes.size(), 37'120u);
    // The first word is the address where the next segment body would go, and the second is where
    // the next song would start. With nothing stored they are 0x7194 and 0xFFFF.
    EXPECT_EQ(bytes[0], 0x94);
    EXPECT_EQ(bytes[1], 0x71);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[404], 0x7A);
    EXPECT_EQ(bytes[659], 0x03);
    // Skips the mix table at 404 to 659, which was filled on purpose. Everything else past the
    // first two words must be 0.
    size_t nonZero = 0;
    for (size_t i = 4; i < bytes.size(); ++i)
        nonZero += (i < 404 || i >= 660) && bytes[i] != 0 ? 1 : 0;
    EXPECT_EQ(nonZero, 0u);
}

TEST(SequenceRegion, SegmentBodyGolden)
{
    // The body reads: swing code 2 in the high half of the first byte, 4 beats, 384 clicks as 80
    // 01, a time token for click 0, the event, and 0x01 as the end. The event is sound 5 with bit
    // 7 set, as it is the last one on its click. Seven bytes move the free address from 0x7194 to
    // 0x719B.
    SequenceRegion region;
    auto s = segment(3, {{0, 5, false, std::nullopt}});
    s.swingCode = 2;
    region.segments.push_back(s);
    const auto bytes = write(region);
    EXPECT_EQ(u16(bytes, 4 + 2 * 3), 0x7194);
    const std::vector<uint8_t> body(bytes.begin() + 660, bytes.begin() + 667);
    EXPECT_EQ(body, (std::vector<uint8_t>{0x20, 0x04, 0x80, 0x01, 0x02, 0x85, 0x01}));
    EXPECT_EQ(u16(bytes, 0), 0x719B);
    test::writeFuzzSeed("ReadSequenceRegion", bytes.data(), bytes.size());
}

TEST(SequenceRegion, LongGapsUseFillersAndEventBitsMarkGroups)
{
    SequenceRegion region;
    // Click 100 is too far for one time token, so a filler comes first. The two events there share
    // one time token, and bit 7 on the second closes the group.
    region.segments.push_back(segment(0, {{100, 1, false, std::nullopt},
                                          {100, 2, true, uint8_t{0x13}},
                                          {250, 31, false, std::nullopt}}));
    const auto bytes = write(region);
    EXPECT_EQ(bytes[664], 0xFC); // filler advancing 63
    EXPECT_EQ(bytes[665], 0x92); // time token of click 100
    EXPECT_EQ(bytes[666], 0x01); // first event: no bit 7
    // Sound 2 with both option bits set, for the half step and for the detail byte that follows.
    EXPECT_EQ(bytes[667], 0x80 | 0x40 | 0x20 | 0x02);
    EXPECT_EQ(bytes[668], 0x13);

    SequenceRegion read;
    ASSERT_TRUE(readSequenceRegion(bytes, read, nullptr).ok);
    ASSERT_EQ(read.segments.size(), 1u);
    const auto& events = read.segments[0].events;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].click, 100);
    EXPECT_EQ(events[1].click, 100);
    EXPECT_TRUE(events[1].halfStepQuieter);
    EXPECT_EQ(events[1].detail, uint8_t{0x13});
    EXPECT_EQ(events[2].click, 250);
    EXPECT_EQ(events[2].sound, 31);
}

TEST(SequenceRegion, SongGoldenAndItsPointers)
{
    SequenceRegion region;
    region.songs.push_back(song(0, {0, 202}));
    const auto bytes = write(region);
    // Song pointers name the highest byte of a song. The tempo sits there, six more header bytes
    // lie below it, and the tokens run on downwards from 37'112. The two tokens end at 37'111, so
    // the next free address is 0x6F00 + 37'110 = 0xFFF6.
    EXPECT_EQ(u16(bytes, 204), 0xFFFF);
    EXPECT_EQ(bytes[37'119], 90);
    EXPECT_EQ(bytes[37'112], 0);
    EXPECT_EQ(bytes[37'111], 202);
    EXPECT_EQ(u16(bytes, 2), 0xFFF6);
}

TEST(SequenceRegion, WriterRefusesBadRecordsAndKeepsItsOutput)
{
    struct Case
    {
        std::function<void(SequenceRegion&)> change;
        const char* message;
    };
    // Each case breaks one rule in an otherwise empty region. Stored sizes set the ranges: swing
    // has 4 bits, a sound 5, the clicks 16. The 5'000'000'000 case shows that the count is checked
    // and printed at full 64-bit width.
    const std::vector<Case> cases{
        {[](auto& r) { r.segments.push_back(segment(100, {})); }, "Cannot serialize: segment index 100 out of range 0..99"},
        {[](auto& r) { r.segments = {segment(1, {}), segment(1, {})}; }, "Cannot serialize: duplicate segment slot 1"},
        {[](auto& r) { r.segments = {segment(1, {})}; r.segments[0].beatsPerMeasure = 256; },
         "Cannot serialize segment 1: beatsPerMeasure 256 out of range"},
        {[](auto& r) { r.segments = {segment(1, {}, 65'536)}; }, "Cannot serialize segment 1: totalClicks 65536 out of range"},
        {[](auto& r) { r.segments = {segment(1, {}, 5'000'000'000LL)}; },
         "Cannot serialize segment 1: totalClicks 5000000000 out of range"},
        {[](auto& r) { r.segments = {segment(1, {})}; r.segments[0].swingCode = 16; },
         "Cannot serialize segment 1: swing/quantize code out of range"},
        {[](auto& r) { r.segments = {segment(1, {{0, 32, false, std::nullopt}})}; },
         "Cannot serialize segment 1: event sound slot 32 out of range 0..31"},
        {[](auto& r) { r.segments = {segment(1, {{-1, 3, false, std::nullopt}})}; },
         "Cannot serialize segment 1: event click -1 out of range"},
        {[](auto& r) { r.songs = {song(100, {202})}; }, "Cannot serialize: song index 100 out of range 0..99"},
        {[](auto& r) { r.songs = {song(4, {202}), song(4, {202})}; }, "Cannot serialize: duplicate song slot 4"},
        {[](auto& r) { r.songs = {song(4, {})}; }, "Cannot serialize song 4: empty token stream"},
        {[](auto& r) { r.songs = {song(4, {0, 221})}; }, "Cannot serialize song 4: 2-byte opcode 221 is missing its operand"},
        {[](auto& r) { r.songs = {song(4, {202, 0})}; }, "Cannot serialize song 4: terminator 202 is not the last token"},
        {[](auto& r) { r.songs = {song(4, {0, 1})}; }, "Cannot serialize song 4: no terminator (201/202/221)"},
        {[](auto& r) { r.canvas.resize(100); },
         "Cannot serialize: preservation canvas has wrong size 100 (expected 37120 or empty)"},
    };
    for (const auto& c : cases)
    {
        SequenceRegion region;
        c.change(region);
        // Known content in the output shows that a refusal changes nothing in it.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_EQ(writeSequenceRegion(region, out).message, c.message);
        EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST(SequenceRegion, FreshLayoutReportsOverflow)
{
    SequenceRegion region;
    std::vector<Sp12Event> many;
    // Each event on a new click takes at least a time token and an event byte. 20'000 of them need
    // over 40'000 bytes, while the body area has 37'120 - 660 = 36'460.
    for (int i = 0; i < 20'000; ++i)
        many.push_back({i, 1, false, std::nullopt});
    region.segments.push_back(segment(0, many, 60'000));
    std::vector<uint8_t> out;
    EXPECT_EQ(writeSequenceRegion(region, out).message, "Cannot serialize: segment bodies overflow the region");

    SequenceRegion songs;
    // Either part fits alone, but not both: the segment takes at least 4 + 24'000 + 1 bytes, and
    // the song 7 + 13'001, which together exceed 36'460.
    songs.segments.push_back(segment(0, std::vector<Sp12Event>(many.begin(), many.begin() + 12'000), 60'000));
    songs.songs.push_back(song(0, std::vector<uint8_t>(13'000, 0)));
    songs.songs[0].tokens.push_back(202);
    EXPECT_EQ(writeSequenceRegion(songs, out).message,
              "Cannot serialize: song region collides with the segment area (overflow)");
}

TEST(SequenceRegion, ReaderSkipsBadPointersAndBodies)
{
    std::vector<uint8_t> bytes(37'120, 0);
    auto put = [&bytes](size_t at, int value) {
        bytes[at] = static_cast<uint8_t>(value & 0xFF);
        bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    // Segments 1 and 2 share a body; segment 5 points below the body area.
    const std::vector<uint8_t> body{0x00, 0x04, 0x60, 0x00, 0x02, 0x83, 0x01};
    std::copy(body.begin(), body.end(), bytes.begin() + 660);
    // A body's length is taken from where the next one starts, so of two slots with the same
    // pointer the first gets length 0 and the second all 7 bytes. The free address has to be set,
    // as it ends the last body.
    put(0, 0x7194 + 7);
    put(4 + 2 * 1, 0x7194);
    put(4 + 2 * 2, 0x7194);
    put(4 + 2 * 5, 0x7000);
    // 0x719A is byte 666. Seven header bytes use up 666 to 660, so the first token would already
    // lie below the body area.
    put(204 + 2 * 0, 0x719A);
    // Song 1 walks off the bottom without a terminator.
    put(204 + 2 * 1, 0x6F00 + 700);
    // Song 1 starts at byte 700, which puts its tokens at 693 and below. The loop fills only zeros
    // past the body, so segment 2 stays intact and the walk meets no 201, 202 or 221 on its way
    // down.
    for (size_t i = 660; i <= 693; ++i)
        bytes[i] = bytes[i] == 0 && i > 667 ? 3 : bytes[i];

    SequenceRegion region;
    juce::StringArray notes;
    ASSERT_TRUE(readSequenceRegion(bytes, region, &notes).ok);
    ASSERT_EQ(region.segments.size(), 1u);
    EXPECT_EQ(region.segments[0].index, 2);
    EXPECT_EQ(region.segments[0].events.size(), 1u);
    // Notes come in slot order, segments before songs.
    EXPECT_EQ(notes.joinIntoString("|"),
              "Skipped segment 1: derived body length 0 is invalid|"
              "Skipped segment 5: pointer 7000 out of range|"
              "Skipped song 0: runaway or undecodable token walk|"
              "Skipped song 1: runaway or undecodable token walk");
}

TEST(SequenceRegion, TooManyEventsOnOneClickAreWrittenButNotReadBack)
{
    SequenceRegion region;
    // The writer sets no limit on events per click but the reader stops at 256. This is why a
    // fresh region has to be read back before it counts as written.
    region.segments.push_back(segment(0, std::vector<Sp12Event>(257, {0, 1, false, std::nullopt})));
    const auto bytes = write(region);
    SequenceRegion read;
    juce::StringArray notes;
    ASSERT_TRUE(readSequenceRegion(bytes, read, &notes).ok);
    EXPECT_TRUE(read.segments.empty());
    EXPECT_EQ(notes.joinIntoString("|"), "Skipped segment 0: truncated or undecodable token stream");
    EXPECT_FALSE(sequenceRegionReadsBack(region, bytes, false));

    region.segments[0].events.resize(256);
    EXPECT_TRUE(sequenceRegionReadsBack(region, write(region), false));
}

TEST(SequenceRegion, ReaderTakesAtMost4095TimeTokensBeforeTheTerminator)
{
    std::vector<Sp12Event> events;
    // One event per click gives one time token per event, here exactly 4'095.
    for (int click = 0; click < 4'095; ++click)
        events.push_back({click, 1, false, std::nullopt});
    SequenceRegion region;
    region.segments.push_back(segment(0, events, 4'096));
    EXPECT_TRUE(sequenceRegionReadsBack(region, write(region), false));

    region.segments[0].events.push_back({4'095, 1, false, std::nullopt});
    const auto bytes = write(region);
    EXPECT_FALSE(sequenceRegionReadsBack(region, bytes, false));
    // The read as a whole still succeeds. The segment is merely absent, so a caller that checks
    // the result alone would miss the loss.
    SequenceRegion read;
    ASSERT_TRUE(readSequenceRegion(bytes, read, nullptr).ok);
    EXPECT_TRUE(read.segments.empty());
}

TEST(SequenceRegion, FreshRoundTripGivesBackTheRecords)
{
    SequenceRegion region;
    region.segments.push_back(segment(0, {{0, 1, false, std::nullopt}, {7, 2, false, uint8_t{0x2F}}}));
    region.segments.push_back(segment(4, {}, 96));
    region.segments.push_back(segment(9, {{1'000, 30, true, std::nullopt}}, 2'000));
    region.songs.push_back(song(0, {0, 4, 0, 230, 7, 202}, 120));
    // 221 ends a song like 202 does, but takes an operand, so the last byte of the stream is 1.
    region.songs.push_back(song(3, {9, 221, 1}, 40));
    region.mixTable[33] = 0x15;
    const auto bytes = write(region);

    SequenceRegion read;
    juce::StringArray notes;
    ASSERT_TRUE(readSequenceRegion(bytes, read, &notes).ok);
    EXPECT_TRUE(notes.isEmpty());
    ASSERT_EQ(read.segments.size(), 3u);
    ASSERT_EQ(read.songs.size(), 2u);
    EXPECT_EQ(read.segments[0].pointer, 0x7194);
    EXPECT_EQ(read.songs[1].tokens, region.songs[1].tokens);
    // The reader keeps the raw bytes as the canvas, which turns the next write into one that
    // preserves the layout.
    EXPECT_EQ(read.canvas, bytes);
    EXPECT_EQ(read.headerWord, static_cast<uint32_t>(u16(bytes, 0)) | (static_cast<uint32_t>(u16(bytes, 2)) << 16));
    EXPECT_TRUE(sequenceRegionReadsBack(region, bytes, false));
    test::writeFuzzSeed("ReadSequenceRegion", bytes.data(), bytes.size());

    // Written again over its own canvas, the region is unchanged.
    std::vector<uint8_t> again;
    ASSERT_TRUE(writeSequenceRegion(read, again).ok);
    EXPECT_EQ(again, bytes);
    EXPECT_TRUE(sequenceRegionReadsBack(read, again, true));
}

TEST(SequenceRegion, PreserveLayoutClearsDroppedSlotsAndRefusesOverlaps)
{
    SequenceRegion region;
    region.segments.push_back(segment(0, {{0, 1, false, std::nullopt}}));
    region.segments.push_back(segment(1, {{0, 2, false, std::nullopt}}));
    region.songs.push_back(song(0, {0, 1, 202}));
    SequenceRegion read;
    // Reading back fills the pointers and the canvas that the cases below rely on. The bodies lie
    // end to end, segment 0 at 0x7194 and segment 1 at 0x719B.
    ASSERT_TRUE(readSequenceRegion(write(region), read, nullptr).ok);

    auto withoutOne = read;
    withoutOne.segments.erase(withoutOne.segments.begin());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writeSequenceRegion(withoutOne, bytes).ok);
    // The dropped slot's pointer must be cleared, or the old body still on the canvas would come
    // back. Segment 1 stays where it was.
    EXPECT_EQ(u16(bytes, 4), 0);
    EXPECT_EQ(u16(bytes, 6), read.segments[1].pointer);

    auto overlapping = read;
    // The new event needs a time token and an event byte, so the body grows from 7 to 9 bytes and
    // runs into segment 1, which the layout does not allow to move.
    overlapping.segments[0].events.push_back({3, 4, false, std::nullopt});
    EXPECT_EQ(writeSequenceRegion(overlapping, bytes).message,
              "Cannot serialize: segment 1 overlaps segment 0 in the region");
    overlapping = read;
    // The song now starts at 0x71A3 and reaches down over 7 header bytes and 3 tokens to 0x719A,
    // the last byte of segment 0. It also covers segment 1, but the first clash found is the one
    // named.
    overlapping.songs[0].pointer = static_cast<uint16_t>(read.segments[1].pointer + 8);
    EXPECT_EQ(writeSequenceRegion(overlapping, bytes).message,
              "Cannot serialize: song 0 overlaps segment 0 in the region");
    overlapping = read;
    // 0x7000 is byte 256, inside the pointer tables and below the body area.
    overlapping.segments[0].pointer = 0x7000;
    EXPECT_EQ(writeSequenceRegion(overlapping, bytes).message,
              "Cannot serialize segment 0: body at 7000 overflows the region");
}
} // namespace
} // namespace ovra::disk
