/*
 * Exports stems through the document and unpacks the resulting archive to check its entry names,
 * lengths and audio, then tests the archive writer on its own with plain files. An export is
 * started by exportStems, which can refuse at once, and its outcome is collected by waitForExport;
 * the archive may be opened only after that. The tests also count staging folders and files, since
 * an export that succeeds, fails or is cancelled must leave none behind.
 */
#include "ExportTestFixture.h"

#include "project/StemsArchive.h"
#include "support/FailingFolders.h"
#include "support/StagingFiles.h"

// Stems: one render gives the master and one file per group or pad, packed into a ZIP.

namespace
{
struct OpenedArchive
{
    juce::StringArray names;
    std::vector<DecodedWav> files;
};

// Names and decoded files are added in step, so position i in both lists is entry i of the
// archive. The unpacked files get flat numbered names because the entry names contain a folder.
OpenedArchive openArchive(const juce::File& zip, const juce::File& unpackInto)
{
    OpenedArchive opened;
    juce::ZipFile archive(zip);
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry(i);
        opened.names.add(entry->filename);
        const auto out = unpackInto.getChildFile("entry" + juce::String(i) + ".wav");
        std::unique_ptr<juce::InputStream> in(archive.createStreamForEntry(i));
        juce::FileOutputStream os(out);
        if (in != nullptr && os.openedOk())
            os.writeFromInputStream(*in, -1);
        // The stream is still open when the file is decoded below, so its buffered bytes have to
        // reach the disk first.
        os.flush();
        opened.files.push_back(decodeWav(out));
    }
    return opened;
}

int stemsFoldersIn(const juce::File& folder)
{
    return folder.findChildFiles(juce::File::findDirectories, false, "ovra-stems-*").size();
}

// Two files of 10000 bytes each, standing for a song's stems.
juce::StringArray tenThousandByteStems(const ovra::test::TempFolder& temp)
{
    juce::StringArray files;
    for (const auto* name : {"master.wav", "01-Group 1.wav"})
    {
        const auto f = temp.file(name);
        // Ten characters repeated 1000 times are exactly 10000 bytes, which the size calculation
        // in the archive test relies on.
        EXPECT_TRUE(f.replaceWithText(juce::String::repeatedString("0123456789", 1000)));
        files.add(f.getFullPathName());
    }
    return files;
}
} // namespace

// Each pad stands for one case: 0 and 9 have a sound and an event, 5 has an event but no sound,
// and 12 has a sound but no event. Only the first two should give a stem. Their mix groups, 3 and
// 7, differ so that they land in separate files, and just group 7 and pad 0 are named, to cover
// both forms of file name.
struct StemExport : ExportTest
{
    StemExport()
    {
        giveConstantSound(0, "test:kick", 0.5f, 3000);
        giveConstantSound(9, "test:snare", 0.25f, 3000);
        giveConstantSound(12, "test:unsequenced", 0.25f, 3000);
        processor.model.padTree(0).setProperty(ovra::ids::mixGroup, 3, nullptr);
        processor.model.padTree(9).setProperty(ovra::ids::mixGroup, 7, nullptr);
        processor.model.padTree(0).setProperty(ovra::ids::padName, "Kick", nullptr);
        processor.model.groups.setName(7, "Drums");
        makeSegment(1, 1, {{0, 0}, {9, 1920}, {5, 960}}); // pad 5 has no sound
        // Fixes the frame counts checked later: one 4/4 bar at 120 bpm lasts two seconds, which is
        // 96000 frames.
        setSetting(ovra::ids::exportSampleRate, 48000);
    }
};

// Pad 5 is moved to a group of its own. As it has no sound, group 12 must not appear in the
// archive.
TEST_F(StemExport, PerGroupStemsAndTheMasterArriveInOneArchive)
{
    processor.model.padTree(5).setProperty(ovra::ids::mixGroup, 12, nullptr);
    const auto archive = temp.file("docs/X-stems.zip");
    ASSERT_TRUE(document->exportStems(archive).ok);
    // Checked before waiting, because the staging folder exists only while the export is under
    // way.
    EXPECT_EQ(stemsFoldersIn(temp.file("tmp")), 1) << "staged in the temporary folder";
    const auto result = waitForExport();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.jobName, "Export Stems");
    EXPECT_EQ(result.detail, "X-stems");
    // The master is not counted as a stem, so the archive holds one entry more than this.
    EXPECT_EQ(result.stemCount, 2);
    EXPECT_EQ(result.files, juce::StringArray(archive.getFullPathName()));
    EXPECT_EQ(stemsFoldersIn(temp.file("tmp")), 0) << "the staging folder is gone";

    const auto opened = openArchive(archive, temp.file("tmp"));
    EXPECT_EQ(opened.names, juce::StringArray({"X-stems/master.wav", "X-stems/03-Group 3.wav", "X-stems/07-Drums.wav"}));
    ASSERT_EQ(opened.files.size(), 3u);
    for (const auto& wav : opened.files)
    {
        ASSERT_TRUE(wav.ok);
        EXPECT_EQ(wav.sampleRate, 48000.0);
        EXPECT_EQ(wav.audio.getNumSamples(), 96000) << "every file has the segment's length";
    }
    // Group 3 holds the kick at the start, group 7 the snare half a bar in (48000 frames).
    const auto& group3 = opened.files[1].audio;
    const auto& group7 = opened.files[2].audio;
    EXPECT_GT(group3.getMagnitude(0, 0, 2000), 0.05f);
    // The window runs from 1000 frames before the snare's start at 48000 to 3000 after it, so any
    // snare leaking into group 3 would show up.
    EXPECT_LT(group3.getMagnitude(0, 47000, 4000), 1.0e-4f);
    EXPECT_LT(group7.getMagnitude(0, 0, 2000), 1.0e-4f);
    EXPECT_GT(group7.getMagnitude(0, 48000, 2000), 0.02f);
    EXPECT_GT(opened.files[0].audio.getMagnitude(0, 48000, 2000), 0.02f) << "the master holds both";
}

// The number is the pad index plus one, and the label is the bank letter with the place in the
// bank: pad 9 is 8 + 1, hence 10 and B2. Pad 9 has no name, so its file name ends after the label.
TEST_F(StemExport, PerPadStemsAreNamedAfterNumberLabelAndName)
{
    setSetting(ovra::ids::stemsExportMode, 1);
    const auto archive = temp.file("docs/Pads.zip");
    ASSERT_TRUE(document->exportStems(archive).ok);
    const auto result = waitForExport();
    ASSERT_TRUE(result.ok) << result.error;
    const auto opened = openArchive(archive, temp.file("tmp"));
    EXPECT_EQ(opened.names, juce::StringArray({"Pads/master.wav", "Pads/01-A1-Kick.wav", "Pads/10-B2.wav"}));
    for (const auto& wav : opened.files)
        EXPECT_EQ(wav.audio.getNumSamples(), 96000);
}

TEST_F(StemExport, EventsOnABankInAMultiModeExportItsSourcePad)
{
    setSetting(ovra::ids::stemsExportMode, 1);
    processor.model.activateMultiMode(1, 2); // bank B plays level instances of its source pad
    auto multi = processor.model.pads.bankMultiMode(1)->getMultiModeTree();
    multi.setProperty(ovra::ids::multiSourcePad, 1, nullptr); // B2, pad 9
    // Pad 13 is 8 + 5, the sixth pad of bank B. Its stem must be filed under the source pad as
    // 10-B2, not as 14-B6.
    makeSegment(3, 1, {{0, 0}, {13, 960}}); // B6 plays an instance of B2
    const auto archive = temp.file("docs/Multi.zip");
    ASSERT_TRUE(document->exportStems(archive).ok);
    const auto result = waitForExport();
    ASSERT_TRUE(result.ok) << result.error;
    juce::ZipFile zip(archive);
    ASSERT_EQ(zip.getNumEntries(), 3);
    EXPECT_EQ(zip.getEntry(1)->filename, "Multi/01-A1-Kick.wav");
    EXPECT_EQ(zip.getEntry(2)->filename, "Multi/10-B2.wav");
}

TEST_F(StemExport, ACancelledStemExportLeavesNoArchiveAndNoStaging)
{
    const auto archive = temp.file("docs/Cancel.zip");
    ASSERT_TRUE(document->exportStems(archive).ok);
    // Cancelling still ends in a result, so the wait below returns normally with the cancelled
    // flag set and no files listed.
    document->cancelExport();
    const auto result = waitForExport();
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_FALSE(archive.exists());
    EXPECT_EQ(stemsFoldersIn(temp.file("tmp")), 0);
    EXPECT_EQ(ovra::test::stagingFilesIn(temp.file("docs")), 0);
}

TEST_F(StemExport, NothingSequencedWithASoundGivesNothingToExport)
{
    // This segment replaces the fixture's as the one exported; otherwise pads 0 and 9 would still
    // give stems.
    makeSegment(2, 1, {{5, 0}, {12, 0}}); // 12 has a sound but its group is 1 by default
    processor.model.padTree(12).setProperty(ovra::ids::mixGroup, 40, nullptr);
    // The refusal comes back from the call itself, before a staging folder is made or a start is
    // announced to the listener, so there is nothing to wait for.
    EXPECT_EQ(document->exportStems(temp.file("docs/none.zip")).error, "Nothing to export");
    EXPECT_EQ(stemsFoldersIn(temp.file("tmp")), 0);
    EXPECT_EQ(document->exportStems(juce::File()).error, "No file");
    EXPECT_TRUE(listener.started.empty());
    EXPECT_EQ(document->defaultStemsArchiveName(), "Untitled-stems");
}

TEST(StemsArchive, FilesThatWouldReachTheZipSizeLimitAreRefusedAndTheArchiveKept)
{
    ovra::test::TempFolder temp;
    const auto files = tenThousandByteStems(temp);
    const auto archive = temp.file("out/Song-stems.zip");
    ASSERT_TRUE(archive.getParentDirectory().createDirectory());
    ASSERT_TRUE(archive.replaceWithText("the previous archive"));

    // 2 x 10000 bytes with the deflater's growth bound (2 + 0 + 0 + 13 bytes each), 2 x (30 + 46)
    // header bytes, the names twice, 22 bytes of end record.
    const uint64_t size = ovra::project::zipSizeBound(files, "Song-stems");
    // The names have 21 and 25 characters, so the whole bound is 20030 + 152 + 92 + 22 = 20296
    // bytes.
    const uint64_t names = juce::String("Song-stems/master.wav").length() + juce::String("Song-stems/01-Group 1.wav").length();
    EXPECT_EQ(size, 2u * (10000u + 15u) + 2u * 76u + 2u * names + 22u);

    juce::String error;
    // The limit is exclusive: a bound equal to it is refused, and one byte more of room lets the
    // same files through below. The check uses the worst-case bound, not the size the files really
    // deflate to.
    EXPECT_FALSE(ovra::project::writeStemsArchive(archive, files, error, size));
    EXPECT_EQ(error, "Could not write Song-stems.zip: the stems are more than a zip file can hold");
    EXPECT_EQ(archive.loadFileAsString(), "the previous archive");
    // The one file is the earlier archive, so the refusal left no partial file beside it.
    EXPECT_EQ(archive.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);

    ASSERT_TRUE(ovra::project::writeStemsArchive(archive, files, error, size + 1)) << error;
    juce::ZipFile zip(archive);
    ASSERT_EQ(zip.getNumEntries(), 2);
    EXPECT_EQ(zip.getEntry(0)->filename, "Song-stems/master.wav");
    EXPECT_EQ(zip.getEntry(0)->uncompressedSize, 10000);
}

// An archive that cannot be written says why, as the other exports do.
TEST(StemsArchive, AnArchiveThatCannotBeWrittenSaysWhy)
{
    ovra::test::TempFolder temp;
    const auto files = tenThousandByteStems(temp);
    juce::String error;
    {
        const ovra::test::ScopedReadOnlyFolder locked(temp.file("locked"));
        // Where the folder cannot be made read-only, the block checks nothing instead of failing.
        if (locked.usable())
        {
            EXPECT_FALSE(ovra::project::writeStemsArchive(temp.file("locked/Song-stems.zip"), files, error));
            EXPECT_TRUE(error == "Could not open Song-stems.zip for writing: the disk is read-only" ||
                        error == "Could not open Song-stems.zip for writing: no permission to write in that folder")
                << error;
            // The parent folder is missing here, so the writer tries to create it first and the
            // error names that folder, not the archive.
            EXPECT_FALSE(ovra::project::writeStemsArchive(temp.file("locked/sub/Song-stems.zip"), files, error));
            EXPECT_TRUE(error == "Could not create sub: the disk is read-only" ||
                        error == "Could not create sub: no permission to write in that folder")
                << error;
        }
    }
    {
        const ovra::test::ScopedFullDisk full(temp.file("full"));
        if (full.usable())
        {
            // On a full disk the file can be opened but not filled, so the message speaks of
            // writing where the read-only case speaks of opening.
            EXPECT_FALSE(ovra::project::writeStemsArchive(temp.file("full/Song-stems.zip"), files, error));
            EXPECT_EQ(error, "Could not write Song-stems.zip: the disk is full");
            EXPECT_EQ(full.filesBesideFiller(), 0) << "no staging file is left";
        }
    }
}
