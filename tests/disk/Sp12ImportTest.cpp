/*
 * Runs the disk import end to end, from payload or file to ProjectBundle. Sounds or a sequence
 * region go through test::diskPayload, and encodeHfe where a floppy image is wanted; the tests
 * then compare the bundle's pads, state tree, kept originals and notes with worked-out values.
 * Failure cases start from a bundle named Mine, which has to come through unchanged. Banks run
 * opposite ways on the two sides: slot 0 (D1) becomes pad 24, slot 24 (A1) becomes pad 0 and slot
 * 9 (C2) pad 17.
 */
#include "disk/DiskProjects.h"
#include "disk/HfeCodec.h"
#include "disk/Sp12Import.h"
#include "support/FuzzSeeds.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace ovra::disk
{
namespace
{
using test::bytesOf;

// Spaces the sounds 200 addresses apart per slot in segment 0, so sounds of the default 100
// samples in different slots do not overlap: slot 24 covers 4,804 to 4,903.
Sp12Sound namedSound(int slot, const char* name, int count = 100)
{
    auto sound = test::makeSound(slot, count, 0, 4 + 200 * slot);
    sound.name = name;
    return sound;
}

// A bundle with a recognisable name, for checking that a failed import leaves its target alone.
project::ProjectBundle sentinelBundle()
{
    project::ProjectBundle bundle;
    bundle.name = "Mine";
    return bundle;
}

TEST(Sp12Import, FilesAreRecognisedBySizeAndSignature)
{
    test::TempFolder folder;
    const auto payload = test::diskPayload({});
    const auto sp12 = folder.file("disk.sp12");
    ASSERT_TRUE(sp12.replaceWithData(payload.getData(), payload.getSize()));
    EXPECT_TRUE(isSp12PayloadFile(sp12));
    EXPECT_FALSE(isHfeImageFile(sp12));

    const auto shortFile = folder.file("short.sp12");
    ASSERT_TRUE(shortFile.replaceWithData(payload.getData(), payload.getSize() - 1));
    EXPECT_FALSE(isSp12PayloadFile(shortFile));
    auto bundle = sentinelBundle();
    EXPECT_EQ(importSp12Disk(shortFile, bundle, nullptr, 1).message,
              "Not a .sp12 image: expected 824546 bytes, got 824545");
    EXPECT_EQ(bundle.name, "Mine");

    juce::MemoryBlock image;
    ASSERT_TRUE(encodeHfe(payload, image).ok);
    const auto hfe = folder.file("disk.hfe");
    ASSERT_TRUE(hfe.replaceWithData(image.getData(), image.getSize()));
    EXPECT_TRUE(isHfeImageFile(hfe));
    // Changes the last letter of the eight-byte signature HXCPICFE, so a match on the first seven
    // is not enough.
    bytesOf(image)[7] = 'F';
    const auto wrong = folder.file("wrong.hfe");
    ASSERT_TRUE(wrong.replaceWithData(image.getData(), image.getSize()));
    EXPECT_FALSE(isHfeImageFile(wrong));
    EXPECT_FALSE(isHfeImageFile(folder.path()));

    EXPECT_EQ(importHfeDisk(folder.file("missing.hfe"), bundle, nullptr).message, "File not found:\nmissing.hfe");
    // A folder exists but is no file, and is reported like a missing one, by name without its
    // path.
    EXPECT_EQ(importSp12Disk(folder.path(), bundle, nullptr, 1).message,
              "File not found:\n" + folder.path().getFileName());
    EXPECT_EQ(importHfeDisk(wrong, bundle, nullptr).message, "Not an HFE image: missing HXCPICFE signature");
    EXPECT_EQ(bundle.name, "Mine");
}

TEST(Sp12Import, SoundsBecomePads)
{
    // The list is not in slot order, yet the pads come out in it: entry 0 of the bundle is slot 0,
    // sounds[2] here.
    std::vector<Sp12Sound> sounds{namedSound(9, ""), namedSound(24, "  KICK"), namedSound(0, "TUNE"),
                                  namedSound(1, "DECAY"), namedSound(2, "LOOP0"), namedSound(3, "LOOP1"),
                                  namedSound(4, "LOOP3")};
    // A blank name field. The reader's substitute SND9 must not reach the project, which uses the
    // pad label C2.
    sounds[0].rawName = {0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    sounds[0].name = "SND9  ";
    sounds[2].tuneDecay = 0;
    sounds[2].mixLevel = 1;
    sounds[2].channel = 3;
    sounds[3].decayMode = true;
    sounds[3].tuneDecay = 12;
    sounds[3].mixLevel = 15;
    // The pad keeps a loop start only, as a fraction of the length. An end of 100 or 99 out of 100
    // samples is accepted; an end of 97 is not, and that loop is dropped with a note.
    sounds[4].hasLoop = true;
    sounds[4].loopEnd = 100;
    sounds[5].hasLoop = true;
    sounds[5].loopStart = 100 - 60;
    sounds[5].loopEnd = 99;
    sounds[6].hasLoop = true;
    sounds[6].loopStart = 10;
    sounds[6].loopEnd = 97;
    const auto payload = test::diskPayload(sounds, {}, 20);
    test::writeFuzzSeed("ImportSp12Image", payload.getData(), payload.getSize());

    project::ProjectBundle bundle;
    juce::StringArray notes;
    ASSERT_TRUE(importSp12Image(payload, bundle, &notes, 1).ok);
    EXPECT_EQ(notes.joinIntoString("|"), "Pad D2: decay-mode -> envelope decay, pitch 0|"
                                         "Pad D5: loop not representable - dropped|Global default decay 20 noted");
    EXPECT_EQ(bundle.name, "Imported Project");
    EXPECT_EQ(bundle.format, "ovra-project");
    EXPECT_EQ(bundle.formatVersion, 4);
    EXPECT_EQ(bundle.engineRate, 26'040.0);
    EXPECT_TRUE(bundle.originalsFlag);
    EXPECT_TRUE(bundle.sp12Original == payload);
    EXPECT_TRUE(bundle.hfeOriginal.isEmpty());
    ASSERT_EQ(bundle.pads.size(), 7u);

    const auto& state = bundle.state;
    const auto c2 = test::padOf(state, 17);
    EXPECT_EQ(c2[ids::padName].toString(), "C2");
    // Entries come in directory (slot) order: D1..D5, C2, A1.
    EXPECT_EQ(bundle.pads[5].source, "C2.wav");
    EXPECT_EQ(bundle.pads[5].bank, 2);
    EXPECT_EQ(bundle.pads[5].pad, 1);
    EXPECT_EQ(test::padOf(state, 0)[ids::padName].toString(), "KICK");
    EXPECT_EQ(bundle.pads[6].source, "KICK.wav");

    const auto tune = test::padOf(state, 24);
    // A tune value of 0 is pitch -16. Level 1 gives 189/255 and level 15, on the next pad, 1/255,
    // so a higher level is quieter. Channel 3 becomes 4.
    EXPECT_EQ(static_cast<double>(tune[ids::pitch]), -16.0);
    EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(tune[ids::volume])), 189.0f / 255.0f);
    EXPECT_EQ(static_cast<int>(tune[ids::channelAssignment]), 4);
    EXPECT_EQ(static_cast<int>(tune[ids::mixGroup]), 4);
    EXPECT_FALSE(tune.hasProperty(ids::decayTime));
    EXPECT_EQ(tune.getPropertyName(0), ids::index);
    EXPECT_EQ(tune.getPropertyName(1), ids::padName);
    EXPECT_EQ(tune.getPropertyName(2), ids::pitch);
    EXPECT_EQ(tune.getPropertyName(3), ids::volume);

    const auto decay = test::padOf(state, 25);
    // In decay mode the stored value is a decay time, so 12 goes to decayTime and the pitch stays
    // 0.
    EXPECT_EQ(static_cast<int>(decay[ids::decayTime]), 12);
    EXPECT_EQ(static_cast<double>(decay[ids::pitch]), 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(decay[ids::volume])), 1.0f / 255.0f);

    // A loop from sample 0 is stored as half a sample, 0.5 / 100, so it differs from 0. The next
    // one starts at 40 of 100.
    EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(test::padOf(state, 26)[ids::loopPoint])), 0.5f / 100.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(test::padOf(state, 27)[ids::loopPoint])), 0.4f);
    EXPECT_FALSE(test::padOf(state, 28).hasProperty(ids::loopPoint));

    const auto& audio = *bundle.pads[0].ownedAudio;
    EXPECT_EQ(audio.getNumChannels(), 1);
    EXPECT_EQ(audio.getNumSamples(), 100);
    // Stored words are unsigned with silence at 32,768, so that is subtracted before scaling.
    EXPECT_EQ(audio.getSample(0, 1), (static_cast<float>((*sounds[2].samples)[1]) - 32'768.0f) / 32'768.0f);
    EXPECT_FALSE(test::padOf(state, 1).hasProperty(ids::padName));
}

TEST(Sp12Import, TempoNotesFollowTheSongs)
{
    // Imports a disk without sounds, hands the tempo back through bpm and returns the notes as one
    // string.
    auto tempoNotes = [](const SequenceRegion& region, double& bpm) {
        project::ProjectBundle bundle;
        juce::StringArray notes;
        EXPECT_TRUE(importSp12Image(test::diskPayload({}, region), bundle, &notes, 0).ok);
        bpm = static_cast<double>(bundle.state.getChildWithName(ids::metadata)[ids::bpm]);
        EXPECT_FALSE(bundle.originalsFlag);
        return notes.joinIntoString("|");
    };
    double bpm = 0.0;
    EXPECT_EQ(tempoNotes({}, bpm), "");
    EXPECT_EQ(bpm, 90.0);

    SequenceRegion region;
    Sp12Segment segment;
    segment.index = 2;
    region.segments.push_back(segment);
    EXPECT_EQ(tempoNotes(region, bpm), "No song - tempo default 90");

    Sp12Song song;
    song.index = 0;
    // The first header entry is the tempo. In the tokens, 2 names the segment added above and 202
    // ends the song.
    song.header[0] = 120;
    song.tokens = {2, 202};
    region.songs.push_back(song);
    EXPECT_EQ(tempoNotes(region, bpm),
              "Song 0: terminator 202 loop/stop unpinned - imported as play-once|Project BPM 120 from first song");
    EXPECT_EQ(bpm, 120.0);
}

TEST(Sp12Import, UndecodableRegionImportsTheSoundsOnly)
{
    auto payload = test::diskPayload({namedSound(0, "A")});
    // A region whose own reader gives up: impossible through the payload (its size is fixed), so
    // check that a damaged region still imports with every sound and skip notes.
    bytesOf(payload)[16 + 4] = 0x00;
    bytesOf(payload)[16 + 5] = 0x70; // segment 0 pointer 0x7000
    project::ProjectBundle bundle;
    juce::StringArray notes;
    ASSERT_TRUE(importSp12Image(payload, bundle, &notes, 0).ok);
    // Bytes 0x00 and 0x70, read low byte first, give 7000 in hex. The bad segment is skipped with
    // a note and the import still succeeds.
    EXPECT_EQ(notes.joinIntoString("|"), "Skipped segment 0: pointer 7000 out of range");
    EXPECT_EQ(bundle.pads.size(), 1u);
    EXPECT_EQ(static_cast<int>(bundle.state.getChildWithName(ids::sequencer)[ids::activeSegment]), 1);
}

TEST(Sp12Import, HfeImportKeepsBothOriginals)
{
    test::TempFolder folder;
    const auto payload = test::diskPayload({namedSound(24, "KICK")});
    juce::MemoryBlock image;
    ASSERT_TRUE(encodeHfe(payload, image).ok);
    const auto file = folder.file("disk.hfe");
    ASSERT_TRUE(file.replaceWithData(image.getData(), image.getSize()));
    project::ProjectBundle bundle;
    juce::StringArray notes;
    ASSERT_TRUE(importHfeDisk(file, bundle, &notes).ok);
    EXPECT_TRUE(bundle.hfeOriginal == image);
    EXPECT_EQ(bundle.sp12Original.getSize(), sp12PayloadSize);
    EXPECT_FALSE(bundle.originalsFlag);
    EXPECT_EQ(test::padOf(bundle.state, 0)[ids::padName].toString(), "KICK");

    project::ProjectBundle again;
    ASSERT_TRUE(importHfeDisk(file, again, nullptr).ok);
    // The two imports run at different times, so the creation stamp is copied across before the
    // trees are compared. getChildWithName returns a handle to the shared node, so this changes
    // the tree in again.
    again.state.getChildWithName(ids::metadata).setProperty(ids::createdAt, bundle.state.getChildWithName(ids::metadata)[ids::createdAt], nullptr);
    EXPECT_TRUE(again.state.isEquivalentTo(bundle.state));
}
} // namespace
} // namespace ovra::disk
