// The import thread: folder imports with progress and their summary, cancel, re-analysis,
// organisation writes, thumbnails and shutting down in the middle of an analysis.
#include "LibraryTestSupport.h"

#include "library/WaveformBlob.h"
#include "support/ImportUnitGate.h"
#include "support/MessageOrder.h"
#include "support/SampleLibraryCorpus.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace ovra;
using namespace ovra::library;
using Summary = LibraryImportService::Summary;

namespace
{
class LibraryImport : public ::testing::Test
{
protected:
    std::unique_ptr<LibraryImportService> startService()
    {
        auto service = std::make_unique<LibraryImportService>(store);
        reports.attach(*service);
        service->startThread();
        return service;
    }

    // A plain folder of `count` distinct WAVs.
    juce::File writeFolder(const juce::String& name, int count, int firstIndex = 0, double seconds = 0.1)
    {
        const auto folder = temp.file(name);
        for (int i = 0; i < count; ++i)
            test::writeSoundFile(
                folder.getChildFile("s" + juce::String(firstIndex + i) + ".wav"), "wav",
                test::makeDistinctSound(firstIndex + i, static_cast<int>(seconds * 44100), 1, 44100), 44100);
        return folder;
    }

    int rows(const juce::String& where = "1") const
    {
        return db.count("SELECT COUNT(*) FROM samples WHERE " + where);
    }

    test::TempFolder temp;
    juce::File file = temp.file("library.db");
    LibraryStore store{file};
    test::RawDatabase db{file};
    test::ImportReports reports;
};
} // namespace

TEST_F(LibraryImport, ACorpusImportsWithSteadyProgressAndASummaryThatMatchesTheTable)
{
    const auto corpus = test::makeSampleLibraryCorpus(temp.path(), 2000);
    auto service = startService();
    service->importFolderAsRoot(corpus.root);

    // Progress as the browser polls it: never backwards, and processed never past the total.
    int lastProcessed = 0;
    int lastTotal = 0;
    bool sawProgress = false;
    const auto deadline = juce::Time::getMillisecondCounter() + 300000;
    while (reports.summaries.empty() && juce::Time::getMillisecondCounter() < deadline)
    {
        const int processed = service->getProcessedCount();
        const int total = service->getTotalCount();
        if (service->isImporting())
        {
            EXPECT_GE(processed, lastProcessed);
            EXPECT_GE(total, lastTotal);
            EXPECT_LE(processed, total);
            sawProgress = sawProgress || (processed > 0 && processed < total);
            lastProcessed = processed;
            lastTotal = total;
        }
        test::deliverQueuedMessages();
        juce::Thread::sleep(10);
    }
    ASSERT_EQ(reports.summaries.size(), 1u);
    EXPECT_TRUE(sawProgress);
    EXPECT_FALSE(service->isImporting());
    EXPECT_EQ(service->getProcessedCount(), corpus.rows);
    EXPECT_EQ(service->getTotalCount(), corpus.rows);

    const auto& summary = reports.summaries[0];
    EXPECT_EQ(summary.analysed, corpus.expectedDone);
    EXPECT_EQ(summary.failed, corpus.expectedFailed);
    EXPECT_EQ(summary.duplicates, corpus.expectedDuplicates);
    EXPECT_EQ(summary.skipped, corpus.expectedSkipped);
    EXPECT_EQ(summary.relocated, 0);
    EXPECT_EQ(summary.cancelled, 0);
    EXPECT_EQ(summary.purged, 0);
    EXPECT_EQ(rows(), corpus.rows);
    EXPECT_EQ(rows("analysis_status = 'done'"), summary.analysed);
    EXPECT_EQ(rows("analysis_status = 'failed'"), summary.failed);
    EXPECT_EQ(rows("analysis_status = 'duplicate'"), summary.duplicates);
    EXPECT_EQ(rows("analysis_status = 'done' AND (hash IS NULL OR waveform_blob IS NULL OR duration_seconds "
                   "IS NULL)"),
              0);
    EXPECT_EQ(rows("analysis_status <> 'done' AND hash IS NOT NULL"), 0);
    EXPECT_EQ(
        rows("path LIKE '%/Synth.vst3/%' OR path LIKE '%/Linked/%' OR path LIKE '%.mov' OR name LIKE '.%'"),
        0);

    const auto roots = store.listRoots();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].path, corpus.root.getFullPathName());

    const auto kickId = store.findIdByPath(corpus.kick.getFullPathName());
    ASSERT_TRUE(kickId.has_value());
    const auto kick = store.getRecord(*kickId);
    EXPECT_EQ(kick->sampleClass, juce::String("kick"));
    EXPECT_EQ(kick->classConfidence, 0.9);
    EXPECT_EQ(kick->tags, juce::String("Library/Drums/Kicks"));
    EXPECT_EQ(kick->format, "wav");
    EXPECT_EQ(kick->sampleRate, 44100);
    const auto blob = store.getWaveformBlob(*kickId);
    ASSERT_TRUE(blob.has_value());
    ASSERT_EQ(blob->size(), 516u);
    EXPECT_EQ((std::vector<uint8_t>(blob->begin(), blob->begin() + 4)),
              (std::vector<uint8_t>{0xE1, 0x01, 0x00, 0x01}));
    EXPECT_TRUE(decodeWaveformBlob(*blob).has_value());

    // The copy is the duplicate, the original keeps its hash.
    const auto original = store.getRecord(*store.findIdByPath(corpus.original.getFullPathName()));
    EXPECT_EQ(original->analysisStatus, "done");
    EXPECT_EQ(db.scalar("SELECT name FROM samples WHERE analysis_status = 'duplicate'"),
              "copy_of_sound_00001" + corpus.original.getFileExtension());
}

// The folder is walked on the import thread, never on the caller's: the call returns before a
// single file was looked at, and a cancel stops a walk that has not run yet.
TEST_F(LibraryImport, ImportFolderReturnsAtOnceAndTheWalkRunsOnTheImportThread)
{
    const auto folder = writeFolder("Kit", 30);
    {
        LibraryImportService service(store);
        reports.attach(service);
        service.importFolder(folder, true);
        EXPECT_TRUE(service.isImporting());
        EXPECT_EQ(service.getTotalCount(), 0);
        service.startThread();
        ASSERT_TRUE(reports.waitForSummaries(1));
        EXPECT_EQ(reports.summaries[0].analysed, 30);
        EXPECT_EQ(service.getTotalCount(), 30);
    }
    EXPECT_EQ(rows("analysis_status = 'done'"), 30);

    const auto more = writeFolder("More", 10, 100);
    LibraryImportService service(store);
    reports.attach(service);
    service.importFolder(more, true);
    service.cancelImport();
    service.startThread();
    ASSERT_TRUE(reports.waitForSummaries(2));
    EXPECT_EQ(reports.summaries[1], Summary{.cancelled = 1}) << "the folder not walked counts as one";
    EXPECT_EQ(rows(), 30);
}

TEST_F(LibraryImport, ImportingTheSameFolderTwiceQuicklyQueuesEachFileOnce)
{
    const auto folder = writeFolder("Twice", 25);
    auto service = startService();
    service->importFolder(folder, true);
    service->importFolder(folder, true);
    ASSERT_TRUE(test::waitUntil([&] { return !reports.summaries.empty() && !service->isImporting(); }));
    int analysed = 0;
    for (const auto& summary : reports.summaries)
        analysed += summary.analysed;
    EXPECT_EQ(analysed, 25);
    EXPECT_EQ(rows(), 25);
}

TEST_F(LibraryImport, ACancelRemovesTheRowsAndTheRootOfTheJob)
{
    const auto earlier = writeFolder("Earlier", 5, 5000);
    {
        auto service = startService();
        service->importFolderAsRoot(earlier);
        ASSERT_TRUE(reports.waitForSummaries(1));
    }
    const auto folder = writeFolder("Big", 300, 0, 0.5);
    auto service = startService();
    service->importFolderAsRoot(folder);
    ASSERT_TRUE(test::waitUntil([&] { return service->getProcessedCount() >= 20; }));
    service->cancelImport();
    ASSERT_TRUE(reports.waitForSummaries(2));
    const auto& summary = reports.summaries[1];
    EXPECT_EQ(summary.purged, 300);
    EXPECT_GE(summary.analysed, 20);
    EXPECT_FALSE(service->isImporting());
    EXPECT_EQ(rows(), 5);
    const auto roots = store.listRoots();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].path, earlier.getFullPathName());
}

// Wherever a cancel cuts into a run (held at the start of one unit while the cancel comes), the
// run ends reported as cancelled: what it left undone or rolled back is counted, never nothing.
// Before, a walk or a rescan the cancel cut short reported an ordinary run of nothing.
TEST_F(LibraryImport, ACancelAlwaysEndsTheRunReportedAsCancelledWhereverItCutsIn)
{
    using Unit = LibraryImportService::WorkUnit;
    struct Case
    {
        const char* name;
        Unit heldAt;
        bool rescan;
        Summary expected;
    };
    const Case cases[] = {
        {"walk cut short", Unit::FolderWalk, false, Summary{.cancelled = 1}},
        {"batch taken", Unit::BatchInsertion, false, Summary{.purged = 12}},
        {"at the first analysis", Unit::Analysis, false, Summary{.analysed = 1, .purged = 12}},
        {"rescan cut short", Unit::Reconcile, true, Summary{.cancelled = 1}},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto folder = writeFolder("Cut" + juce::String(index), 12, 1000 * (index + 1));
        ++index;
        const int before = rows();
        auto service = startService();
        {
            test::ImportUnitGate gate(*service, c.heldAt);
            if (c.rescan)
            {
                store.addRoot(folder.getFullPathName());
                service->requestReconcile();
            }
            else
            {
                service->importFolder(folder, true);
            }
            ASSERT_TRUE(gate.waitUntilHeld());
            service->cancelImport();
        }
        ASSERT_TRUE(reports.waitForSummaries(1));
        EXPECT_EQ(reports.summaries[0], c.expected);
        EXPECT_EQ(rows(), before) << "no row of the cancelled run stays";
        EXPECT_FALSE(service->isImporting());

        // The cancel ends that run only: the next one runs whole.
        const auto next = writeFolder("Next" + juce::String(index), 3, 50000 + 100 * index);
        service->importFolder(next, true);
        ASSERT_TRUE(reports.waitForSummaries(2));
        EXPECT_EQ(reports.summaries[1].analysed, 3);
        service.reset();
        reports.summaries.clear();
        if (c.rescan)
            for (const auto& root : store.listRoots())
                store.removeRootByPath(root.path);
    }
}

// A cancel while nothing runs cancels nothing later: before, it stayed set, and the next job
// that did not clear it (a re-analysis asked for from the browser) was dropped unrun.
TEST_F(LibraryImport, ACancelWhileNothingRunsLeavesTheNextJobAlone)
{
    const auto folder = writeFolder("Idle", 4);
    auto service = startService();
    service->importFolder(folder, true);
    ASSERT_TRUE(reports.waitForSummaries(1));
    service->cancelImport();

    const auto id = db.count("SELECT MIN(id) FROM samples");
    service->reanalyze(id, db.column("SELECT path FROM samples WHERE id = " + juce::String(id)).at(0), {}, false);
    ASSERT_TRUE(reports.waitForSummaries(2));
    EXPECT_EQ(reports.summaries[1], Summary{.analysed = 1});
    EXPECT_EQ(rows("analysis_status = 'done'"), 4);
}

// A rescan counts as a run from its request on, while the import thread is still busy with
// something else: a progress poll that asks then does not end before the rescan begins.
TEST_F(LibraryImport, ARescanIsImportingFromItsRequestUntilItsSummary)
{
    auto service = startService();
    std::mutex mutex;
    std::condition_variable changed;
    bool writing = false;
    bool released = false;
    service->submitWrite(
        [&](LibraryStore&)
        {
            std::unique_lock lock(mutex);
            writing = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        },
        {});
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::minutes(1), [&] { return writing; }));
    }
    service->requestReconcile();
    EXPECT_TRUE(service->isImporting()) << "asked for, the rescan is under way";
    {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    ASSERT_TRUE(reports.waitForSummaries(1));
    EXPECT_FALSE(service->isImporting());
}

TEST_F(LibraryImport, OrganisationWritesRunInOrderAndCompleteOnTheMessageThread)
{
    const auto id = store.insertSample({"/x/a.wav", "a.wav", "wav", 1, 1, {}});
    auto service = startService();
    std::vector<int> completions;
    service->submitWrite([id](LibraryStore& s) { s.setFavorite(id, true); },
                         [&] { completions.push_back(1); });
    service->submitWrite([](LibraryStore& s) { s.createCollection("Kit"); }, {});
    service->submitWrite({}, [&] { completions.push_back(99); }); // dropped, never completes
    service->submitWrite([](LibraryStore&) { throw std::runtime_error("a write that fails"); },
                         [&] { completions.push_back(3); });
    ASSERT_TRUE(test::waitUntil([&] { return completions.size() >= 2; }));
    test::deliverQueuedMessages();
    EXPECT_EQ(completions, (std::vector<int>{1, 3}));
    EXPECT_EQ(store.getRecord(id)->favorite, 1);
    EXPECT_EQ(store.listCollections().size(), 1u);
}

TEST_F(LibraryImport, AReanalysisThatCannotReadTheFileKeepsTheResultsOnlyWhenAsked)
{
    const auto folder = writeFolder("Re", 2);
    auto service = startService();
    service->importFolder(folder, true);
    ASSERT_TRUE(reports.waitForSummaries(1));
    const auto a = *store.findIdByPath(folder.getChildFile("s0.wav").getFullPathName());
    const auto b = *store.findIdByPath(folder.getChildFile("s1.wav").getFullPathName());
    const auto before = store.getRecord(a);
    ASSERT_TRUE(folder.getChildFile("s0.wav").replaceWithText("no longer a sound"));
    ASSERT_TRUE(folder.getChildFile("s1.wav").replaceWithText("nor this"));

    service->reanalyze(a, folder.getChildFile("s0.wav").getFullPathName(), {}, true);
    service->reanalyze(b, folder.getChildFile("s1.wav").getFullPathName(), {}, false);
    // The service's thread may take the first before the second is asked for: the two fail in
    // one run of it or in two.
    const auto failedSinceImport = [&]
    {
        int failed = 0;
        for (size_t i = 1; i < reports.summaries.size(); ++i)
            failed += reports.summaries[i].failed;
        return failed;
    };
    ASSERT_TRUE(reports.waitForSummaries(2));
    if (failedSinceImport() < 2)
    {
        ASSERT_TRUE(reports.waitForSummaries(3));
    }
    EXPECT_EQ(failedSinceImport(), 2);
    const auto kept = store.getRecord(a);
    EXPECT_EQ(kept->analysisStatus, "done");
    EXPECT_EQ(kept->hash, before->hash);
    EXPECT_EQ(kept->centroid, before->centroid);
    const auto lost = store.getRecord(b);
    EXPECT_EQ(lost->analysisStatus, "failed");
    EXPECT_FALSE(lost->hash.has_value());
    EXPECT_FALSE(lost->durationSeconds.has_value());
}

TEST_F(LibraryImport, AReanalysisOfAQueuedSampleDoesNotCountItTwice)
{
    const auto folder = writeFolder("Queue", 2);
    const auto a =
        store.insertSample({folder.getChildFile("s0.wav").getFullPathName(), "s0.wav", "wav", 1, 1, {}});
    const auto b =
        store.insertSample({folder.getChildFile("s1.wav").getFullPathName(), "s1.wav", "wav", 1, 1, {}});
    store.markAnalysisDone(a);
    store.markAnalysisDone(b);
    LibraryImportService service(store);
    reports.attach(service);
    service.reanalyze(a, folder.getChildFile("s0.wav").getFullPathName(), {}, false);
    EXPECT_EQ(service.getTotalCount(), 1);
    service.reanalyze(b, folder.getChildFile("s1.wav").getFullPathName(), {}, false);
    service.reanalyze(a, folder.getChildFile("s0.wav").getFullPathName(), {}, false);
    EXPECT_EQ(service.getTotalCount(), 2);
    service.startThread();
    ASSERT_TRUE(reports.waitForSummaries(1));
    EXPECT_EQ(reports.summaries[0].analysed, 2);
    EXPECT_EQ(service.getProcessedCount(), 2);
}

TEST_F(LibraryImport, ThumbnailsAreAnnouncedThirtyTwoAtATimeAndFailuresAreNotRetried)
{
    const auto folder = writeFolder("Thumbs", 40);
    auto service = startService();
    service->importFolder(folder, true);
    ASSERT_TRUE(reports.waitForSummaries(1));
    EXPECT_TRUE(reports.thumbnailBatches.empty()); // made during analysis, not announced

    ASSERT_TRUE(db.exec("UPDATE samples SET waveform_blob = NULL"));
    const auto broken = *store.findIdByPath(folder.getChildFile("s7.wav").getFullPathName());
    ASSERT_TRUE(folder.getChildFile("s7.wav").replaceWithText("gone bad"));
    service->requestThumbnailRescan();
    ASSERT_TRUE(test::waitUntil(
        [&]
        {
            size_t announced = 0;
            for (const auto& batch : reports.thumbnailBatches)
                announced += batch.size();
            return announced >= 39;
        }));
    ASSERT_EQ(reports.thumbnailBatches.size(), 2u);
    EXPECT_EQ(reports.thumbnailBatches[0].size(), 32u);
    EXPECT_EQ(reports.thumbnailBatches[1].size(), 7u);
    EXPECT_EQ(rows("waveform_blob IS NULL"), 1);

    // The broken file reads well again, and another row has lost its thumbnail. The one that
    // failed is not tried again, nudged or in the rescan; the other one is, after it, and is
    // announced on its own: once its batch is in, every batch before it is too.
    ASSERT_TRUE(test::writeSoundFile(folder.getChildFile("s7.wav"), "wav",
                                     test::makeDistinctSound(7, static_cast<int>(0.1 * 44100), 1, 44100),
                                     44100));
    const auto other = *store.findIdByPath(folder.getChildFile("s8.wav").getFullPathName());
    ASSERT_TRUE(db.exec("UPDATE samples SET waveform_blob = NULL WHERE id = " + juce::String(other)));
    service->nudgeThumbnail(broken);
    service->requestThumbnailRescan();
    ASSERT_TRUE(test::waitUntil([&] { return reports.thumbnailBatches.size() > 2; }));
    ASSERT_EQ(reports.thumbnailBatches.size(), 3u);
    EXPECT_EQ(reports.thumbnailBatches[2], std::vector<int64_t>{other});
    EXPECT_EQ(rows("waveform_blob IS NULL"), 1);
    EXPECT_FALSE(store.getWaveformBlob(broken).has_value());
}

// Shutting down while a long sound is being analysed never kills the thread: the analysis stops
// at its next check, the row stays 'pending', and the next start analyses it.
TEST_F(LibraryImport, ShuttingDownMidAnalysisLeavesTheRowPendingForTheNextStart)
{
    const auto folder = temp.file("Long");
    const auto longFile = folder.getChildFile("long take.wav");
    ASSERT_TRUE(
        test::writeSoundFile(longFile, "wav", test::makeDistinctSound(1, 44100 * 200, 1, 44100), 44100));
    {
        auto service = startService();
        service->importFolder(folder, true);
        ASSERT_TRUE(test::waitUntil([&] { return service->getCurrentFileName() == "long take.wav"; }));
    } // destroyed mid-analysis
    EXPECT_EQ(db.scalar("SELECT analysis_status FROM samples"), "pending");
    EXPECT_EQ(db.scalar("PRAGMA integrity_check"), "ok");

    auto service = startService();
    ASSERT_TRUE(reports.waitForSummaries(1));
    EXPECT_EQ(reports.summaries[0].analysed, 1);
    EXPECT_EQ(db.scalar("SELECT analysis_status FROM samples"), "done");
    EXPECT_NEAR(db.scalar("SELECT duration_seconds FROM samples").getDoubleValue(), 200.0, 1e-9);
}

TEST_F(LibraryImport, AClosedStoreStartsNoWorkAtAll)
{
    const auto newer = temp.file("newer.db");
    {
        test::RawDatabase raw(newer);
        ASSERT_TRUE(raw.exec("PRAGMA user_version=9"));
    }
    LibraryStore closed(newer);
    ASSERT_FALSE(closed.isOpen());
    LibraryImportService service(closed);
    bool ran = false;
    service.submitWrite([&](LibraryStore&) { ran = true; }, [&] { ran = true; });
    service.importFolder(writeFolder("Any", 1), true);
    service.requestReconcile();
    EXPECT_FALSE(service.isImporting());
    // The thread finds the store closed and ends without taking any work; whatever it would
    // have posted is delivered before a message posted after it ended.
    service.startThread();
    ASSERT_TRUE(test::waitUntil([&] { return !service.isThreadRunning(); }));
    ASSERT_TRUE(test::deliverEverythingPostedSoFar());
    EXPECT_FALSE(ran);
}
