// The reconcile pass at a restart: moved and renamed files take their earlier rows back with
// their favourites and collections, deleted files are marked missing, nothing is doubled.
#include "LibraryTestSupport.h"

#include "library/LibraryFolderWalk.h"
#include "platform/FolderLinks.h"
#include "platform/FolderListing.h"
#include "platform/SettingsFolder.h"
#include "platform/StoredPath.h"
#include "support/OddFileNames.h"
#include "support/ScopedEnvironment.h"
#include "support/SampleLibraryCorpus.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <set>

using namespace ovra;
using namespace ovra::library;

namespace
{
// File i goes into folder Sub(i % 3), and its sound is made from the number firstIndex + i. Two
// folders share no sound as long as their number ranges stay apart: below, A uses 0 to 299 and B
// uses 1000 to 1009. Overlapping ranges would put one sound under two paths and upset the counts
// of relocated and duplicate files.
juce::File writeReconcileFolder(const juce::File& folder, int count, int firstIndex)
{
    for (int i = 0; i < count; ++i)
        test::writeSoundFile(
            folder.getChildFile("Sub" + juce::String(i % 3)).getChildFile("r" + juce::String(i) + ".wav"),
            "wav", test::makeDistinctSound(firstIndex + i, 3000, 1, 44100), 44100);
    return folder;
}

// The library of `file` opened, with its import thread running (a start of the program).
struct RunningLibrary
{
    explicit RunningLibrary(const juce::File& file)
        : store(file)
        , service(store)
    {
        // The reports are attached before the thread starts, so no import can finish while nobody
        // is listening for its summary.
        reports.attach(service);
        service.startThread();
    }

    // The order of these members matters. They are built from top to bottom and destroyed from
    // bottom to top, so the service goes first, while the store and the reports it was given still
    // exist.
    LibraryStore store;
    test::ImportReports reports;
    LibraryImportService service;
};
} // namespace

TEST(LibraryReconcile, MovedFilesKeepTheirRowsAndDeletedOnesAreMarkedMissing)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    const auto rootA = writeReconcileFolder(temp.file("A"), 300, 0);
    const auto rootB = writeReconcileFolder(temp.file("B"), 10, 1000);
    std::map<juce::String, int64_t> idOf;
    int64_t collection = -1;
    {
        // This block is the first run of the program. Its end destroys the service and the store,
        // so the files below are moved with no library open on them.
        LibraryStore store(file);
        test::ImportReports reports;
        LibraryImportService service(store);
        reports.attach(service);
        service.startThread();
        service.importFolderAsRoot(rootA);
        service.importFolderAsRoot(rootB);
        // Two imports were asked for, so one summary does not show that both are finished; the
        // wait also needs the service to be idle.
        ASSERT_TRUE(test::waitUntil([&] { return !reports.summaries.empty() && !service.isImporting(); }));
        for (const auto& row : store.listPresence())
            idOf[row.path] = row.id;
        // 300 files of A and 10 of B, each with its own path and so its own row.
        ASSERT_EQ(idOf.size(), 310u);
        collection = store.createCollection("Moved ones");
        // Files 0 to 149 are the ones that get a new path below. Each is made both a favourite and
        // a member, so that the loss of either would show after the restart.
        for (int i = 0; i < 150; ++i)
        {
            const auto id =
                idOf.at(rootA.getChildFile("Sub" + juce::String(i % 3) + "/r" + juce::String(i) + ".wav")
                            .getFullPathName());
            ASSERT_EQ(store.setFavorite(id, true), LibraryStore::WriteStatus::Ok);
            ASSERT_EQ(store.addToCollection(collection, id), LibraryStore::WriteStatus::Ok);
        }
    }

    // While the program is not running: 100 renamed in place, 50 moved to the other root, 20 deleted.
    std::map<int64_t, juce::String> newPathOf;
    std::vector<int64_t> deleted;
    // The index decides the fate of a file: 0 to 99 are renamed in their folder, 100 to 149 go to
    // the other root, 150 to 169 are deleted. Files 170 to 299 stay untouched.
    for (int i = 0; i < 170; ++i)
    {
        const auto old = rootA.getChildFile("Sub" + juce::String(i % 3) + "/r" + juce::String(i) + ".wav");
        const auto id = idOf.at(old.getFullPathName());
        if (i < 100)
        {
            const auto renamed = old.getSiblingFile("renamed " + juce::String(i) + ".wav");
            ASSERT_TRUE(old.moveFileTo(renamed));
            newPathOf[id] = renamed.getFullPathName();
        }
        else if (i < 150)
        {
            const auto moved = rootB.getChildFile("Moved/m" + juce::String(i) + ".wav");
            // The folder is made on the first turn; on later turns it exists already, which
            // createDirectory also answers with success.
            ASSERT_TRUE(moved.getParentDirectory().createDirectory());
            ASSERT_TRUE(old.moveFileTo(moved));
            newPathOf[id] = moved.getFullPathName();
        }
        else
        {
            ASSERT_TRUE(old.deleteFile());
            deleted.push_back(id);
        }
    }

    RunningLibrary restarted(file);
    auto& store = restarted.store;
    auto& reports = restarted.reports;
    auto& service = restarted.service;
    service.requestReconcile();
    ASSERT_TRUE(reports.waitForSummaries(1));
    // This reference is read before the second pass adds its own summary to the list; it should
    // not be used after that.
    const auto& summary = reports.summaries[0];
    // 100 renamed and 50 moved files make 150. None is analysed again, because each one is
    // recognised as the sound of a row that lost its file.
    EXPECT_EQ(summary.relocated, 150);
    EXPECT_EQ(summary.analysed, 0);
    EXPECT_EQ(summary.duplicates, 0);

    test::RawDatabase db(file);
    // The total stays at 310: a moved file takes its old row instead of adding one, and a deleted
    // file keeps its row.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), 310);
    for (const auto& [id, path] : newPathOf)
    {
        const auto record = store.getRecord(id);
        ASSERT_TRUE(record.has_value()) << id;
        EXPECT_EQ(record->path, path);
        EXPECT_EQ(record->present, 1);
        EXPECT_EQ(record->favorite, 1);
        EXPECT_EQ(record->analysisStatus, "done");
    }
    EXPECT_EQ(
        db.count("SELECT COUNT(*) FROM collection_members WHERE collection_id = " + juce::String(collection)),
        150);
    for (const auto id : deleted)
        EXPECT_EQ(store.getRecord(id)->present, 0) << id;
    // Exactly the 20 deleted files are missing. A higher count would mean that a moved file had
    // left its old row behind.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples WHERE present = 0"), 20);
    for (const auto& [id, path] : newPathOf)
    {
        // This picks the 50 files that changed root. Their folder label follows the new place, the
        // name of root B and the folder below it, and is not kept from A.
        if (path.contains("/Moved/"))
        {
            EXPECT_EQ(store.getRecord(id)->tags, juce::String("B/Moved")) << path;
        }
    }

    // A second pass with nothing changed finds nothing to do.
    service.requestReconcile();
    ASSERT_TRUE(reports.waitForSummaries(2));
    // A Summary with no values set stands for a pass without any work, so this covers every field
    // that its comparison looks at.
    EXPECT_EQ(reports.summaries[1], LibraryImportService::Summary{});
}

// A library folder whose name is not text: kept as the system's path, found again at the next
// start through its folder link (made again when the links are gone), its files' rows the same;
// a name inside it that is not text is told in the summary.
TEST(LibraryReconcile, ARootInAFolderOfAnyNameIsFoundAgainAtTheNextStart)
{
    test::TempFolder temp;
    // The settings folder is pointed into the temp folder before any path is resolved, so that the
    // folder links made by this test stay out of the user's own settings.
    const test::ScopedEnvironment settings(platform::settingsFolderOverrideVariable,
                                           temp.file("settings").getFullPathName().toRawUTF8());
    const auto file = temp.file("library.db");
    // The byte E9 followed by a space is not valid UTF-8. The space also ends the hex escape; a
    // hex digit in its place would be read as part of it.
    ASSERT_TRUE(test::makeOddFolder(temp.path(), "Caf\xe9 Kit"));
    const auto real = test::oddPathIn(temp.path(), "Caf\xe9 Kit");
    // The files below are written through this usable path, while `real` keeps the bytes of the
    // folder's name for the comparison with the stored root.
    const auto root = platform::usablePathOfBytes(real).file;
    ASSERT_TRUE(root.isDirectory());
    writeReconcileFolder(root, 6, 0);
    ASSERT_TRUE(test::makeOddFile(root, "\xc0 la carte.wav", "x", 1));
    std::set<juce::String> paths;
    {
        RunningLibrary first(file);
        auto& store = first.store;
        first.service.importFolderAsRoot(root);
        ASSERT_TRUE(test::waitUntil([&] { return !first.reports.summaries.empty() && !first.service.isImporting(); }));
        EXPECT_EQ(first.reports.summaries[0].namesNotText, 1);
        ASSERT_EQ(store.listRoots().size(), 1u);
        EXPECT_TRUE(store.listRoots()[0].path.startsWith(platform::storedPathPrefix));
        // The stored form has to lead back to the very bytes of the name; the link path alone
        // would be of no use once the links are removed.
        EXPECT_EQ(platform::pathBytesOfStored(store.listRoots()[0].path), real);
        for (const auto& row : store.listPresence())
            paths.insert(row.path);
        // Six paths, not seven: the file whose name is not text is counted in the summary and gets
        // no row.
        EXPECT_EQ(paths.size(), 6u);
    }
    // With the links gone, the next start can reach the root only by making its link again from
    // the stored bytes.
    ASSERT_TRUE(platform::removeFolderTree(platform::folderLinksFolder()));

    RunningLibrary restarted(file);
    restarted.service.requestReconcile();
    ASSERT_TRUE(restarted.reports.waitForSummaries(1));
    const auto& reports = restarted.reports;
    const auto& store = restarted.store;
    EXPECT_EQ(reports.summaries[0].missingFolders, 0);
    EXPECT_EQ(reports.summaries[0].namesNotText, 1);
    std::set<juce::String> again;
    for (const auto& row : store.listPresence())
    {
        // Rows are known by their path, so the link made again must have the same name as before.
        // Another name would show here as other paths or as rows marked missing.
        again.insert(row.path);
        EXPECT_EQ(row.present, 1) << row.path;
    }
    EXPECT_EQ(again, paths) << "the same rows, through the same link";
}

TEST(LibraryReconcile, ARootThatIsGoneStaysListedAndItsRowsAreMissing)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    const auto root = writeReconcileFolder(temp.file("Gone"), 6, 0);
    LibraryStore store(file);
    test::ImportReports reports;
    LibraryImportService service(store);
    reports.attach(service);
    service.startThread();
    service.importFolderAsRoot(root);
    ASSERT_TRUE(reports.waitForSummaries(1));
    ASSERT_TRUE(root.deleteRecursively());
    service.requestReconcile();
    ASSERT_TRUE(reports.waitForSummaries(2));
    // The last summary belongs to the rescan and the first to the import, when the folder was
    // still there.
    EXPECT_EQ(reports.summaries.back().missingFolders, 1) << "the rescan tells the folder it did not find";
    EXPECT_EQ(reports.summaries.front().missingFolders, 0);
    EXPECT_EQ(store.listRoots().size(), 1u);
    test::RawDatabase db(file);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples WHERE present = 0"), 6);
}

TEST(LibraryFolderWalk, FolderLabelsNameTheRootAndTheFoldersBelowIt)
{
    const juce::File root("/music/Drums");
    EXPECT_EQ(relativeFolderOf(root.getChildFile("Kicks/Acoustic/k.wav"), root, "Drums"),
              juce::String("Drums/Kicks/Acoustic"));
    EXPECT_EQ(relativeFolderOf(root.getChildFile("k.wav"), root, "Drums"), juce::String("Drums"));
    // A file directly in the root with no label for the root has no folder to name, so the answer
    // is no value and not an empty text.
    EXPECT_FALSE(relativeFolderOf(root.getChildFile("k.wav"), root, "").has_value());
    EXPECT_EQ(relativeFolderOf(root.getChildFile("A/k.wav"), root, ""), juce::String("A"));
    // A file outside the root gets the root's label alone, without any part of its own path.
    EXPECT_EQ(relativeFolderOf(juce::File("/elsewhere/k.wav"), root, "Drums"), juce::String("Drums"));
}

TEST(LibraryFolderWalk, SkipsHiddenPackagedLinkedOutAndVideoFilesAndIgnoresTheRest)
{
    test::TempFolder temp;
    const auto corpus = test::makeSampleLibraryCorpus(temp.path(), 6);
    // The counter starts at -1, a count that cannot occur, so a walk that never set it would fail
    // the check.
    int skipped = -1;
    const auto files = collectAudioFiles(corpus.root, true, skipped, {});
    EXPECT_EQ(skipped, corpus.expectedSkipped);
    EXPECT_EQ(files.size(), corpus.rows);
    for (const auto& path : files)
        EXPECT_FALSE(path.contains("/.") || path.contains(".vst3") || path.contains("/Linked/")) << path;

    // A name whose bytes are not UTF-8 text is passed over and counted, never imported under a
    // name that is not its own.
    {
        // The path is built as plain bytes and opened through the system, because the byte FF
        // never occurs in UTF-8 and a juce::String is meant for text.
        const auto raw =
            corpus.root.getChildFile("Drums").getFullPathName().toStdString() + "/bad\xff name.wav";
        const int fd = ::open(raw.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
        int withBadName = -1;
        const auto found = collectAudioFiles(corpus.root, true, withBadName, {});
        // The file adds one to the skipped count and nothing to the list, which keeps its earlier
        // size.
        EXPECT_EQ(withBadName, corpus.expectedSkipped + 1);
        EXPECT_EQ(found.size(), corpus.rows);
        ::unlink(raw.c_str());
    }

    int shallowSkipped = -1;
    EXPECT_EQ(collectAudioFiles(corpus.root.getChildFile("Broken"), false, shallowSkipped, {}).size(), 4);
    EXPECT_EQ(shallowSkipped, 0);

    int cancelledSkipped = -1;
    // A walk told to stop at the first question gives an empty list. The calls above pass an empty
    // function instead, which has to mean that nobody cancels.
    EXPECT_TRUE(collectAudioFiles(corpus.root, true, cancelledSkipped, [] { return true; }).isEmpty());
}
