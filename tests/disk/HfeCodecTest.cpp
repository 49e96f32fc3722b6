/*
 * Checks the HFE encoder and decoder against each other and against fixed header bytes, sizes and
 * messages. The central tests encode a payload, in some cases alter the raw side streams through
 * the shared disk helpers, and decode the result. One ratio ties the offsets together: a side
 * record has 3'968 bytes and each becomes 4 stream bytes, so record byte n starts at stream byte 4
 * * n. Sides run from 0 to 159, two per track. Messages are compared word for word, so a reworded
 * text in the codec fails here.
 */
#include "disk/DiskTestSupport.h"
#include "disk/HfeCodec.h"
#include "disk/Sp12Image.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ovra::disk
{
namespace
{
using test::bytesOf;
using test::u16At;

// Uses EXPECT because a fatal ASSERT needs a function returning void. After a failed encode the
// caller therefore goes on with whatever the image holds.
juce::MemoryBlock encode(const juce::MemoryBlock& payload)
{
    juce::MemoryBlock image;
    const auto result = encodeHfe(payload, image);
    EXPECT_TRUE(result.ok) << result.message;
    return image;
}

// What a disk carries of a payload: everything but the header, the end words of segments 2-5
// and the sample memory of segments 2-5.
juce::MemoryBlock diskCarried(juce::MemoryBlock payload)
{
    // The payload came in by value, so clearing these ranges leaves the caller's block as it was
    // and both can still be compared.
    std::memset(bytesOf(payload), 0, sp12HeaderSize);
    std::memset(bytesOf(payload) + 37'136, 0, 4);
    std::memset(bytesOf(payload) + 37'460, 0, 4);
    std::memset(bytesOf(payload) + sp12SampleMemoryOffset + 2 * sp12SegmentBytes, 0, 4 * sp12SegmentBytes);
    return payload;
}

// 0xBB3D is the published check value of CRC-16/ARC for the nine digits. It pins polynomial, bit
// order and start value at once.
TEST(HfeCodec, CrcIsCrc16Arc)
{
    const char* check = "123456789";
    EXPECT_EQ(crc16Arc(reinterpret_cast<const uint8_t*>(check), 9), 0xBB3D);
}

TEST(HfeCodec, EncodedImageHasTheContainerLayout)
{
    // 1'024 bytes of header and track table plus 80 track blocks of 31'744 bytes make 2'540'544.
    const auto image = encode(juce::MemoryBlock(sp12PayloadSize, true));
    ASSERT_EQ(image.getSize(), 2'540'544u);
    EXPECT_EQ(std::memcmp(bytesOf(image), "HXCPICFE", 8), 0);
    EXPECT_EQ(bytesOf(image)[8], 0);
    EXPECT_EQ(bytesOf(image)[9], 80);
    EXPECT_EQ(bytesOf(image)[10], 2);
    EXPECT_EQ(bytesOf(image)[11], 3);
    EXPECT_EQ(u16At(image, 12), 312);
    EXPECT_EQ(u16At(image, 14), 0);
    EXPECT_EQ(bytesOf(image)[16], 11);
    EXPECT_EQ(bytesOf(image)[17], 1);
    EXPECT_EQ(u16At(image, 18), 1);
    EXPECT_EQ(bytesOf(image)[20], 0xFF);
    EXPECT_EQ(bytesOf(image)[511], 0xFF);
    // A table entry is four bytes: the offset in 512-byte blocks, then the length in bytes. Track
    // 1 starts at block 64, byte 32'768, which is 31'744 after track 0. Track 79 starts at block
    // 4'900 and its 62 blocks end at 4'962 * 512, the image size.
    for (int t = 0; t < 80; ++t)
    {
        EXPECT_EQ(u16At(image, 512 + 4 * static_cast<size_t>(t)), 2 + 62 * t);
        EXPECT_EQ(u16At(image, 514 + 4 * static_cast<size_t>(t)), 31'250);
    }
    // 80 entries of 4 bytes from 512 end at 832. The rest of the table's two blocks is filler up
    // to the first track at 1'024.
    EXPECT_EQ(bytesOf(image)[832], 0xFF);
    EXPECT_EQ(bytesOf(image)[1023], 0xFF);

    // Side 0 begins with the FM cells of 0xFF: 0xAA per stream byte; its record puts the first
    // sync at byte 24, i.e. stream byte 96.
    const auto stream = test::sideStream(image, 0);
    EXPECT_EQ(stream[0], 0xAA);
    EXPECT_EQ(stream[80], 0x22); // byte 20 is 0x00
    EXPECT_TRUE(hasStandardHfeLayout(image));
}

TEST(HfeCodec, DecodingGivesBackWhatTheDiskCarries)
{
    // Random content keeps ones and zeros mixed, which the clock search depends on; a side of
    // nearly all ones is refused in a later test.
    const auto payload = test::randomPayload(7);
    const auto image = encode(payload);
    juce::MemoryBlock decoded;
    juce::StringArray notes;
    const auto result = decodeHfe(image, decoded, &notes);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(notes.isEmpty()) << notes.joinIntoString("|");
    EXPECT_TRUE(decoded == diskCarried(payload));
    test::writeFuzzSeed("DecodeHfe", image.getData(), image.getSize());
}

TEST(HfeCodec, StreamsShiftedByOneToThreeBitsStillDecode)
{
    const auto payload = test::randomPayload(11);
    // One data bit takes four stream bits, so shifts of 1 to 3 cover each phase other than the
    // encoder's own.
    for (int shift = 1; shift <= 3; ++shift)
    {
        auto image = encode(payload);
        for (int side = 0; side < 160; ++side)
        {
            auto stream = test::sideStream(image, side);
            std::vector<uint8_t> shifted(stream.size(), 0);
            // Stream bits run from the lowest bit of a byte upwards. The first bits of the shifted
            // stream stay 0 and the last ones are dropped, which the loop bound ensures so that no
            // write passes the end.
            for (size_t bit = 0; bit + static_cast<size_t>(shift) < stream.size() * 8; ++bit)
            {
                const size_t to = bit + static_cast<size_t>(shift);
                if (((stream[bit / 8] >> (bit % 8)) & 1) != 0)
                    shifted[to / 8] = static_cast<uint8_t>(shifted[to / 8] | (1 << (to % 8)));
            }
            test::putSideStream(image, side, shifted);
        }
        juce::MemoryBlock decoded;
        const auto result = decodeHfe(image, decoded, nullptr);
        ASSERT_TRUE(result.ok) << "shift " << shift << ": " << result.message;
        EXPECT_TRUE(decoded == diskCarried(payload)) << "shift " << shift;
    }
}

TEST(HfeCodec, SideOfNearlyAllOnesIsRefusedAsAmbiguous)
{
    juce::MemoryBlock payload(sp12PayloadSize, true);
    // With all data bits set, the data cells look just like clock cells, so two alignments score
    // almost the same and the margin between them falls below 0.15. Side 12 is the first one that
    // carries payload, hence offset 16, right behind the header.
    std::memset(bytesOf(payload) + 16, 0xFF, 3'584); // side 12 entirely 0xFF
    juce::MemoryBlock decoded;
    const auto result = decodeHfe(encode(payload), decoded, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith("Side 12: Ambiguous FM clock alignment (margin ")) << result.message;
    EXPECT_TRUE(result.message.endsWith(" < 0.15)"));
    EXPECT_EQ(decoded.getSize(), 0u);
}

TEST(HfeCodec, BadDataCrcOnOneSideDecodesWithANote)
{
    const auto payload = test::randomPayload(3);
    auto image = encode(payload);
    auto stream = test::sideStream(image, 30);
    // In a group of four stream bits the clock is bit 1 and the data is bit 3: 0xFF gives 0xAA and
    // 0x00 gives 0x22. Toggling 0x08 thus changes one data bit and leaves the clock alone, so
    // alignment and sync still succeed.
    stream[4 * 100] ^= 0x08; // flip the data bit of the first cell of record byte 100
    test::putSideStream(image, 30, stream);

    juce::MemoryBlock decoded;
    juce::StringArray notes;
    ASSERT_TRUE(decodeHfe(image, decoded, &notes).ok);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0], "HFE data CRC mismatch or missing on 1 side(s) - imported anyway (data CRC is "
                        "diagnostic-only, id CRC is enforced)");
}

TEST(HfeCodec, IdMarkTooFarBeforeTheDataIsMissing)
{
    // A side whose data sync lies 320 bits behind the id mark: the id is not taken.
    auto record = [](bool goodCrc) {
        // Builds the record by hand, since the encoder places the marks closer together. Gaps are
        // 0xFF, and four zero bytes come before each FA 96 mark.
        std::vector<uint8_t> r(3'968, 0xFF);
        std::fill(r.begin() + 20, r.begin() + 24, uint8_t{0});
        r[24] = 0xFA;
        r[25] = 0x96;
        r[26] = 12;
        const uint8_t id = 12;
        // The id CRC covers just the one id byte and is stored low byte first, like the data CRC
        // further down.
        const uint16_t idCrc = crc16Arc(&id, 1);
        r[27] = static_cast<uint8_t>(idCrc & 0xFF);
        r[28] = static_cast<uint8_t>(idCrc >> 8);
        r[29] = 0;
        // The second mark starts at byte 64 and the first at byte 24: 40 bytes, or 320 bits,
        // apart.
        std::fill(r.begin() + 60, r.begin() + 64, uint8_t{0});
        r[64] = 0xFA;
        r[65] = 0x96;
        std::fill(r.begin() + 66, r.begin() + 66 + 3'584, uint8_t{0x11});
        const uint16_t crc = crc16Arc(r.data() + 66, 3'584);
        // Toggling one bit of the stored CRC makes it wrong whatever the right value is.
        r[66 + 3'584] = static_cast<uint8_t>(crc & 0xFF) ^ (goodCrc ? 0 : 1);
        r[66 + 3'585] = static_cast<uint8_t>(crc >> 8);
        return r;
    };

    for (const bool goodCrc : {true, false})
    {
        auto image = encode(juce::MemoryBlock(sp12PayloadSize, true));
        test::putSideStream(image, 12, test::fmEncode(record(goodCrc)));
        juce::MemoryBlock decoded;
        juce::StringArray notes;
        const auto result = decodeHfe(image, decoded, &notes);
        if (goodCrc)
        {
            // A good data CRC is enough to accept the side without its id. If both are lacking,
            // nothing confirms where the payload starts and the decode must fail.
            ASSERT_TRUE(result.ok) << result.message;
            EXPECT_EQ(notes.joinIntoString("|"), "HFE id mark not found on 1 side(s) - id CRC not verified");
            EXPECT_EQ(bytesOf(decoded)[16], 0x11);
        }
        else
        {
            EXPECT_EQ(result.message,
                      "Side 12: cannot confirm payload framing (id mark not found and data CRC failed)");
        }
    }
}

TEST(HfeCodec, DamagedContainersAreRefusedWithTheirMessage)
{
    const auto good = encode(juce::MemoryBlock(sp12PayloadSize, true));
    // One way to spoil a good image. The damage function edits the copy in place, and the first
    // field only names the case in failure output.
    struct Case
    {
        const char* what;
        std::function<void(juce::MemoryBlock&)> damage;
        const char* message;
    };
    // Each entry must trip its own check and no earlier one, as the exact message is compared. For
    // the two offsets past the end, the bytes 0xFF and 0x13 make block 5'119, while the image has
    // only 4'962 blocks.
    const std::vector<Case> cases{
        {"signature", [](auto& b) { bytesOf(b)[7] = 'F'; }, "Not an HFE image: missing HXCPICFE signature"},
        {"encoding", [](auto& b) { bytesOf(b)[11] = 2; },
         "Unsupported HFE encoding 2 (only EMU_FM / 3 is decoded, no MFM path)"},
        {"mode", [](auto& b) { bytesOf(b)[16] = 7; }, "Unsupported HFE interface mode 7 (expected EMU_SHUGART / 11)"},
        {"67 tracks", [](auto& b) { bytesOf(b)[9] = 67; },
         "Not an SP-1200 HFE: only 67 tracks (need 68 of an 80-track image)"},
        {"one side", [](auto& b) { bytesOf(b)[10] = 1; },
         "Not an SP-1200 HFE: number_of_side is 1 (SP-1200 disks are 2-sided)"},
        {"table offset 0", [](auto& b) { bytesOf(b)[18] = 0; },
         "Corrupt HFE header: track_list_offset points into the header"},
        {"track length 1", [](auto& b) { bytesOf(b)[514] = 1; bytesOf(b)[515] = 0; }, "Corrupt HFE LUT: track 0 length 1"},
        {"track past the end", [](auto& b) { bytesOf(b)[512 + 4 * 79] = 0xFF; bytesOf(b)[513 + 4 * 79] = 0x13; },
         "Truncated HFE: track 79 data overruns the file"},
        {"table past the end", [](auto& b) { bytesOf(b)[18] = 0xFF; bytesOf(b)[19] = 0x13; },
         "Truncated HFE: the track LUT overruns the file"},
        {"sync erased", [](auto& b) {
             // 0x22 is the stream form of zero bits with their clocks. The clock search still
             // succeeds, so the failure comes from the missing marks, both of which lie within the
             // first 90 record bytes.
             auto stream = test::sideStream(b, 40);
             std::fill(stream.begin(), stream.begin() + 4 * 90, uint8_t{0x22});
             test::putSideStream(b, 40, stream);
         },
         "Side 40: no sync mark found (erased/unreadable)"},
        {"id CRC", [](auto& b) {
             auto stream = test::sideStream(b, 50);
             // Record byte 27 is the low byte of the id CRC. Unlike a bad data CRC, which only
             // adds a note, this refuses the image.
             stream[4 * 27] ^= 0x08;
             test::putSideStream(b, 50, stream);
         },
         "Side 50: id CRC mismatch (corrupt image)"},
        {"no clock", [](auto& b) {
             auto stream = test::sideStream(b, 13);
             // With no ones in the stream each alignment scores 0, far under the 0.90 needed.
             std::fill(stream.begin(), stream.end(), uint8_t{0});
             test::putSideStream(b, 13, stream);
         },
         "Side 13: No plausible FM clock alignment (best clock-ones 0.0000 < 0.90)"},
    };
    for (const auto& c : cases)
    {
        auto image = good;
        c.damage(image);
        // The output starts with known content to prove that a refused image leaves it alone.
        juce::MemoryBlock decoded("untouched", 9);
        const auto result = decodeHfe(image, decoded, nullptr);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
        EXPECT_EQ(decoded.toString(), "untouched") << c.what;
    }

    juce::MemoryBlock shortImage(good.getData(), good.getSize() - 1);
    juce::MemoryBlock decoded;
    EXPECT_EQ(decodeHfe(shortImage, decoded, nullptr).message,
              "Not an HFE image: expected 2540544 bytes, got 2540543");
    HfeHeaderInfo info;
    // One byte short of the 512-byte header, so the length has to be checked before the fields are
    // read.
    EXPECT_EQ(readHfeHeader(bytesOf(good), 511, info).message,
              "Not an HFE image: file shorter than the 512-byte header");
}

TEST(HfeCodec, EncoderRefusesAWrongSizedPayload)
{
    juce::MemoryBlock image("keep", 4);
    const auto result = encodeHfe(juce::MemoryBlock(100, true), image);
    EXPECT_EQ(result.message, "Not an SP-1200 .sp12 payload: expected 824546 bytes, got 100");
    EXPECT_EQ(image.toString(), "keep");
}

TEST(HfeCodec, StandardLayoutLooksOnlyAtTheOsBandTracks)
{
    auto image = encode(juce::MemoryBlock(sp12PayloadSize, true));
    auto moved = image;
    // Only the low byte of the offset changes: track 30 starts at block 1'862, or 0x746, and now
    // claims 0x755.
    bytesOf(moved)[512 + 4 * 30] = 0x55; // track 30: not compared
    EXPECT_TRUE(hasStandardHfeLayout(moved));
    bytesOf(moved)[512 + 4 * 70] = 0x55; // track 70: part of the band
    EXPECT_FALSE(hasStandardHfeLayout(moved));
    EXPECT_FALSE(hasStandardHfeLayout(juce::MemoryBlock(100, true)));
}
} // namespace
} // namespace ovra::disk
