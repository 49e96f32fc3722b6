/*
 * Pins the sound directory reader and writer to exact byte positions in an 824,546-byte payload.
 * Reading tests feed hand-set bytes to readSoundDirectory and inspect the Sp12Image and the notes
 * it fills. Writing tests go the other way, from sounds made by makeSound to raw bytes or an error
 * message. Several tests also read the result back, but a mistake made alike in both directions
 * shows up only in the literal offsets and bytes. In the messages slot 0 is D1 and slot 9 is C2.
 */
#include "disk/DiskTestSupport.h"
#include "disk/Sp12Image.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ovra::disk
{
namespace
{
using test::bytesOf;
using test::makeSound;
using test::u16At;

// Records are ten bytes each, so slot 9 begins at 37,474 + 90 = 37,564 and slot 31 ends at 37,794,
// where the table of first samples begins. The slot is not range checked.
constexpr size_t recordOf(int slot)
{
    return 37'474 + 10 * static_cast<size_t>(slot);
}

// A payload with one directory record written by hand into an all-zero image.
juce::MemoryBlock payloadWithRecord(int slot, int segment, int start, int length, int loopAddr = 0,
                                    int loopLength = 3)
{
    juce::MemoryBlock payload(sp12PayloadSize, true);
    uint8_t* r = bytesOf(payload) + recordOf(slot);
    // The low three bits hold the segment, the upper five the tune or decay value: 16 with segment
    // 2 gives 0x82. A segment above 7 would spill into that value.
    r[1] = static_cast<uint8_t>((16 << 3) | segment);
    r[2] = static_cast<uint8_t>(start & 0xFF);
    r[3] = static_cast<uint8_t>(start >> 8);
    // Lengths are stored negated in 16 bits, low byte first: 1,000 becomes 64,536, bytes 0x18 and
    // 0xFC.
    r[4] = static_cast<uint8_t>((65'536 - length) & 0xFF);
    r[5] = static_cast<uint8_t>(((65'536 - length) >> 8) & 0xFF);
    // The loop address counts from the start of the segment, not of the sound.
    r[6] = static_cast<uint8_t>(loopAddr & 0xFF);
    r[7] = static_cast<uint8_t>((loopAddr >> 8) & 0xFF);
    r[8] = static_cast<uint8_t>((65'536 - loopLength) & 0xFF);
    r[9] = static_cast<uint8_t>(((65'536 - loopLength) >> 8) & 0xFF);
    return payload;
}

TEST(Sp12Image, ReaderChecksTheSizeAndLeavesTheImageAlone)
{
    Sp12Image image;
    // A marker value: the size has to be checked before anything is stored in the image, so 7 must
    // survive the failure.
    image.carriedByte = 7;
    const auto result = readSoundDirectory(juce::MemoryBlock(sp12PayloadSize - 1, true), image, nullptr);
    EXPECT_EQ(result.message, "Not a .sp12 image: expected 824546 bytes, got 824545");
    EXPECT_EQ(image.carriedByte, 7);
}

TEST(Sp12Image, AllZeroPayloadHasNoSounds)
{
    Sp12Image image;
    juce::StringArray notes;
    ASSERT_TRUE(readSoundDirectory(juce::MemoryBlock(sp12PayloadSize, true), image, &notes).ok);
    EXPECT_TRUE(image.sounds.empty());
    EXPECT_TRUE(notes.isEmpty());
    // With the 16-byte header the three regions fill the payload exactly: 16 + 37,120 + 978 +
    // 786,432 = 824,546.
    EXPECT_EQ(image.sequenceRegion.size(), 37'120u);
    EXPECT_EQ(image.rawDirectory.size(), 978u);
    EXPECT_EQ(image.rawSampleMemory.size(), 786'432u);
}

TEST(Sp12Image, ReaderSkipsOverrunsAndDropsLoopsThatDoNotFit)
{
    Sp12Image image;
    juce::StringArray notes;
    // 65,000 + 1,000 passes the segment's 65,536 samples. The sound is lost, but the call succeeds
    // and reports it in the notes.
    ASSERT_TRUE(readSoundDirectory(payloadWithRecord(0, 0, 65'000, 1'000), image, &notes).ok);
    EXPECT_TRUE(image.sounds.empty());
    EXPECT_EQ(notes.joinIntoString("|"), "Skipped D1: sample region [65000+1000] overruns segment 0");

    notes.clear();
    // Loop address 160 less start 100 gives [60,70), past the 50 samples, so the loop goes and the
    // sound stays.
    ASSERT_TRUE(readSoundDirectory(payloadWithRecord(9, 1, 100, 50, 100 + 60, 10), image, &notes).ok);
    ASSERT_EQ(image.sounds.size(), 1u);
    EXPECT_FALSE(image.sounds[0].hasLoop);
    EXPECT_EQ(notes.joinIntoString("|"), "Dropped loop on C2: range [60,70) outside sample count 50");
    EXPECT_EQ(image.sounds[0].name, "SND9  ");
}

TEST(Sp12Image, OddStartReadsTheSecondSampleOfItsTriple)
{
    // Samples 4 and 5 share the three bytes at offset 6, so start 5 falls inside a triple.
    auto payload = payloadWithRecord(3, 2, 5, 5);
    uint8_t* segment = bytesOf(payload) + sp12SampleMemoryOffset + 2 * sp12SegmentBytes;
    const uint8_t triples[] = {0x11, 0x22, 0x43, 0x55, 0x66, 0x87, 0x99, 0xAA, 0xCB, 0xDD, 0xEE, 0xF1};
    std::memcpy(segment + 6, triples, sizeof(triples)); // samples 4..11
    Sp12Image image;
    ASSERT_TRUE(readSoundDirectory(payload, image, nullptr).ok);
    ASSERT_EQ(image.sounds.size(), 1u);
    // A triple holds the high eight bits of both samples, then their low nibbles with the second
    // sample's on top. 0x11 0x22 0x43 is 0x113 and 0x224; starting at the second gives 0x2240.
    // Five samples end at sample 9, so the last triple stays unread.
    const std::vector<uint16_t> expected{0x2240, 0x5570, 0x6680, 0x99B0, 0xAAC0};
    EXPECT_EQ(*image.sounds[0].samples, expected);
    EXPECT_EQ(image.sounds[0].segment, 2);
    EXPECT_EQ(image.sounds[0].startAddr, 5);
}

TEST(Sp12Image, NamesAreStoredWithBitSevenOnTheirFirstThreeLetters)
{
    Sp12Image image;
    auto kick = makeSound(5, 100, 0, 4);
    kick.name = "KICK";
    image.sounds.push_back(kick);
    const auto payload = test::writeImage(image);
    // K is 0x4B and becomes 0xCB with bit seven set; the fourth letter and the padding spaces keep
    // theirs clear.
    const uint8_t expected[] = {0xCB, 0xC9, 0xC3, 0x4B, 0x20, 0x20};
    EXPECT_EQ(std::memcmp(bytesOf(payload) + 37'140 + 6 * 5, expected, 6), 0);

    Sp12Image read;
    ASSERT_TRUE(readSoundDirectory(payload, read, nullptr).ok);
    ASSERT_EQ(read.sounds.size(), 1u);
    EXPECT_EQ(read.sounds[0].name, "KICK  ");

    auto blank = payload;
    // Plain spaces count as no name, so one is made from the slot number. Reading into the same
    // image again must also replace the earlier sound.
    std::memset(bytesOf(blank) + 37'140 + 30, 0x20, 6);
    ASSERT_TRUE(readSoundDirectory(blank, read, nullptr).ok);
    EXPECT_EQ(read.sounds[0].name, "SND5  ");
    test::writeFuzzSeed("ReadSoundDirectory", payload.getData(), payload.getSize());
}

TEST(Sp12Image, WriterFillsTheTemplateAndTheDirectoryTable)
{
    Sp12Image image;
    auto sound = makeSound(9, 1'001, 6, 4);
    sound.hasLoop = true;
    sound.loopStart = 100;
    sound.loopEnd = 1'001;
    sound.mixLevel = 3;
    sound.channel = 5;
    sound.tuneDecay = 18;
    image.sounds.push_back(sound);
    const auto payload = test::writeImage(image);
    const uint8_t* p = bytesOf(payload);

    // Nothing here sets carriedByte or globalDefaultDecay, so these two bytes are what an image
    // writes by default.
    EXPECT_EQ(p[37'472], 0xFF);
    EXPECT_EQ(p[37'473], 31);
    // Template in an unused slot: label of the slot's letter row, record of an empty sound.
    EXPECT_EQ(p[37'140], 'A');
    EXPECT_EQ(p[37'141], '1');
    EXPECT_EQ(p[37'142], 0xA0);
    EXPECT_EQ(p[recordOf(2)], 2);
    EXPECT_EQ(p[recordOf(2) + 1], 0x80);
    // 65,536 - 3: an unused slot is stored with length 3, which the writer itself refuses as an
    // empty sound.
    EXPECT_EQ(u16At(payload, recordOf(2) + 4), 0xFFFD);
    EXPECT_EQ(p[sp12SampleMemoryOffset], 0x80);
    EXPECT_EQ(p[sp12SampleMemoryOffset + 2], 0x00);

    // The written slot.
    EXPECT_EQ(p[recordOf(9)], (3 << 3) | 5);
    EXPECT_EQ(p[recordOf(9) + 1], (18 << 3) | 6);
    EXPECT_EQ(u16At(payload, recordOf(9) + 2), 4);
    EXPECT_EQ(u16At(payload, recordOf(9) + 4), 65'536 - 1'001);
    // Start 4 plus loop start 100; the loop length after it is 1,001 - 100 = 901, negated.
    EXPECT_EQ(u16At(payload, recordOf(9) + 6), 104);
    EXPECT_EQ(u16At(payload, recordOf(9) + 8), 65'536 - 901);
    EXPECT_EQ(u16At(payload, 37'332 + 4 * 9), 4);
    // The samples end at 4 + 1,001 = 1,005; this word lies five past that and the segment's end
    // word four further.
    EXPECT_EQ(u16At(payload, 37'334 + 4 * 9), 1'010);
    EXPECT_EQ(u16At(payload, 37'460 + 8), 1'014); // end word of segment 6
    EXPECT_EQ(u16At(payload, 37'460), 0);
    EXPECT_EQ(u16At(payload, 37'794 + 10 * 9), (*sound.samples)[0]);
    EXPECT_EQ(u16At(payload, 37'794 + 10 * 9 + 8), (*sound.samples)[4]);

    Sp12Image read;
    ASSERT_TRUE(readSoundDirectory(payload, read, nullptr).ok);
    ASSERT_EQ(read.sounds.size(), 1u);
    EXPECT_EQ(*read.sounds[0].samples, *sound.samples);
    EXPECT_TRUE(read.sounds[0].hasLoop);
    EXPECT_EQ(read.sounds[0].loopStart, 100);
    EXPECT_EQ(read.sounds[0].loopEnd, 1'001);
}

TEST(Sp12Image, SamplesPackTwoToThreeBytes)
{
    Sp12Image image;
    auto sound = makeSound(0, 4, 1, 0);
    // Words here end in a zero nibble because only the upper twelve bits are stored: 0x1230 and
    // 0xABC0 become 0x12, 0xAB, 0xC3.
    sound.samples = std::make_shared<Sp12SampleWords>(Sp12SampleWords{0x1230, 0xABC0, 0xFFF0, 0x0000});
    image.sounds.push_back(sound);
    const auto payload = test::writeImage(image);
    const uint8_t* segment = bytesOf(payload) + sp12SampleMemoryOffset + sp12SegmentBytes;
    EXPECT_EQ(segment[0], 0x12);
    EXPECT_EQ(segment[1], 0xAB);
    EXPECT_EQ(segment[2], 0xC3);
    EXPECT_EQ(segment[3], 0xFF);
    EXPECT_EQ(segment[4], 0x00);
    EXPECT_EQ(segment[5], 0x0F);
}

TEST(Sp12Image, SharedBuffersAreWrittenOnceAndReadBackShared)
{
    Sp12Image image;
    auto first = makeSound(1, 200, 0, 4);
    // The copy shares the sample pointer, so two slots use one buffer at one placement.
    auto second = first;
    second.slot = 2;
    image.sounds = {first, second};
    Sp12Image read;
    ASSERT_TRUE(readSoundDirectory(test::writeImage(image), read, nullptr).ok);
    ASSERT_EQ(read.sounds.size(), 2u);
    // The payload holds no pointers; sharing is rebuilt from two records with equal placement.
    EXPECT_EQ(read.sounds[0].samples.get(), read.sounds[1].samples.get());

    image.sounds[1].startAddr = 400;
    juce::MemoryBlock out;
    EXPECT_EQ(writeSoundDirectory(image, out).message,
              "Cannot serialize D3: shares a sample buffer with another sound at a different placement");
}

TEST(Sp12Image, WriterRefusesWhatTheMemoryCannotHold)
{
    struct Case
    {
        std::function<void(Sp12Image&)> change;
        const char* message;
    };
    const std::vector<Case> cases{
        {[](auto& i) { i.sounds[0].slot = 32; }, "Cannot serialize: slot 32 out of range 0..31"},
        {[](auto& i) { i.sounds.push_back(i.sounds[0]); }, "Cannot serialize: duplicate slot D1"},
        {[](auto& i) { i.sounds[0].samples = nullptr; },
         "Cannot serialize D1: 0 samples is an empty sound (<= 3); empty pads are not represented"},
        {[](auto& i) { i.sounds[0].segment.reset(); },
         "Cannot serialize D1: sound has no placement (segment/startAddr). Run KitBudget first."},
        {[](auto& i) { i.sounds[0] = makeSound(0, 65'526, 0, 0); },
         "Cannot serialize D1: 65526 samples exceeds segment capacity"},
        {[](auto& i) { i.sounds[0].segment = 8; }, "Cannot serialize D1: segment 8 out of range"},
        {[](auto& i) { i.sounds[0].startAddr = 65'500; },
         "Cannot serialize D1: sample region [65500+100] overruns segment 0"},
        {[](auto& i) { i.sequenceRegion.resize(5); },
         "Cannot serialize: sequence region must be empty or exactly 37120 bytes, got 5"},
    };
    for (const auto& c : cases)
    {
        Sp12Image image;
        image.sounds.push_back(makeSound(0, 100, 0, 4));
        c.change(image);
        // Filled beforehand to show that a refused image leaves the caller's block untouched.
        juce::MemoryBlock out("keep", 4);
        EXPECT_EQ(writeSoundDirectory(image, out).message, c.message);
        EXPECT_EQ(out.toString(), "keep");
    }

    Sp12Image largest;
    largest.sounds.push_back(makeSound(0, 65'525, 0, 0));
    juce::MemoryBlock out;
    EXPECT_TRUE(writeSoundDirectory(largest, out).ok);
}

TEST(Sp12Image, ReadingAndWritingBackKeepsThePayloadButTheRewrittenWords)
{
    // Start from a written image with three sounds and a loop, then garble what the writer
    // recomputes: the start words, the loop bytes of a loop-less sound and the end words.
    Sp12Image image;
    image.sounds.push_back(makeSound(0, 300, 0, 4, 3));
    image.sounds.push_back(makeSound(12, 1'000, 1, 4, 9));
    image.sounds.push_back(makeSound(31, 77, 7, 1'001, 5));
    image.sounds[1].hasLoop = true;
    image.sounds[1].loopStart = 10;
    image.sounds[1].loopEnd = 1'000;
    image.header[3] = 0x42;
    image.carriedByte = 0x11;
    image.globalDefaultDecay = 20;
    auto payload = test::writeImage(image);
    // Low byte of slot 0's start word. The record still says 4 and the reader goes by that, so the
    // writer can restore it.
    bytesOf(payload)[37'332] = 0x77;
    bytesOf(payload)[recordOf(31) + 6] = 0x12; // loop address of a sound without a loop
    bytesOf(payload)[37'460 + 4] = 0x99;

    Sp12Image read;
    ASSERT_TRUE(readSoundDirectory(payload, read, nullptr).ok);
    juce::MemoryBlock again;
    ASSERT_TRUE(writeSoundDirectory(read, again).ok);
    ASSERT_EQ(again.getSize(), payload.getSize());
    std::vector<size_t> differences;
    for (size_t i = 0; i < payload.getSize(); ++i)
        if (bytesOf(payload)[i] != bytesOf(again)[i])
            differences.push_back(i);
    // The list is ascending because the scan is. A further entry would mean that the reader
    // dropped something the writer cannot rebuild.
    EXPECT_EQ(differences, (std::vector<size_t>{37'332, 37'464, recordOf(31) + 6}));
    EXPECT_EQ(bytesOf(again)[3], 0x42);
    EXPECT_EQ(bytesOf(again)[37'472], 0x11);
    EXPECT_EQ(bytesOf(again)[37'473], 20);
}
} // namespace
} // namespace ovra::disk
