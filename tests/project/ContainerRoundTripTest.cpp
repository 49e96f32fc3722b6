/*
 * Builds project bundles, saves them as .ovra ZIP archives to a file or a memory block, and checks
 * both the archive and what the reader gets back from it. richBundle supplies the fullest project,
 * with layers, a base sound, attachments and a history, while the plainer tests start from
 * testBundle. The archive itself is examined through its entry names, its raw header bytes and an
 * outside script run with python3. The time zone is process-wide state, so the test that changes
 * it also puts it back.
 */
#include "project/CheckpointCapture.h"
#include "project/ContainerReader.h"
#include "project/ContainerWriter.h"
#include "project/EditList.h"
#include "project/History.h"
#include "project/PadAudioEntries.h"
#include "project/ProjectTestBundles.h"
#include "support/FuzzSeeds.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace ovra::project
{
using test::testBundle;

namespace
{
// A bundle with two pads (one with a base sound), attachments and a history of two
// checkpoints, one of which holds audio no pad of the project holds any more.
ProjectBundle richBundle()
{
    // Three pads, indexed from 0. Only pads[1] gets layers and a base, and its entries are named
    // pad-2.
    auto bundle = testBundle(3);
    bundle.pads[1].layers = {EditStep{.kind = EditStep::Kind::ts, .permille = 1500, .algo = true, .cycleMs = 12},
                             EditStep{.kind = EditStep::Kind::ig, .db = 6}};
    PadAudioBase base;
    // The read-back test expects gainShift 2 for this base, made with 2.5f; the two values have to
    // be changed together.
    base.ownedAudio = test::testTone(2, 1500, 42, 2.5f);
    base.channels = 2;
    base.lengthSamples = 1500;
    base.layers = {EditStep{.kind = EditStep::Kind::ts, .permille = 1500, .algo = true, .cycleMs = 12}};
    bundle.pads[1].base = std::move(base);
    // 15 is the length of the text alone, so the terminating zero stays out of the block.
    bundle.legacyConfig = juce::MemoryBlock("{\"legacy\":true}", 15);
    bundle.sp12Original.setSize(824546, true);

    PadBlobCache padBlobs;
    auto history = std::make_shared<const History>();
    for (int round = 0; round < 2; ++round)
    {
        // Pad 0 gets a different tone each round, 900 samples and then 901, so the two checkpoints
        // do not hold the same sound.
        auto snapshot = testBundle(2);
        snapshot.pads[0].ownedAudio = test::testTone(1, 900 + round, 100 + round);
        snapshot.pads[0].lengthSamples = 900 + round;
        Checkpoint checkpoint;
        BlobMap blobs;
        EXPECT_TRUE(buildCheckpoint(snapshot, "Clear Bank A", "2024-05-01T12:00:00.000Z", *history, nullptr,
                                    padBlobs, checkpoint, blobs)
                        .ok);
        // The stored history is const, so a checkpoint is added by making a new one. The result is
        // copied before the pointer is replaced, which keeps the previous history alive while
        // addCheckpoint works on it.
        history = std::make_shared<const History>(*history->addCheckpoint(std::move(checkpoint), blobs, false));
    }
    bundle.history = history;
    return bundle;
}

// True only if the script started and exited with 0. The output is filled either way, for the
// failure message; a null twin means the script gets one path.
bool runChecker(const juce::File& project, const juce::File* twin, juce::String& output)
{
    juce::StringArray args{"python3", juce::String(OVRA_TEST_SOURCE_DIR) + "/project/check_saved_project.py",
                           project.getFullPathName()};
    if (twin != nullptr)
        args.add(twin->getFullPathName());
    juce::ChildProcess child;
    if (!child.start(args))
    {
        output = "could not start python3";
        return false;
    }
    // Reading comes before waiting: a child that fills its output pipe blocks until someone reads
    // it.
    output = child.readAllProcessOutput();
    child.waitForProcessToFinish(60000);
    return child.getExitCode() == 0;
}

// The DOS time and date fields of every local header of a stored archive.
std::vector<std::pair<uint16_t, uint16_t>> entryTimes(const juce::MemoryBlock& zip)
{
    std::vector<std::pair<uint16_t, uint16_t>> times;
    const auto* d = static_cast<const uint8_t*>(zip.getData());
    // Looks at every byte offset for the signature of a central directory record, whose fixed part
    // is 46 bytes with the time at 12 and the date at 14, low byte first. Adding 46 to i, not
    // subtracting it from the size, keeps a shorter block from wrapping the unsigned value.
    for (size_t i = 0; i + 46 <= zip.getSize(); ++i)
        if (d[i] == 0x50 && d[i + 1] == 0x4b && d[i + 2] == 0x01 && d[i + 3] == 0x02)
            times.emplace_back(static_cast<uint16_t>(d[i + 12] | (d[i + 13] << 8)),
                               static_cast<uint16_t>(d[i + 14] | (d[i + 15] << 8)));
    return times;
}

// Changes the whole process; tzset makes the C library take up the new TZ value.
void useTimeZone(const char* zone)
{
    ::setenv("TZ", zone, 1);
    ::tzset();
}
} // namespace

TEST(ContainerRoundTrip, EmptyProjectIsTheManifestAlone)
{
    test::TempFolder folder;
    auto bundle = testBundle(0);
    // Starts outside the range a save reports, so the 1.0 below must come from the save.
    std::atomic<float> progress{-1.0f};
    const auto target = folder.file("empty.ovra");
    const auto result = writeContainerToFile(bundle, target, &progress, nullptr, true);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.warning.isEmpty());
    EXPECT_EQ(progress.load(), 1.0f);
    EXPECT_EQ(test::zipEntryNames(target), juce::StringArray{"project.json"});
}

TEST(ContainerRoundTrip, SavedProjectPassesTheIndependentCheckAndSavesAreByteIdentical)
{
    test::TempFolder folder;
    auto first = richBundle();
    auto second = richBundle();
    // Both bundles share one history object, so the two saves start from the same checkpoints.
    second.history = first.history;
    const auto a = folder.file("a.ovra");
    const auto b = folder.file("b.ovra");
    ASSERT_TRUE(writeContainerToFile(first, a, nullptr, nullptr, true).ok);
    ASSERT_TRUE(writeContainerToFile(second, b, nullptr, nullptr, true).ok);

    const auto names = test::zipEntryNames(a);
    EXPECT_TRUE(names.contains("history/index.json"));
    EXPECT_EQ(names[0], "project.json");
    EXPECT_TRUE(names.contains("bank-A/pad-2.base.wav"));

    juce::String output;
    // Nothing here compares a with b directly; b only reaches the script, as its second path.
    EXPECT_TRUE(runChecker(a, &b, output)) << output;
    test::writeFuzzSeed("ContainerReaderFuzz", test::fileBytes(a));
}

// The ZIP writer stores local calendar fields; the fixed time must give the same bytes
// (2000-01-01 00:00) whatever the machine's time zone.
TEST(ContainerRoundTrip, EntryTimesAreTheSameInEveryTimeZone)
{
    // The text is copied because setenv may invalidate what getenv returned. The pointer is later
    // only tested for null, to tell an unset TZ from an empty one.
    const char* old = std::getenv("TZ");
    const std::string saved = old != nullptr ? old : "";
    juce::MemoryBlock utc, kathmandu, honolulu;
    // A failed ASSERT_TRUE leaves only this lambda, so the code that restores TZ still runs.
    const auto save = [](const char* zone, juce::MemoryBlock& out) {
        useTimeZone(zone);
        auto bundle = testBundle(2);
        ASSERT_TRUE(writeContainerToMemory(bundle, out).ok);
    };
    save("UTC0", utc);
    // POSIX counts offsets westward: NPT-5:45 is 5:45 ahead of UTC, and HST10 is 10 hours behind.
    save("NPT-5:45", kathmandu);
    save("HST10", honolulu);
    // Restored before the checks, since a failing ASSERT_EQ would leave the test early.
    if (old != nullptr)
        useTimeZone(saved.c_str());
    else
    {
        ::unsetenv("TZ");
        ::tzset();
    }

    EXPECT_EQ(utc, kathmandu);
    EXPECT_EQ(utc, honolulu);
    const auto times = entryTimes(utc);
    // The manifest and two pads.
    ASSERT_EQ(times.size(), 3u);
    for (const auto& [time, date] : times)
    {
        EXPECT_EQ(time, 0);
        // Year since 1980 from bit 9, month from bit 5, day in the low bits: 20 * 512 + 32 + 1 =
        // 10273.
        EXPECT_EQ(date, ((2000 - 1980) << 9) | (1 << 5) | 1);
    }
}

TEST(ContainerRoundTrip, ReadBackGivesTheSameProject)
{
    test::TempFolder folder;
    auto bundle = richBundle();
    // Samples are copied before the save, so the comparison does not depend on the bundle still
    // holding its buffers.
    const auto expectedAudio = *bundle.pads[1].ownedAudio;
    const auto expectedBase = *bundle.pads[1].base->ownedAudio;
    const auto history = bundle.history;
    const auto target = folder.file("song.ovra");
    ASSERT_TRUE(writeContainerToFile(bundle, target, nullptr, nullptr, true).ok);

    ProjectBundle read;
    LoadResult result;
    std::vector<std::pair<int, int>> steps;
    readContainerFile(result, target, read, nullptr, [&](int done, int total) { steps.emplace_back(done, total); });
    ASSERT_TRUE(result.ok) << result.error;

    // The total of 4 equals three pads plus one base sound, and the first call comes with nothing
    // done yet.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(read.name, "Song");
    EXPECT_EQ(read.appBuild, "abcd1234");
    EXPECT_EQ(read.engineRate, 26040.0);
    EXPECT_EQ(read.formatVersion, 4);
    EXPECT_TRUE(read.state.isEquivalentTo(bundle.state));
    EXPECT_EQ(read.legacyConfig, bundle.legacyConfig);
    EXPECT_EQ(read.sp12Original.getSize(), 824546u);
    EXPECT_FALSE(read.historyDropped);
    EXPECT_FALSE(read.storeAvailable);

    ASSERT_EQ(read.pads.size(), 3u);
    for (const auto& pad : read.pads)
        EXPECT_FALSE(pad.missing) << pad.missingReason;
    const auto& pad = read.pads[1];
    EXPECT_EQ(pad.layers, bundle.pads[1].layers);
    ASSERT_TRUE(pad.base.has_value());
    EXPECT_EQ(pad.base->layers, bundle.pads[1].base->layers);
    EXPECT_EQ(pad.base->gainShift, 2);
    ASSERT_EQ(pad.ownedAudio->getNumChannels(), 2);
    // Every 53rd sample is compared, within a tolerance as the audio need not return bit for bit.
    // The base below is allowed five times the difference.
    for (int i = 0; i < expectedAudio.getNumSamples(); i += 53)
        EXPECT_NEAR(pad.ownedAudio->getSample(1, i), expectedAudio.getSample(1, i), 2.0e-7f);
    for (int i = 0; i < expectedBase.getNumSamples(); i += 53)
        EXPECT_NEAR(pad.base->ownedAudio->getSample(0, i), expectedBase.getSample(0, i), 1.0e-6f);

    ASSERT_NE(read.history, nullptr);
    EXPECT_EQ(read.history->checkpoints.size(), 2u);
    EXPECT_EQ(read.history->writeIndex(), history->writeIndex());
    for (const auto& checkpoint : read.history->checkpoints)
        EXPECT_TRUE(read.history->blobsAvailableFor(*checkpoint));
}

// A history blob that is a pad's own sound is written once, as the pad entry; the reader
// gives the blob the pad's bytes.
TEST(ContainerRoundTrip, HistoryBlobSharedWithAPadIsStoredOnce)
{
    test::TempFolder folder;
    auto bundle = testBundle(1);
    PadBlobCache padBlobs;
    Checkpoint checkpoint;
    BlobMap blobs;
    // Captured from the very bundle that is saved, so the checkpoint's blob and the pad hold the
    // same sound.
    ASSERT_TRUE(buildCheckpoint(bundle, "Sample A1", "t", History(), nullptr, padBlobs, checkpoint, blobs).ok);
    bundle.history = std::make_shared<const History>(*History().addCheckpoint(checkpoint, blobs, false));

    const auto target = folder.file("shared.ovra");
    ASSERT_TRUE(writeContainerToFile(bundle, target, nullptr, nullptr, false).ok);
    // The exact list proves that no separate blob entry was written.
    EXPECT_EQ(test::zipEntryNames(target),
              (juce::StringArray{"project.json", "bank-A/pad-1.wav", "history/index.json"}));

    ProjectBundle read;
    LoadResult result;
    readContainerFile(result, target, read, nullptr, {});
    ASSERT_TRUE(result.ok);
    ASSERT_NE(read.history, nullptr);
    ASSERT_EQ(read.history->blobs.size(), 1u);
    // With no entry of its own in the archive, the blob must still come back with bytes.
    EXPECT_NE(read.history->blobs.begin()->second.wav, nullptr);
    EXPECT_TRUE(read.history->blobsAvailableFor(*read.history->checkpoints[0]));
}

TEST(ContainerRoundTrip, MemoryContainerMatchesTheFile)
{
    test::TempFolder folder;
    // Built separately from the same arguments, so equal bytes also rely on testBundle giving the
    // same content each time.
    auto a = testBundle(3);
    auto b = testBundle(3);
    juce::MemoryBlock memory;
    ASSERT_TRUE(writeContainerToMemory(a, memory).ok);
    const auto target = folder.file("m.ovra");
    ASSERT_TRUE(writeContainerToFile(b, target, nullptr, nullptr, true).ok);
    EXPECT_EQ(memory, test::fileBytes(target));
    EXPECT_NE(a.pads[0].ownedAudio, nullptr); // memory saves keep the audio

    ProjectBundle read;
    LoadResult result;
    readContainerFromMemory(result, memory.getData(), memory.getSize(), read, nullptr, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read.pads.size(), 3u);
}
} // namespace ovra::project
