#include "project/CheckpointCapture.h"
#include "project/ContainerReader.h"
#include "project/ContainerWriter.h"
#include "project/FileNames.h"
#include "project/History.h"
#include "project/ProjectTestBundles.h"
#include "support/FailingFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovra::project
{
using test::testBundle;

namespace
{
// Staging folders go to the system's temporary directory, which other test programs running
// at the same time use too: each test that counts them gets a temporary directory of its own.
struct PrivateTempDirectory
{
    test::TempFolder folder;
    test::ScopedEnvironment tmpdir{"TMPDIR", folder.path().getFullPathName().toRawUTF8()};
};

juce::StringArray stagingFolders()
{
    juce::StringArray names;
    for (const auto& f : juce::File::getSpecialLocation(juce::File::tempDirectory)
                             .findChildFiles(juce::File::findDirectories, false, "ovra-save-*"))
        names.add(f.getFileName());
    return names;
}

// A job that is never run: only its stop flag is used.
class StoppableJob : public juce::ThreadPoolJob
{
public:
    StoppableJob() : juce::ThreadPoolJob("save") {}
    JobStatus runJob() override { return jobHasFinished; }
};

juce::File savedOldProject(const test::TempFolder& folder, const juce::String& name)
{
    auto old = testBundle(1);
    const auto target = folder.file(name);
    EXPECT_TRUE(writeContainerToFile(old, target, nullptr, nullptr, true).ok);
    return target;
}

void expectNoLeftovers(const juce::File& target, const juce::StringArray& foldersBefore)
{
    EXPECT_EQ(stagingFolders(), foldersBefore) << "a staging folder was left behind";
    const auto siblings = target.getParentDirectory().findChildFiles(juce::File::findFiles, false, stagingFilePattern());
    EXPECT_TRUE(siblings.isEmpty()) << "a temporary sibling was left behind";
}

History historyWithOneCheckpoint(const ProjectBundle& snapshot)
{
    PadBlobCache padBlobs;
    Checkpoint checkpoint;
    BlobMap blobs;
    EXPECT_TRUE(buildCheckpoint(snapshot, "Copy A1", "t", History(), nullptr, padBlobs, checkpoint, blobs).ok);
    return *History().addCheckpoint(checkpoint, blobs, false);
}
} // namespace

TEST(ContainerWriter, FailedSavesLeaveTheOldFileAndNothingElse)
{
    const PrivateTempDirectory privateTemp;
    test::TempFolder folder;
    const auto before = stagingFolders();

    // A target whose name is nearly as long as a name may be is saved: its staging name is
    // cut to fit.
    const auto longName = juce::String::repeatedString("p", 245) + ".ovra";
    const auto oldLong = test::fileBytes(savedOldProject(folder, "old.ovra"));
    const auto longTarget = folder.file(longName);
    {
        juce::FileOutputStream out(longTarget);
        ASSERT_TRUE(out.openedOk());
        out.write(oldLong.getData(), oldLong.getSize());
    }
    auto bundle = testBundle(2);
    auto result = writeContainerToFile(bundle, longTarget, nullptr, nullptr, true);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_NE(test::fileBytes(longTarget), oldLong);
    expectNoLeftovers(longTarget, before);

    // A name longer than any file name may be is refused before anything is written.
    const auto tooLong = juce::String::repeatedString("q", 256) + ".ovra";
    bundle = testBundle(2);
    result = writeContainerToFile(bundle, folder.file(tooLong), nullptr, nullptr, true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Could not open " + tooLong + " for writing: the name is too long");
    expectNoLeftovers(longTarget, before);

    // A folder nothing can be written into.
    const auto lockedTarget = folder.file("locked/song.ovra");
    ASSERT_TRUE(lockedTarget.getParentDirectory().createDirectory());
    const auto oldLocked = test::fileBytes(savedOldProject(folder, "locked/song.ovra"));
    {
        const test::ScopedReadOnlyFolder locked(lockedTarget.getParentDirectory());
        if (locked.usable())
        {
            bundle = testBundle(2);
            result = writeContainerToFile(bundle, lockedTarget, nullptr, nullptr, true);
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.error.startsWith("Could not open song.ovra for writing: ")) << result.error;
            EXPECT_EQ(test::fileBytes(lockedTarget), oldLocked);
            expectNoLeftovers(lockedTarget, before);
        }
    }

    // A parent "folder" that is a regular file cannot be created.
    const auto blocker = folder.file("blocker");
    blocker.replaceWithText("file");
    bundle = testBundle(2);
    result = writeContainerToFile(bundle, blocker.getChildFile("x.ovra"), nullptr, nullptr, true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Could not create blocker: a file has that name");

    bundle = testBundle(2);
    EXPECT_EQ(writeContainerToFile(bundle, juce::File(), nullptr, nullptr, true).error, "No file to save to");

    // Cancelled before the first pad.
    const auto target = savedOldProject(folder, "song.ovra");
    const auto old = test::fileBytes(target);
    StoppableJob job;
    job.signalJobShouldExit();
    bundle = testBundle(4);
    result = writeContainerToFile(bundle, target, nullptr, &job, true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Save cancelled");
    EXPECT_EQ(test::fileBytes(target), old);
    expectNoLeftovers(target, before);

    // A pad without audio.
    bundle = testBundle(2);
    bundle.pads[1].ownedAudio.reset();
    result = writeContainerToFile(bundle, target, nullptr, nullptr, true);
    EXPECT_EQ(result.error, "pad ovra:A:2 has no audio buffer to write");
    EXPECT_EQ(test::fileBytes(target), old);
    expectNoLeftovers(target, before);
}

// The file system refuses to grow the temporary file past a limit (RLIMIT_FSIZE makes
// writes fail as a full disk does); the save fails and the old file stays. A large project
// meets the limit on a later write, which fails; a small one in its one and only write, which
// the system cuts short without an error.
TEST(ContainerWriter, FullDiskLeavesTheOldFile)
{
    struct Case
    {
        int pads;
        int frames;
        rlim_t limit;
    };
    const Case cases[] = {{8, 20000, 200000}, {0, 0, 256}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.limit);
        const PrivateTempDirectory privateTemp;
        test::TempFolder folder;
        const auto target = savedOldProject(folder, "song.ovra");
        const auto old = test::fileBytes(target);
        const auto before = stagingFolders();

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::alarm(60); // never outlive a stuck test
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{c.limit, c.limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            auto bundle = testBundle(c.pads, c.frames); // about 1 MB of audio, or none
            const auto result = writeContainerToFile(bundle, target, nullptr, nullptr, true);
            _exit(result.ok ? 1 : (result.error.startsWith("Could not") ? 0 : 2));
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(test::fileBytes(target), old);
        expectNoLeftovers(target, before);
    }
}

// A save killed at any moment leaves the old file or the new one, never a broken file.
TEST(ContainerWriter, KilledSaveLeavesOldOrNewFile)
{
    const PrivateTempDirectory privateTemp;
    test::TempFolder folder;
    const auto target = savedOldProject(folder, "song.ovra");
    const auto old = test::fileBytes(target);
    const auto foldersBefore = stagingFolders();
    juce::MemoryBlock fresh;
    {
        auto bundle = testBundle(6, 30000);
        ASSERT_TRUE(writeContainerToMemory(bundle, fresh).ok);
    }

    for (int delayMs : {1, 5, 15, 40})
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::alarm(60); // never outlive a stuck test
            for (;;)
            {
                auto bundle = testBundle(6, 30000);
                writeContainerToFile(bundle, target, nullptr, nullptr, true);
            }
        }
        // Only where the kill lands: whichever it is, the file must be the old or the new one.
        ::usleep(static_cast<useconds_t>(delayMs * 1000));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const auto now = test::fileBytes(target);
        EXPECT_TRUE(now == old || now == fresh) << "after " << delayMs << " ms the file is neither";
    }
    // The killed process could not clean up after itself; those leftovers are the staging
    // sweep's business.
    for (const auto& f : folder.path().findChildFiles(juce::File::findFiles, false, stagingFilePattern()))
        f.deleteFile();
    const auto temp = juce::File::getSpecialLocation(juce::File::tempDirectory);
    for (const auto& name : stagingFolders())
        if (!foldersBefore.contains(name))
            temp.getChildFile(name).deleteRecursively();
}

namespace
{
// Watches the staging: records the progress each time a pad is encoded and asks the job to
// stop after a given number of pads.
class StagingProbe : public test::CountingEncodeCache
{
public:
    StagingProbe(std::atomic<float>& progress, StoppableJob& job, int stopAfter)
        : mProgress(progress), mJob(job), mStopAfter(stopAfter)
    {
    }
    void noteEncoded() override
    {
        seen.push_back(mProgress.load());
        if (++encoded == mStopAfter)
            mJob.signalJobShouldExit();
    }
    std::vector<float> seen;

private:
    std::atomic<float>& mProgress;
    StoppableJob& mJob;
    int mStopAfter;
};
} // namespace

TEST(ContainerWriter, StagingProgressAndCancelBetweenPads)
{
    std::atomic<float> progress{0.0f};
    StoppableJob job;
    StagingProbe probe(progress, job, 99);
    auto bundle = testBundle(4);
    std::vector<ContainerEntry> entries;
    LoadResult result;
    stagePadEntries(result, bundle, juce::File(), &probe, &progress, false, &job, entries);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(probe.seen, (std::vector<float>{0.0f, 0.125f, 0.25f, 0.375f}));
    EXPECT_EQ(progress.load(), 0.5f);

    StoppableJob stopping;
    StagingProbe stopAfterTwo(progress, stopping, 2);
    auto second = testBundle(4);
    stagePadEntries(result, second, juce::File(), &stopAfterTwo, &progress, false, &stopping, entries);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Save cancelled");
    EXPECT_EQ(entries.size(), 2u);
}

TEST(ContainerWriter, ProgressRisesInPadStepsThenWithTheBytes)
{
    auto bundle = testBundle(4);
    std::vector<ContainerEntry> entries;
    std::atomic<float> progress{-1.0f};
    LoadResult result;
    stagePadEntries(result, bundle, juce::File(), nullptr, &progress, false, nullptr, entries);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(progress.load(), 0.5f);
    EXPECT_EQ(entries.size(), 4u);

    auto four = testBundle(4);
    four.pads[3].ownedAudio.reset(); // the fourth pad fails: the value stays at three steps
    std::atomic<float> value{0.0f};
    stagePadEntries(result, four, juce::File(), nullptr, &value, false, nullptr, entries);
    EXPECT_FALSE(result.ok);
    EXPECT_FLOAT_EQ(value.load(), 0.375f);
}

TEST(ContainerWriter, ReceiptCarriedPadGetsNoEntryAndRaisesTheVersions)
{
    auto bundle = testBundle(2);
    bundle.formatVersion = 1;
    bundle.minReaderVersion = 1;
    bundle.pads[0].carried = true;
    bundle.pads[0].ownedAudio.reset();
    bundle.pads[0].crc32 = 0x1234;
    bundle.pads[0].gainShift = 5;
    bundle.pads[0].receipt = StoreReceipt{"00112233445566778899aabbccddeeff"};
    juce::MemoryBlock out;
    ASSERT_TRUE(writeContainerToMemory(bundle, out).ok);

    ProjectBundle read;
    LoadResult result;
    readContainerFromMemory(result, out.getData(), out.getSize(), read, nullptr, {});
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(read.formatVersion, 2);
    EXPECT_EQ(read.minReaderVersion, 2);
    EXPECT_EQ(read.pads[0].crc32, 0x1234u);
    EXPECT_EQ(read.pads[0].gainShift, 5);
    ASSERT_TRUE(read.pads[0].receipt.has_value());
    juce::MemoryInputStream in(out, false);
    juce::ZipFile zip(in);
    EXPECT_LT(zip.getIndexOfFileName("bank-A/pad-1.wav"), 0);
    EXPECT_GE(zip.getIndexOfFileName("bank-A/pad-2.wav"), 0);
}

// Leaving the history out keeps the save and the format, but the result says so.
TEST(ContainerWriter, HistoryLeftOutIsReportedAsAWarning)
{
    test::TempFolder folder;
    auto bundle = testBundle(1);
    auto history = historyWithOneCheckpoint(testBundle(2));
    // A blob whose recorded size does not match its bytes cannot be written.
    auto& blob = history.blobs.rbegin()->second;
    blob.bytes += 1;
    bundle.history = std::make_shared<const History>(history);

    const auto target = folder.file("warned.ovra");
    const auto result = writeContainerToFile(bundle, target, nullptr, nullptr, true);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.warning.startsWith("Checkpoints were not saved: history blob ")) << result.warning;
    EXPECT_FALSE(test::zipEntryNames(target).contains("history/index.json"));

    // A history whose newest checkpoint alone passes the 64 MiB budget.
    auto large = testBundle(1);
    auto big = historyWithOneCheckpoint(testBundle(1));
    auto& bigBlob = big.blobs.begin()->second;
    auto bytes = std::make_shared<juce::MemoryBlock>(67108864 + 16, true);
    bigBlob.wav = bytes;
    bigBlob.bytes = static_cast<int64_t>(bytes->getSize());
    large.pads[0].ownedAudio = test::testTone(1, 3000, 77); // the project no longer holds that sound
    large.history = std::make_shared<const History>(big);
    const auto second = writeContainerToFile(large, target, nullptr, nullptr, true);
    ASSERT_TRUE(second.ok);
    EXPECT_TRUE(second.warning.contains("64 MiB")) << second.warning;
    EXPECT_EQ(test::zipEntryNames(target), (juce::StringArray{"project.json", "bank-A/pad-1.wav"}));

    // A history that fits is saved without a warning.
    auto fine = testBundle(1);
    fine.history = std::make_shared<const History>(historyWithOneCheckpoint(testBundle(2)));
    const auto third = writeContainerToFile(fine, target, nullptr, nullptr, true);
    ASSERT_TRUE(third.ok);
    EXPECT_TRUE(third.warning.isEmpty());
    EXPECT_TRUE(test::zipEntryNames(target).contains("history/index.json"));
}

// The 4 GiB limit covers what the archive takes on disk: entries whose sizes add up to just
// under 4 GiB still do not fit once headers and the central directory are counted. Checked
// on entry records alone, before any byte is written.
TEST(ContainerWriter, LimitCountsTheArchiveNotOnlyTheEntries)
{
    auto bundle = testBundle(0);
    const auto manifest = buildContainerManifest(bundle, {}, false);
    ContainerEntry huge;
    huge.name = "bank-A/pad-1.wav";
    huge.size = 4294967296LL - static_cast<int64_t>(manifest.getSize()) - 1;
    huge.stagedFile = juce::File("/nonexistent/never-read.wav");
    ASSERT_LT(huge.size + static_cast<int64_t>(manifest.getSize()), 4294967296LL);

    juce::MemoryBlock out;
    juce::MemoryOutputStream stream(out, false);
    LoadResult result;
    writeZipEntries(result, bundle, manifest, {huge}, {}, stream, nullptr, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith("Project audio is too large for the container (")) << result.error;
    EXPECT_TRUE(result.error.endsWith(" bytes >= 4 GiB)"));
    EXPECT_EQ(stream.getDataSize(), 0u);
}

TEST(ContainerWriter, HistoryThatWouldPassTheLimitIsLeftOut)
{
    auto bundle = testBundle(0);
    ContainerEntry pad;
    pad.name = "bank-A/pad-1.wav";
    pad.size = 4294967296LL - 250000;
    StagedHistory staged;
    staged.indexBytes.setSize(300000, true);
    juce::MemoryBlock manifest;
    finalizeContainerManifest(manifest, bundle, {pad}, staged);
    EXPECT_EQ(staged.indexBytes.getSize(), 0u);
    EXPECT_TRUE(staged.leftOutReason.startsWith("Project audio is too large for the container ("));
    EXPECT_FALSE(manifest.toString().contains("\"formatVersion\": 3"));

    StagedHistory small;
    small.indexBytes.setSize(100, true);
    pad.size = 1000;
    finalizeContainerManifest(manifest, bundle, {pad}, small);
    EXPECT_EQ(small.indexBytes.getSize(), 100u);
    EXPECT_TRUE(manifest.toString().contains("\"formatVersion\": 4"));
}
} // namespace ovra::project
