// A library file SQLite cannot read never costs the user the library: it is set aside, bytes
// unchanged, and a fresh library starts; files that are merely busy, locked or in a folder that
// cannot be written are never moved.
#include "LibraryTestSupport.h"

#include "library/DamagedLibraryFile.h"

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawn() below so that the
// child sees the variables set just before the call.
extern char** environ;

using namespace ovra;
using namespace ovra::library;
using ovra::test::RawDatabase;

namespace
{
// Set only for the spawned child. Its presence tells the two halves of the read-only test apart,
// and its value is the path of the library to open.
constexpr const char* kReadOnlyChildVariable = "OVRA_LIBRARY_READ_ONLY_CHILD";

// A fixed seed gives the same bytes on each run, so a failure can be repeated. A size of 0 skips
// the loop and returns an empty block.
juce::MemoryBlock randomBytes(size_t size, int seed)
{
    juce::MemoryBlock bytes(size);
    juce::Random random(seed);
    for (size_t i = 0; i < size; ++i)
        static_cast<uint8_t*>(bytes.getData())[i] = static_cast<uint8_t>(random.nextInt(256));
    return bytes;
}

// A library of a few hundred rows, closed (its log checkpointed into the file).
void writeHealthyLibrary(const juce::File& file)
{
    // The store is closed when this function returns, so callers may then change the file
    // directly. The 600 rows also make it large enough for the page damage below, which needs more
    // than six pages of 4096 bytes.
    LibraryStore store(file);
    ASSERT_TRUE(store.isOpen());
    juce::Array<LibraryStore::NewSample> batch;
    for (int i = 0; i < 600; ++i)
        batch.add({"/samples/Drums/kick_" + juce::String(i) + "_with_a_longer_name.wav",
                   "kick_" + juce::String(i) + ".wav", "wav", 1000 + i, 2000 + i, juce::String("Drums")});
    ASSERT_EQ(store.insertPaths(batch).size(), 600);
}

std::vector<juce::File> setAsideFiles(const juce::File& folder)
{
    // The pattern also matches the -wal and -shm companions. Sorting puts the plain .db name
    // first, because it is a prefix of the other two, and the tests rely on that when they take
    // element 0 as the database.
    auto found = folder.findChildFiles(juce::File::findFiles, false, "library-damaged-*");
    std::sort(found.begin(), found.end());
    return {found.begin(), found.end()};
}

// The kinds differ in what survives: randomBytes leaves nothing of the library, overwrittenPage
// keeps the header and spoils one page behind it, and halfAFile keeps a good start whose later
// pages are gone.
enum class Damage
{
    randomBytes,
    overwrittenPage,
    halfAFile,
};

// The library must be closed before this runs, as the file is rewritten behind SQLite's back. A
// failed ASSERT here returns from this helper alone; the calling test is marked failed but carries
// on.
void damage(const juce::File& file, Damage kind)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    switch (kind)
    {
        case Damage::randomBytes:
            bytes = randomBytes(20000, 7);
            break;
        case Damage::overwrittenPage:
        {
            const size_t pageSize = 4096;
            // More than 24576 bytes are needed, so that the overwritten range, bytes 12288 to
            // 16383, lies well inside the file and its length does not change.
            ASSERT_GT(bytes.getSize(), 6 * pageSize);
            const auto noise = randomBytes(pageSize, 11);
            bytes.copyFrom(noise.getData(), static_cast<int>(3 * pageSize), pageSize);
            break;
        }
        case Damage::halfAFile:
            bytes.setSize(bytes.getSize() / 2);
            break;
    }
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
}
} // namespace

class DamagedLibrary : public ::testing::TestWithParam<Damage>
{
};

TEST_P(DamagedLibrary, IsSetAsideWithItsLogAndAFreshLibraryStarts)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    writeHealthyLibrary(file);
    damage(file, GetParam());
    // What a killed process may leave beside it goes with it.
    const auto wal = randomBytes(300, 3);
    // The two companions get different seeds and sizes, so a log kept under the wrong name would
    // not compare equal.
    const auto shm = randomBytes(200, 5);
    juce::File(file.getFullPathName() + "-wal").replaceWithData(wal.getData(), wal.getSize());
    juce::File(file.getFullPathName() + "-shm").replaceWithData(shm.getData(), shm.getSize());
    // Taken before the store opens, since afterwards a fresh library stands under this name and
    // the damaged bytes can only be found in the file set aside.
    juce::MemoryBlock damaged;
    ASSERT_TRUE(file.loadFileAsData(damaged));

    {
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
        const auto aside = setAsideFiles(temp.path());
        // One database with its -wal and -shm. A leftover log beside the fresh library would
        // belong to another file, so the three have to move together.
        ASSERT_EQ(aside.size(), 3u);
        const auto& kept = aside[0];
        EXPECT_TRUE(kept.getFileName().startsWith("library-damaged-") && kept.getFileName().endsWith(".db"));
        // The time in the name is not known here, so only the length is compared: 16 characters of
        // prefix, 15 of date and time and 3 of extension make 34. The folder is new, so no number
        // is added for a clash.
        EXPECT_EQ(kept.getFileName().length(), juce::String("library-damaged-20260101-120000.db").length());
        EXPECT_EQ(store.openNotice(),
                  "The sample library could not be read and was started afresh; the old file "
                  "was kept as " +
                      kept.getFileName() + ".");
        juce::MemoryBlock keptBytes;
        ASSERT_TRUE(kept.loadFileAsData(keptBytes));
        EXPECT_EQ(keptBytes, damaged);
        juce::MemoryBlock keptWal;
        ASSERT_TRUE(juce::File(kept.getFullPathName() + "-wal").loadFileAsData(keptWal));
        EXPECT_EQ(keptWal, wal);
        EXPECT_TRUE(juce::File(kept.getFullPathName() + "-shm").existsAsFile());

        // The fresh library works.
        EXPECT_TRUE(store.queryRecords({}).empty());
        EXPECT_GT(store.insertSample({"/new.wav", "new.wav", "wav", 1, 1, {}}), 0);
    }
    // Opened after the store has closed, so this reads what was really left on disk. The count of
    // 1 is the sample inserted above; none of the 600 old rows came across.
    RawDatabase db(file);
    EXPECT_EQ(db.scalar("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "3");
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedLibrary,
                         ::testing::Values(Damage::randomBytes, Damage::overwrittenPage, Damage::halfAFile),
                         [](const ::testing::TestParamInfo<Damage>& info)
                         {
                             switch (info.param)
                             {
                                 case Damage::randomBytes:
                                     return "RandomBytes";
                                 case Damage::overwrittenPage:
                                     return "OverwrittenPage";
                                 case Damage::halfAFile:
                                     return "HalfAFile";
                             }
                             return "Unknown";
                         });

TEST(DamagedLibraryFile, ASecondDamageTheSameSecondGetsANameOfItsOwn)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    // juce::Time counts months from 0, so this is 2 January 2026, 03:04:05, which gives the
    // 20260102-030405 in the expected names. Passing the time in makes both rounds fall in the
    // same second.
    const auto when = juce::Time(2026, 0, 2, 3, 4, 5);
    for (int round = 0; round < 2; ++round)
    {
        // The first round moved the file away, so each round writes a new one. In the second the
        // plain name is already taken, and -2 goes before the extension.
        const auto bytes = randomBytes(1000, round);
        file.replaceWithData(bytes.getData(), bytes.getSize());
        const auto aside = moveDamagedLibraryAside(file, when);
        ASSERT_TRUE(aside.has_value());
        EXPECT_EQ(aside->getFileName(),
                  round == 0 ? "library-damaged-20260102-030405.db" : "library-damaged-20260102-030405-2.db");
        EXPECT_FALSE(file.exists());
    }
}

// A file shorter than a database header holds no library; SQLite alone would write a fresh one
// over it without a word.
class TooShortLibrary : public ::testing::TestWithParam<size_t>
{
};

TEST_P(TooShortLibrary, IsSetAsideWithTheNoticeAndAFreshLibraryStarts)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    // With size 0 this is an empty block, which needs the other way of making the file below.
    const auto bytes = randomBytes(GetParam(), 13);
    // replaceWithData() removes the file when given no bytes.
    ASSERT_TRUE(bytes.isEmpty() ? file.create().wasOk() : file.replaceWithData(bytes.getData(), bytes.getSize()));
    ASSERT_TRUE(file.existsAsFile());
    {
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
        const auto aside = setAsideFiles(temp.path());
        // Nothing but the short file was there, so exactly one file is set aside, and its size
        // shows it was not filled in by SQLite first.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(store.openNotice(), "The sample library could not be read and was started afresh; the old "
                                      "file was kept as " + aside[0].getFileName() + ".");
        EXPECT_EQ(aside[0].getSize(), static_cast<juce::int64>(GetParam()));
        EXPECT_GT(store.insertSample({"/new.wav", "new.wav", "wav", 1, 1, {}}), 0);
    }
    RawDatabase db(file);
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "3");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooShortLibrary, ::testing::Values(size_t{0}, size_t{1}),
                         [](const ::testing::TestParamInfo<size_t>& info)
                         { return juce::String(info.param).toStdString() + "Bytes"; });

// Another program's database that took the library's name: it is never written into, but set
// aside byte for byte as a damaged file is, and a fresh library starts.
struct ForeignDatabase
{
    const char* name;
    const char* schema;
    int userVersion;
};

void PrintTo(const ForeignDatabase& database, std::ostream* out)
{
    *out << database.name;
}

class ForeignLibrary : public ::testing::TestWithParam<ForeignDatabase>
{
};

TEST_P(ForeignLibrary, IsSetAsideUnwrittenWithTheNoticeAndAFreshLibraryStarts)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    {
        // Closed at the end of this block, before the bytes are read, so the comparison below
        // starts from a finished file.
        RawDatabase db(file);
        ASSERT_TRUE(db.exec(juce::String(GetParam().schema) +
                            "PRAGMA user_version=" + juce::String(GetParam().userVersion) + ";"));
    }
    juce::MemoryBlock before;
    ASSERT_TRUE(file.loadFileAsData(before));
    {
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
        const auto aside = setAsideFiles(temp.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(store.openNotice(), "The sample library could not be read and was started afresh; the old "
                                      "file was kept as " + aside[0].getFileName() + ".");
        juce::MemoryBlock kept;
        ASSERT_TRUE(aside[0].loadFileAsData(kept));
        // Equal bytes prove that neither the schema nor the version was touched before the file
        // was moved.
        EXPECT_EQ(kept, before);
        EXPECT_TRUE(store.queryRecords({}).empty());
        EXPECT_GT(store.insertSample({"/new.wav", "new.wav", "wav", 1, 1, {}}), 0);
    }
    RawDatabase db(file);
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "3");
    // The foreign samples table held one row of its own, so inserting into it would have given 2;
    // a count of 1 means the new sample went into a fresh table.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), 1);
}

// Shares the table name and the path and name columns with the library but lacks others, such as
// format and analysis_status, so finding a samples table is not enough to call the file a library.
constexpr const char* kForeignSamples =
    "CREATE TABLE samples (id INTEGER PRIMARY KEY, path TEXT, name TEXT, rack INTEGER, cents REAL);"
    "INSERT INTO samples (path, name, rack) VALUES ('/rack/a.wav', 'a.wav', 4);";

// Version 3 is the library's current one, so the version number cannot vouch for a file either.
// The last row covers a database with no samples table at all.
INSTANTIATE_TEST_SUITE_P(Kinds, ForeignLibrary,
                         ::testing::Values(ForeignDatabase{"SamplesAtVersion0", kForeignSamples, 0},
                                           ForeignDatabase{"SamplesAtVersion2", kForeignSamples, 2},
                                           ForeignDatabase{"SamplesAtVersion3", kForeignSamples, 3},
                                           ForeignDatabase{"OtherTablesAtVersion0",
                                                           "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
                                                           "INSERT INTO notes (body) VALUES ('keep me');",
                                                           0}),
                         [](const ::testing::TestParamInfo<ForeignDatabase>& info) { return info.param.name; });

TEST(DamagedLibraryFile, ABusyLibraryIsNeverTakenForADamagedOne)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    writeHealthyLibrary(file);
    {
        // In WAL mode readers carry on beside a writer. Going back to a rollback journal makes the
        // exclusive lock below shut out reads as well, so the store cannot even look at the file.
        RawDatabase db(file);
        ASSERT_TRUE(db.exec("PRAGMA journal_mode=DELETE"));
    }
    // Declared outside the store's block, so the lock is held for the whole attempt to open.
    RawDatabase holder(file);
    ASSERT_TRUE(holder.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"));
    {
        LibraryStore store(file); // waits out its busy timeout
        EXPECT_FALSE(store.isOpen());
        EXPECT_TRUE(store.openNotice().isNotEmpty());
    }
    EXPECT_TRUE(setAsideFiles(temp.path()).empty());
    // The holder commits and counts through its own connection: the library still has its 600 rows
    // under its old name.
    ASSERT_TRUE(holder.exec("COMMIT"));
    EXPECT_EQ(holder.count("SELECT COUNT(*) FROM samples"), 600);
}

// The child half of the read-only folder test when the tests run as the superuser: it drops to
// an ordinary user, for whom the folder really cannot be written.
TEST(DamagedLibraryFile, ChildOpensAsAnotherUser)
{
    const char* path = std::getenv(kReadOnlyChildVariable);
    if (path == nullptr)
        GTEST_SKIP() << "runs as the child of the read-only folder test";
    // The group has to change first: once the user is no longer the superuser, the process may not
    // change its group.
    ASSERT_EQ(::setgid(65534), 0);
    ASSERT_EQ(::setuid(65534), 0);
    LibraryStore store(juce::File(juce::String::fromUTF8(path)));
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(store.openNotice().contains("could not be set aside"));
}

TEST(DamagedLibraryFile, InAFolderThatCannotBeWrittenNothingIsMoved)
{
    // Keeps a process that is itself the child from spawning another one.
    if (std::getenv(kReadOnlyChildVariable) != nullptr)
        GTEST_SKIP();
    test::TempFolder temp;
    const auto folder = temp.file("settings");
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("library.db");
    const auto bytes = randomBytes(5000, 9);
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
    // These modes let another user reach and read the library. The folder loses its write bits
    // last, after the file is in place; renaming needs write permission on the folder, not on the
    // file.
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ(::chmod(temp.path().getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0555), 0);

    // The superuser is not held back by permission bits, so in this process the move would
    // succeed. The check is therefore made by a second run of this same program, limited to one
    // test.
    if (::geteuid() == 0)
    {
        const auto exe = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
        // The arguments are held in named strings because argv needs writable pointers that stay
        // valid through the spawn call, and the list must end with a null pointer.
        std::string program = exe.toStdString();
        std::string filter = "--gtest_filter=DamagedLibraryFile.ChildOpensAsAnotherUser";
        char* argv[] = {program.data(), filter.data(), nullptr};
        // The variables must be set before posix_spawn(), which hands over the environment as it
        // is at that moment.
        test::ScopedEnvironment env(kReadOnlyChildVariable, file.getFullPathName().toRawUTF8());
        // The child's own settings folder must be one it may write.
        const auto childSettings = temp.file("child-settings");
        ASSERT_TRUE(childSettings.createDirectory());
        ASSERT_EQ(::chmod(childSettings.getFullPathName().toRawUTF8(), 0777), 0);
        test::ScopedEnvironment settings("OVRA_SETTINGS_DIR", childSettings.getFullPathName().toRawUTF8());
        test::ScopedEnvironment tmp("TMPDIR", childSettings.getFullPathName().toRawUTF8());
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
        // waitpid() blocks until the child ends. The exit code has a meaning only after a normal
        // exit, so WIFEXITED is tested first; a GoogleTest run returns 0 when no test failed.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed";
    }
    else
    {
        LibraryStore store(file);
        EXPECT_FALSE(store.isOpen());
        EXPECT_TRUE(store.openNotice().contains("could not be set aside"));
    }

    ::chmod(folder.getFullPathName().toRawUTF8(), 0755);
    // One file means that no copy, log or fresh library was left beside the original, whichever
    // branch ran.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);
    juce::MemoryBlock after;
    ASSERT_TRUE(file.loadFileAsData(after));
    EXPECT_EQ(after, bytes);
}
