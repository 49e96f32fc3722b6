/*
 * Runs pad exports from the document call to the finished file. The call itself refuses a bad
 * request at once through its return value; otherwise a job starts and its outcome, write errors
 * included, is collected with waitForExport. So a test checks two results, that the start was
 * accepted and how the job ended, and waits before it reads the file. One test also sends a
 * capture through the same wait.
 */
#include "ExportTestFixture.h"

#include "project/ProjectFolders.h"
#include "support/FailingFolders.h"

// Pad exports write the pad's cached sound as a two-channel file through the export job.

namespace
{
juce::File padsFolder()
{
    return ovra::project::exportFolderFor(ovra::project::exportKindPads);
}
} // namespace

TEST_F(ExportTest, AMonoPadExportsAsTwoEqualChannelsAtItsCachedRate)
{
    auto sound = std::make_unique<juce::AudioBuffer<float>>(1, 3000);
    for (int i = 0; i < 3000; ++i)
        sound->setSample(0, i, 0.8f * std::sin(0.01f * static_cast<float>(i)));
    const juce::AudioBuffer<float> original(*sound);
    ASSERT_TRUE(processor.cache().insertProcessed("test:sine", sound, 26040.0).ok);
    processor.model.padTree(5).setProperty(ovra::ids::sampleId, "test:sine", nullptr);
    setSetting(ovra::ids::exportSampleRate, 48000); // the cached rate wins for pads

    const auto target = temp.file("docs/Sine.wav");
    ASSERT_TRUE(document->exportPad(5, target).ok);
    const auto result = waitForExport();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.jobName, "Export Pad");
    EXPECT_EQ(result.detail, "Sine");
    EXPECT_EQ(listener.started, std::vector<juce::String>{"Export Pad|Sine"});

    const auto wav = decodeWav(target);
    ASSERT_TRUE(wav.ok);
    EXPECT_EQ(wav.sampleRate, 26040.0);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.bits, 24);
    ASSERT_EQ(wav.audio.getNumSamples(), 3000);
    for (int i = 0; i < 3000; ++i)
    {
        // One step of a 24-bit sample is 1/8388608, so the file may differ from the sound by
        // rounding alone. The two channels must match exactly.
        ASSERT_NEAR(wav.audio.getSample(0, i), original.getSample(0, i), 1.0f / 8388608.0f);
        ASSERT_EQ(wav.audio.getSample(1, i), wav.audio.getSample(0, i));
    }
}

TEST_F(ExportTest, ALoudPadIsClippedAndSaysSoAtSixteenBits)
{
    processor.giveSound(0, "test:loud", 100, 2, 1.5f);
    setSetting(ovra::ids::exportBitDepth, 16);
    ASSERT_TRUE(document->exportPad(0, temp.file("docs/Loud.wav")).ok);
    const auto result = waitForExport();
    ASSERT_TRUE(result.ok);
    // 100 frames in 2 channels at 1.5 count as 200: clipping is counted per sample, not per frame.
    EXPECT_EQ(result.clippedSamples, 200);
    ASSERT_FALSE(result.warnings.isEmpty());
    EXPECT_EQ(result.warnings[result.warnings.size() - 1], "Clipped!");
    EXPECT_EQ(decodeWav(temp.file("docs/Loud.wav")).bits, 16);
}

TEST_F(ExportTest, PadExportRefusesWithoutASound)
{
    processor.giveSound(1, "test:one");
    struct Case
    {
        int pad;
        juce::File target;
        const char* message;
    };
    // Pad 1 has a sound, so the first row fails for its missing file alone. -1 and 32 lie just
    // outside pads 0 to 31, and pad 2 has no sound.
    const Case cases[] = {
        {1, juce::File(), "No file"},
        {-1, temp.file("x.wav"), "No sample on pad"},
        {32, temp.file("x.wav"), "No sample on pad"},
        {2, temp.file("x.wav"), "No sample on pad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(document->exportPad(c.pad, c.target).error, juce::String(c.message));
    // A sample id is not enough: its audio has to be in the cache when the export is asked for.
    processor.model.padTree(3).setProperty(ovra::ids::sampleId, "test:not-cached", nullptr);
    EXPECT_EQ(document->exportPad(3, temp.file("x.wav")).error, "No sample on pad");
    EXPECT_EQ(document->exportPadToExportsFolder(3).error, "No sample on pad");
    EXPECT_TRUE(listener.started.empty());
}

TEST_F(ExportTest, ExportsFolderNamesComeFromThePadAndNeverReplaceAFile)
{
    processor.giveSound(0, "test:kick");
    processor.model.padTree(0).setProperty(ovra::ids::padName, "Kick/Snare", nullptr);
    processor.giveSound(20, "test:c5");
    processor.giveSound(21, "test:c6");
    processor.model.padTree(21).setProperty(ovra::ids::padName, "///", nullptr);

    // Waits for the job before returning, so the next export finds the earlier file and has to
    // pick another name.
    const auto exportOnce = [this](int pad) {
        EXPECT_TRUE(document->exportPadToExportsFolder(pad).ok);
        const auto result = waitForExport();
        EXPECT_TRUE(result.ok) << result.error;
        return result.files.isEmpty() ? juce::String() : juce::File(result.files[0]).getFileName();
    };
    EXPECT_EQ(exportOnce(0), "KickSnare.wav");
    EXPECT_EQ(exportOnce(0), "KickSnare-2.wav");
    EXPECT_EQ(exportOnce(0), "KickSnare-3.wav");
    // Pad 20 was given no name and takes its label: 20 = 2 x 8 + 4 is bank C, pad 5.
    EXPECT_EQ(exportOnce(20), "C5.wav");
    EXPECT_EQ(exportOnce(21), "C6.wav") << "a name that sanitises to nothing falls back to the label";
    EXPECT_EQ(juce::File(listener.finished.front().files[0]).getParentDirectory(), padsFolder());

    // Every free name up to "-9999" taken: the export refuses rather than replacing one.
    processor.model.padTree(0).setProperty(ovra::ids::padName, "Full", nullptr);
    ASSERT_TRUE(padsFolder().getChildFile("Full.wav").replaceWithText("mine"));
    for (int n = 2; n <= 9999; ++n)
        ASSERT_TRUE(padsFolder().getChildFile("Full-" + juce::String(n) + ".wav").create());
    // Text in the last candidate makes an overwrite visible, as the other numbered files are
    // empty.
    ASSERT_TRUE(padsFolder().getChildFile("Full-9999.wav").replaceWithText("also mine"));
    EXPECT_EQ(document->exportPadToExportsFolder(0).error, "Exports dir error");
    EXPECT_EQ(padsFolder().getChildFile("Full-9999.wav").loadFileAsString(), "also mine");
    EXPECT_FALSE(document->isExporting());
}

// Record Beat into a folder that takes no file and Export Pad onto a disk that fills up: the
// export's error names the file and why it could not be written, and leaves no file behind.
TEST_F(ExportTest, AnExportThatCannotBeWrittenSaysWhy)
{
    giveConstantSound(0, "test:kick", 0.5f, 4000);
    makeSegment(1, 1, {{0, 0}});
    setSetting(ovra::ids::exportRealtimeCapture, false);
    // Where the folder cannot be made read-only this part is skipped and the test goes on to the
    // full disk. The lock lasts to the end of the if block.
    if (const ovra::test::ScopedReadOnlyFolder locked(temp.file("locked")); locked.usable())
    {
        // The start succeeds because the file is opened later, in the job, which is where the
        // error appears.
        ASSERT_TRUE(document->startCapture(temp.file("locked/mix2.wav")).ok);
        const auto result = waitForExport();
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error == "Could not open mix2.wav for writing: no permission to write in that folder" ||
                    result.error == "Could not open mix2.wav for writing: the disk is read-only")
            << result.error;
        EXPECT_FALSE(temp.file("locked/mix2.wav").exists());
    }
    const ovra::test::ScopedFullDisk full(temp.file("full"));
    if (!full.usable())
        GTEST_SKIP() << "no memory file system to fill here";
    // 200000 frames x 2 channels x 3 bytes is about 1.2 MB at 24 bits, more than the filled disk
    // can take.
    giveConstantSound(3, "test:long", 0.5f, 200000, 2);
    ASSERT_TRUE(document->exportPad(3, temp.file("full/padx.wav")).ok);
    const auto result = waitForExport();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.jobName, "Export Pad");
    // The check leaves the verb open, since a full disk may show on opening or on a later write.
    EXPECT_TRUE(result.error.startsWith("Could not ") && result.error.contains("padx.wav") &&
                result.error.contains(": the disk is full"))
        << result.error;
    EXPECT_FALSE(temp.file("full/padx.wav").exists());
}
