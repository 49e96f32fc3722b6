/*
 * Builds one valid disk, then feeds damaged copies of its parts to the matching readers. The first
 * test picks a target by round number: sequence region, one FM side, sound directory, whole import
 * or container, or an edit tag string. Each round works on a fresh copy, so damage does not add
 * up, and a single seeded generator drives all of it. The second test makes one precise change to
 * an image file and checks that the failed import leaves the caller's bundle as it was.
 */
#include "disk/DiskImageBuilders.h"
#include "disk/DiskProjects.h"
#include "disk/HfeCodec.h"
#include "disk/Sp12Import.h"
#include "model/EditTags.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

// Random damage to images made by our own writers: every reader must come back with a result,
// never crash, hang or touch what it was not given. Run under the sanitizer build too.
namespace ovra::disk
{
namespace
{
using test::bytesOf;

// Flips, sets or shifts a few bytes inside [from, to).
void damage(uint8_t* bytes, size_t from, size_t to, juce::Random& random)
{
    // One to six edits. They may hit the same byte, or write the value it already had, so a round
    // can end with no change at all.
    const int edits = 1 + random.nextInt(6);
    for (int e = 0; e < edits; ++e)
    {
        // The mask keeps the random number non-negative before the cast and the remainder. The
        // range must not be empty, because its length is the divisor: 37'136 to 38'114 gives
        // offsets 0 to 977.
        const size_t at = from + static_cast<size_t>(random.nextInt64() & 0x7FFFFFFF) % (to - from);
        switch (random.nextInt(4))
        {
            case 0: bytes[at] ^= static_cast<uint8_t>(1 << random.nextInt(8)); break;
            case 1: bytes[at] = static_cast<uint8_t>(random.nextInt(256)); break;
            case 2: bytes[at] = 0xFF; break;
            default: bytes[at] = 0x00; break;
        }
    }
}

// A small project that fills every part the readers decode: four pads of 300, 317, 453 and 810
// frames, a loop point, a segment with 12 events on pads 0 and 1 at ticks 0 to 2200, a song and a
// mix.
project::ProjectBundle sampleDisk()
{
    auto bundle = test::emptyBundle();
    for (int pad : {0, 1, 9, 30})
        test::addPadAudio(bundle, pad, test::tone(300 + pad * 17));
    test::padOf(bundle.state, 1).setProperty(ids::loopPoint, 0.5, nullptr);
    auto segment = test::addSegment(bundle.state, 0);
    auto events = segment.getChildWithName(ids::events);
    for (int i = 0; i < 12; ++i)
        test::addEvent(events, i % 2, 40 * i * 5, 0.3 + 0.05 * i);
    test::addSong(bundle.state, 0, {{0, 2}});
    test::addMix(bundle.state, {{0, 0.5, 2}});
    return bundle;
}

TEST(DamagedImage, TenThousandMutationsNeverCrash)
{
    juce::MemoryBlock payload;
    ASSERT_TRUE(buildSp12Payload(sampleDisk(), payload, nullptr, nullptr, false).ok);
    juce::MemoryBlock image;
    ASSERT_TRUE(encodeHfe(payload, image).ok);
    // The sequence region starts after 16 bytes and runs for 37'120, so it ends at 37'136, where
    // the directory damage below begins.
    const std::vector<uint8_t> region(bytesOf(payload) + 16, bytesOf(payload) + 16 + 37'120);
    const auto side = test::sideStream(image, 24);
    const HfeTrackEntry sideEntry{0, 31'250};

    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    juce::Random random(20'261'216);
    int readerRefusals = 0;
    for (int round = 0; round < 10'000; ++round)
    {
        // Of each ten rounds, four damage the sequence region, three an FM side and two the
        // directory. The tenth is a whole import once in a hundred rounds and an edit tag string
        // otherwise.
        const int kind = round % 10;
        if (kind < 4)
        {
            // Sequence region: pointers, tables and bodies.
            auto bytes = region;
            // Kind 0 aims all its edits at the first 660 bytes, which edits spread over the whole
            // region would seldom hit.
            damage(bytes.data(), 0, kind == 0 ? 660 : bytes.size(), random);
            SequenceRegion decoded;
            juce::StringArray notes;
            // Damage must not make this reader fail. Writing the result back may be refused, but a
            // successful write has to give a region of full size.
            ASSERT_TRUE(readSequenceRegion(bytes, decoded, &notes).ok);
            std::vector<uint8_t> written;
            const auto rewritten = writeSequenceRegion(decoded, written);
            ASSERT_TRUE(!rewritten.ok || written.size() == 37'120u);
        }
        else if (kind < 7)
        {
            // One FM side: clock, sync, id and data damage.
            std::vector<uint8_t> track(31'744, 0);
            // Puts the side's 256-byte pieces in the first half of each 512-byte block, as side 24
            // is the even one. The other halves stay zero.
            for (size_t k = 0; k < 62; ++k)
                std::memcpy(track.data() + 512 * k, side.data() + 256 * k, 256);
            damage(track.data(), 0, kind == 4 ? 512 : track.size(), random);
            uint8_t out[3'584];
            int badCrc = 0;
            int missingId = 0;
            const auto result = decodeFmSide(track.data(), track.size(), sideEntry, 24, out, badCrc, missingId);
            // A refusal is a valid outcome here, so it is counted rather than asserted.
            readerRefusals += result.ok ? 0 : 1;
        }
        else if (kind < 9)
        {
            // The directory of a payload.
            auto damaged = payload;
            damage(bytesOf(damaged), 37'136, 38'114, random);
            Sp12Image decoded;
            juce::StringArray notes;
            ASSERT_TRUE(readSoundDirectory(damaged, decoded, &notes).ok);
            // Only rounds 7, 57, 107 and so on also write the directory back.
            if (round % 50 == 7)
            {
                juce::MemoryBlock written;
                const auto rewritten = writeSoundDirectory(decoded, written);
                ASSERT_TRUE(!rewritten.ok || written.getSize() == sp12PayloadSize);
            }
        }
        else if (round % 100 == 9)
        {
            // Whole imports: directory and region damage together, and container damage.
            auto damaged = payload;
            damage(bytesOf(damaged), 0, 38'114, random);
            project::ProjectBundle bundle;
            bundle.name = "untouched";
            juce::StringArray notes;
            ASSERT_TRUE(importSp12Image(damaged, bundle, &notes, 1).ok);
            auto container = image;
            damage(bytesOf(container), 0, 1'024, random);
            juce::MemoryBlock decoded;
            const auto result = decodeHfe(container, decoded, &notes);
            // A decoder that fails must not hand out a partly filled payload.
            ASSERT_TRUE(result.ok || decoded.isEmpty());
        }
        else
        {
            juce::String id = "stock:Kick1.wav#trunc:1-2#ts:1000-v-c25-m#chop3:0-9#rs2";
            // Replaces one character of a valid tag string with a random code from 0 to 127, which
            // may break a tag, a number or a separator.
            const int at = random.nextInt(id.length());
            id = id.substring(0, at) + juce::String::charToString(static_cast<juce::juce_wchar>(random.nextInt(128)))
                 + id.substring(at + 1);
            const auto tags = parseEditTags(id);
            // The text may be split differently after the damage, so only emptiness is compared:
            // parsing and writing must not lose a non-empty id.
            ASSERT_EQ(withEditTags(tags.baseName, tags.steps).length() > 0, id.length() > 0);
        }
    }
    // Shows that the FM damage really reaches the decoder's checks. Without a single refusal those
    // rounds would prove little.
    EXPECT_GT(readerRefusals, 0);
}

TEST(DamagedImage, FailedImportLeavesTheBundleAlone)
{
    juce::MemoryBlock payload;
    ASSERT_TRUE(buildSp12Payload(sampleDisk(), payload, nullptr, nullptr, false).ok);
    juce::MemoryBlock image;
    ASSERT_TRUE(encodeHfe(payload, image).ok);
    auto stream = test::sideStream(image, 60);
    // Four stream bytes carry one record byte, so this is record byte 27. Bit 0x08 is a data bit
    // of its first cell, so the value changes while the clock bits stay valid.
    stream[4 * 27] ^= 0x08; // id CRC
    test::putSideStream(image, 60, stream);

    test::TempFolder folder;
    const auto file = folder.file("bad.hfe");
    ASSERT_TRUE(file.replaceWithData(image.getData(), image.getSize()));
    project::ProjectBundle bundle;
    bundle.name = "untouched";
    bundle.state = test::emptyProjectState();
    juce::StringArray notes;
    // The message has to name the damaged side, and the name and both stored originals must keep
    // their earlier state.
    EXPECT_EQ(importHfeDisk(file, bundle, &notes).message, "Side 60: id CRC mismatch (corrupt image)");
    EXPECT_EQ(bundle.name, "untouched");
    EXPECT_TRUE(bundle.hfeOriginal.isEmpty());
    EXPECT_TRUE(bundle.sp12Original.isEmpty());
}
} // namespace
} // namespace ovra::disk
