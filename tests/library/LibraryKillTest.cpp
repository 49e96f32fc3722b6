// A program killed in the middle of an import never leaves a broken library: the test runs the
// import in a child process, kills it (SIGKILL) at five points, and checks the database each time;
// a last, uninterrupted run completes the import.
#include "LibraryTestSupport.h"

#include "support/SampleLibraryCorpus.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. posix_spawn is handed this array, so the child
// inherits the variable that the parent test sets, and learns from it which half it has to play.
extern char** environ;

using namespace ovra;
using namespace ovra::library;

namespace
{
// Switch and argument in one: while it is unset the child test skips itself; once set, its value
// is the folder the child works in, and the kill test skips itself.
constexpr const char* kKillChildVariable = "OVRA_LIBRARY_KILL_CHILD";
constexpr int kRelocatedFiles = 20;

juce::File killDatabaseIn(const juce::File& folder)
{
    return folder.getChildFile("library.db");
}

// Rows whose file lies below the folder.
int rowsBelow(const test::RawDatabase& db, const juce::File& folder)
{
    const auto prefix = folder.getFullPathName() + "/";
    // Compares a plain prefix, so "%" and "_" in a temp path have no special meaning; for
    // "/t/Library/" the first 11 characters of each path are compared, and the closing slash keeps
    // "/t/Library2/a.wav" out. Quotes are doubled because the text goes straight into the SQL.
    return db.count("SELECT COUNT(*) FROM samples WHERE substr(path, 1, " + juce::String(prefix.length()) +
                    ") = '" + prefix.replace("'", "''") + "'");
}
} // namespace

// The child half: imports the folder as a root until it is killed.
TEST(LibraryKill, ChildImportsUntilKilled)
{
    const char* folderText = std::getenv(kKillChildVariable);
    if (folderText == nullptr)
        GTEST_SKIP() << "runs as the child of the kill test";
    const juce::File folder(juce::String::fromUTF8(folderText));
    LibraryStore store(killDatabaseIn(folder));
    ASSERT_TRUE(store.isOpen());
    LibraryImportService service(store);
    service.startThread();
    service.importFolderAsRoot(folder.getChildFile("Library"));
    folder.getChildFile("started").create();
    // Stays alive for about 300 seconds (15000 rounds of 20 ms) even when the import is done,
    // because the parent has to find a running process to kill; the bound ends a child whose
    // parent is gone.
    for (int waited = 0; waited < 300000; waited += 20)
    {
        if (!service.isImporting())
            folder.getChildFile("finished").create();
        juce::Thread::sleep(20);
    }
}

// The database is not reset between kill points, so each child starts from what the killed one
// before it left, and the last run starts from the sum of all five.
TEST(LibraryKill, AKilledImportLeavesAWholeLibraryThatARestartCompletes)
{
    if (std::getenv(kKillChildVariable) != nullptr)
        GTEST_SKIP();
    test::TempFolder temp;
    const auto corpus = test::makeSampleLibraryCorpus(temp.path(), 2000);
    const auto file = killDatabaseIn(temp.path());

    // Files the library knows from elsewhere, favourites and in a collection, that the user has
    // since moved into the folder being imported.
    std::vector<int64_t> earlierIds;
    int64_t collection = -1;
    {
        // The store and service of this block are gone before the first child opens the same
        // database. The service is declared last, so it is destroyed before the reports and the
        // store it was joined to.
        const auto elsewhere = temp.file("Elsewhere");
        for (int i = 0; i < kRelocatedFiles; ++i)
            test::writeSoundFile(elsewhere.getChildFile("e" + juce::String(i) + ".wav"), "wav",
                                 test::makeDistinctSound(50000 + i, 4000, 1, 44100), 44100);
        LibraryStore store(file);
        test::ImportReports reports;
        LibraryImportService service(store);
        reports.attach(service);
        service.startThread();
        service.importFolder(elsewhere, true);
        ASSERT_TRUE(reports.waitForSummaries(1));
        collection = store.createCollection("Earlier");
        for (const auto& row : store.listPresence())
        {
            earlierIds.push_back(row.id);
            store.setFavorite(row.id, true);
            store.addToCollection(collection, row.id);
        }
        ASSERT_EQ(earlierIds.size(), static_cast<size_t>(kRelocatedFiles));
        ASSERT_TRUE(corpus.root.getChildFile("Moved In").createDirectory());
        // The move also renames, e3.wav to m3.wav, so neither path nor name leads back to the
        // earlier row; yet the end of the test wants the same ids.
        for (int i = 0; i < kRelocatedFiles; ++i)
            ASSERT_TRUE(elsewhere.getChildFile("e" + juce::String(i) + ".wav")
                            .moveFileTo(corpus.root.getChildFile("Moved In/m" + juce::String(i) + ".wav")));
    }
    const int batchRows = corpus.rows + kRelocatedFiles;

    const auto exe =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
    std::string program = exe;
    std::string filter = "--gtest_filter=LibraryKill.ChildImportsUntilKilled";
    char* argv[] = {program.data(), filter.data(), nullptr};
    test::ScopedEnvironment env(kKillChildVariable, temp.path().getFullPathName().toRawUTF8());

    // Kill points: just after the start, then after growing numbers of analysed rows.
    for (const int analysedAtLeast : {-1, 1, 300, 900, 1500})
    {
        // Markers left from the round before would make the new child look started, or even
        // finished, before it is.
        temp.file("started").deleteFile();
        temp.file("finished").deleteFile();
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
        {
            test::RawDatabase watch(file, true);
            const bool reached = test::waitUntil(
                [&]
                {
                    if (!temp.file("started").exists())
                        return false;
                    // A finished import ends the wait too, so a count that can no longer grow does
                    // not run into the timeout.
                    if (analysedAtLeast < 0 || temp.file("finished").exists())
                        return true;
                    return watch.count("SELECT COUNT(*) FROM samples WHERE analysis_status <> 'pending'") >=
                           analysedAtLeast;
                },
                300000);
            // Expects rather than asserts, so that after a timeout the child is still killed and
            // reaped.
            EXPECT_TRUE(reached) << "kill point " << analysedAtLeast;
        }
        ::kill(child, SIGKILL);
        // kill only sends the signal; waitpid returns once the child has ended, so that it no
        // longer writes to the database while the checks read it.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own at kill point " << analysedAtLeast;

        test::RawDatabase db(file);
        ASSERT_TRUE(db.isOpen());
        EXPECT_EQ(db.scalar("PRAGMA integrity_check"), "ok") << analysedAtLeast;
        const int below = rowsBelow(db, corpus.root);
        // All or nothing: the rows below the root, the 20 relocated ones included, have to arrive
        // together. A count of 20, for instance, would mean that the moves were kept and the new
        // rows lost.
        EXPECT_TRUE(below == 0 || below == batchRows)
            << "half a batch: " << below << " at " << analysedAtLeast;
        EXPECT_EQ(
            db.count(
                "SELECT COUNT(*) FROM collection_members WHERE sample_id NOT IN (SELECT id FROM samples)"),
            0);
        EXPECT_EQ(db.count("SELECT COUNT(*) FROM collection_members"), kRelocatedFiles);
    }

    // A restart completes what the killed runs left.
    LibraryStore store(file);
    ASSERT_TRUE(store.isOpen());
    test::ImportReports reports;
    LibraryImportService service(store);
    reports.attach(service);
    service.startThread();
    service.importFolderAsRoot(corpus.root);
    ASSERT_TRUE(
        test::waitUntil([&] { return !reports.summaries.empty() && !service.isImporting(); }, 300000));

    test::RawDatabase db(file);
    EXPECT_EQ(db.scalar("PRAGMA integrity_check"), "ok");
    // No row is left over for the old places of the moved files: the 20 earlier rows are counted
    // within the batch.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), batchRows);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples WHERE analysis_status = 'pending'"), 0);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples WHERE analysis_status = 'done'"),
              corpus.expectedDone + kRelocatedFiles);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples WHERE analysis_status = 'failed'"),
              corpus.expectedFailed);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples WHERE analysis_status = 'duplicate'"),
              corpus.expectedDuplicates);
    for (const auto id : earlierIds)
    {
        const auto record = store.getRecord(id);
        ASSERT_TRUE(record.has_value()) << id;
        EXPECT_TRUE(record->path.contains("/Moved In/")) << record->path;
        EXPECT_EQ(record->favorite, 1);
    }
    EXPECT_EQ(
        db.count("SELECT COUNT(*) FROM collection_members WHERE collection_id = " + juce::String(collection)),
        kRelocatedFiles);
    // Six imports named this root, five of them in killed children, and it is listed once; the
    // first import, of the other folder, must not have added a root.
    EXPECT_EQ(store.listRoots().size(), 1u);
}
