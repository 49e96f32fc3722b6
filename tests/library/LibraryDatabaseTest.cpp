// The library database file: where it lives, its schema, its versions and upgrades.
#include "LibraryTestSupport.h"

#include "library/LibraryRecordOrder.h"

#include "platform/SettingsFolder.h"
#include "support/FuzzSeeds.h"
#include "support/FailingFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>

using namespace ovra;
using namespace ovra::library;
using ovra::test::RawDatabase;

namespace
{
// Kept in name order, because the query below sorts by name and the vectors are compared element
// by element. An index added to the schema must be added here at its sorted place.
const std::vector<juce::String> kNamedIndexes = {
    "idx_members_sample",     "idx_samples_bpm",      "idx_samples_browse",
    "idx_samples_class",      "idx_samples_created_at", "idx_samples_duration",
    "idx_samples_favorite",   "idx_samples_key_pc",   "idx_samples_name_nocase",
};

// SQLite makes indexes of its own, named sqlite_autoindex_ and so on, for UNIQUE and PRIMARY KEY
// constraints; they are left out so that only indexes created by name are compared.
std::vector<juce::String> namedIndexesOf(const RawDatabase& db)
{
    return db.column(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY name");
}

// The version-1 schema: no present, no class_confidence column.
void writeVersionOneLibrary(const juce::File& file)
{
    // The path column has no UNIQUE here, so rows 1 and 3 can share /s/a.wav. Both are in the
    // collection and only row 1 is a favourite, which lets the upgrade test see which of the pair
    // stays and what becomes of the other's membership.
    RawDatabase db(file);
    ASSERT_TRUE(db.exec(
        "CREATE TABLE samples (id INTEGER PRIMARY KEY, path TEXT NOT NULL, name TEXT NOT NULL, "
        "format TEXT, file_size INTEGER, mtime INTEGER, created_at INTEGER, hash INTEGER UNIQUE, "
        "analysis_status TEXT NOT NULL DEFAULT 'pending', duration_seconds REAL, sample_rate INTEGER, "
        "num_channels INTEGER, bpm REAL, key_pc INTEGER, key_mode INTEGER, tonal INTEGER, "
        "key_confidence REAL, centroid REAL, energy REAL, class TEXT, favorite INTEGER NOT NULL "
        "DEFAULT 0, tags TEXT, waveform_blob BLOB);"
        "CREATE TABLE collections (id INTEGER PRIMARY KEY, name TEXT NOT NULL, created_at INTEGER);"
        "CREATE TABLE collection_members (collection_id INTEGER NOT NULL, sample_id INTEGER NOT NULL, "
        "added_at INTEGER, PRIMARY KEY (collection_id, sample_id));"
        "INSERT INTO samples (id, path, name, favorite) VALUES (1, '/s/a.wav', 'a.wav', 1);"
        "INSERT INTO samples (id, path, name) VALUES (2, '/s/b.wav', 'b.wav');"
        "INSERT INTO samples (id, path, name) VALUES (3, '/s/a.wav', 'a copy');"
        "INSERT INTO collections (id, name) VALUES (1, 'Kit');"
        "INSERT INTO collection_members VALUES (1, 1, 0), (1, 3, 0);"
        "PRAGMA user_version=1;"));
}
// A library as the version-3 store wrote it before the browse index: its tables and indexes,
// then `rows` analysed samples with thumbnails, a collection of three, a stored search and a root.
void writeVersionThreeLibrary(const juce::File& file, int rows)
{
    // The indexes match the expected list except for idx_samples_browse, so that index is what
    // opening the file has to add.
    RawDatabase db(file);
    ASSERT_TRUE(db.exec(
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE samples (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, name TEXT NOT NULL, "
        "format TEXT, file_size INTEGER, mtime INTEGER, created_at INTEGER, hash INTEGER UNIQUE, "
        "analysis_status TEXT NOT NULL DEFAULT 'pending', duration_seconds REAL, sample_rate INTEGER, "
        "num_channels INTEGER, bpm REAL, key_pc INTEGER, key_mode INTEGER, tonal INTEGER, key_confidence "
        "REAL, centroid REAL, energy REAL, class TEXT, class_confidence REAL, favorite INTEGER NOT NULL "
        "DEFAULT 0, tags TEXT, present INTEGER NOT NULL DEFAULT 1, waveform_blob BLOB);"
        "CREATE INDEX idx_samples_name_nocase ON samples(name COLLATE NOCASE);"
        "CREATE INDEX idx_samples_created_at ON samples(created_at);"
        "CREATE INDEX idx_samples_bpm ON samples(bpm);"
        "CREATE INDEX idx_samples_key_pc ON samples(key_pc, key_mode);"
        "CREATE INDEX idx_samples_duration ON samples(duration_seconds);"
        "CREATE INDEX idx_samples_favorite ON samples(favorite);"
        "CREATE INDEX idx_samples_class ON samples(class);"
        "CREATE TABLE collections (id INTEGER PRIMARY KEY, name TEXT NOT NULL, created_at INTEGER);"
        "CREATE TABLE collection_members (collection_id INTEGER NOT NULL, sample_id INTEGER NOT NULL, "
        "added_at INTEGER, PRIMARY KEY (collection_id, sample_id));"
        "CREATE INDEX idx_members_sample ON collection_members(sample_id);"
        "CREATE TABLE smart_collections (id INTEGER PRIMARY KEY, name TEXT NOT NULL, query_json TEXT NOT "
        "NULL, created_at INTEGER);"
        "CREATE TABLE library_roots (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, added_at INTEGER);"
        "PRAGMA user_version=3;"));
    // A recursive query counts i from 1 to rows, and remainders of i spread the values. Row 3 is
    // "kick 3.wav" in /lib/Folder0 with a tempo of 63; row 5 is a hat without a tempo; row 89 is a
    // duplicate and row 97 pending. The hash multiplies i by a constant, so it stays unique as the
    // column demands. The thumbnails are random, so contents can be compared only with the same
    // file, not between runs.
    const auto insert = juce::String(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String(rows) + ") "
        "INSERT INTO samples (path, name, format, file_size, mtime, created_at, hash, analysis_status, "
        "duration_seconds, sample_rate, num_channels, bpm, key_pc, key_mode, tonal, key_confidence, centroid, "
        "energy, class, class_confidence, favorite, tags, present, waveform_blob) SELECT '/lib/Folder' || (i / "
        "50) || '/' || CASE i % 3 WHEN 0 THEN 'kick ' ELSE 'hat ' END || i || '.wav', CASE i % 3 WHEN 0 THEN "
        "'kick ' ELSE 'hat ' END || i || '.wav', 'wav', 1000 + i, 2000 + i, 3000 + i, i * 2654435761, CASE "
        "WHEN i % 97 = 0 THEN 'pending' WHEN i % 89 = 0 THEN 'duplicate' ELSE 'done' END, 0.5 + (i % 7) / "
        "10.0, 44100, 1 + i % 2, CASE WHEN i % 5 = 0 THEN NULL ELSE 60 + i % 120 END, i % 12, i % 2, i % 2, "
        "(i % 10) / 10.0, (i % 97) / 97.0, (i % 89) / 89.0, CASE i % 4 WHEN 0 THEN 'kick' WHEN 1 THEN 'hat' "
        "ELSE NULL END, 0.75, i % 11 = 0, 'Lib/Folder' || (i / 50), i % 13 <> 0, randomblob(516) FROM n");
    ASSERT_TRUE(db.exec(insert));
    // The ids follow the insertion order from 1, so rows must be at least 300 for the collection's
    // three members to exist.
    ASSERT_TRUE(db.exec("INSERT INTO collections (id, name, created_at) VALUES (1, 'Kit', 5);"
                        "INSERT INTO collection_members VALUES (1, 3, 6), (1, 30, 7), (1, 300, 8);"
                        "INSERT INTO smart_collections (name, query_json, created_at) VALUES ('Fast', '{}', 9);"
                        "INSERT INTO library_roots (path, added_at) VALUES ('/lib', 10);"));
}

// Every row of every table of the store, each as one text of its quoted columns (blobs as hex),
// table by table in rowid order.
std::vector<juce::String> contentOf(const RawDatabase& db)
{
    // quote() keeps NULL, numbers and text apart, so a changed type shows as well as a changed
    // value. The collection row, for example, reads collections:1,'Kit',5.
    std::vector<juce::String> all;
    // Tables and columns are read from the file itself, so one that appeared or vanished changes
    // the result without any list to keep up to date here.
    for (const auto& table : db.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
    {
        juce::StringArray quoted;
        for (const auto& column : db.column("SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid"))
            quoted.add("quote(" + column + ")");
        for (const auto& row : db.column("SELECT '" + table + ":' || " + quoted.joinIntoString(" || ',' || ") +
                                         " FROM " + table + " ORDER BY rowid"))
            all.push_back(row);
    }
    return all;
}
} // namespace

// A home where the library cannot be made, read-only or full, is told with the library's file
// and the reason.
TEST(LibraryDatabase, ALibraryThatCannotBeMadeSaysWhereAndWhy)
{
    // The flag picks which obstacle is built, and the reason is the piece of text the notice must
    // contain for it.
    struct Case
    {
        const char* what;
        bool full;
        const char* reason;
    };
    const Case cases[] = {
        {"a read-only home", false, "is read-only"},
        {"a full home", true, "full"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::TempFolder temp;
        const auto home = temp.file("home");
        // Only one of the two is filled for each case. Both are declared after the temporary
        // folder, so they are destroyed before it and the folder is writable again when it is
        // removed.
        std::optional<test::ScopedReadOnlyFolder> readOnly;
        std::optional<test::ScopedFullDisk> full;
        if (c.full)
            full.emplace(home);
        else
            readOnly.emplace(home);
        // The choice must follow the flag, since reaching into the empty optional would be
        // undefined. A skip here returns from the whole test, so later cases do not run either.
        if (c.full ? !full->usable() : !readOnly->usable())
            GTEST_SKIP() << "no such folder to try";
        const auto file = home.getChildFile("library.db");
        LibraryStore store(file);
        EXPECT_FALSE(store.isOpen());
        // The notice is also the failure message, so a wrong text can be read at once in the
        // output.
        EXPECT_TRUE(store.openNotice().contains(c.reason)) << store.openNotice();
        EXPECT_TRUE(store.openNotice().contains(file.getFullPathName())) << store.openNotice();
    }
}

TEST(LibraryDatabase, ANewLibraryBesideTheSettingsFileHasTheWholeSchema)
{
    test::TempFolder temp;
    // Three nested folders, none of which exists yet: the store has to create the whole path.
    const auto settings = temp.file("missing/settings/folder");
    // Must be set before the store is built, because the constructor without a file takes its
    // folder from the settings location.
    test::ScopedEnvironment env(platform::settingsFolderOverrideVariable,
                                settings.getFullPathName().toRawUTF8());
    {
        LibraryStore store;
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(store.openNotice().isEmpty());
        EXPECT_EQ(store.getDatabasePath(), settings.getChildFile("library.db").getFullPathName());
    }
    // The store is closed by now, so a separate connection sees the schema as it lies on disk.
    RawDatabase db(settings.getChildFile("library.db"));
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "3");
    // WAL is recorded in the database file, so a connection that never asked for it still reports
    // it.
    EXPECT_EQ(db.scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(db.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              (std::vector<juce::String>{"collection_members", "collections", "library_roots", "samples",
                                         "smart_collections"}));
    EXPECT_EQ(namedIndexesOf(db), kNamedIndexes);
    // The same 25 columns that the version-3 library above is written with; a new column changes
    // this count.
    EXPECT_EQ(db.column("SELECT name FROM pragma_table_info('samples')").size(), 25u);
}

TEST(LibraryDatabase, AVersionOneLibraryLosesItsDuplicatePathsAndGainsTheNewColumns)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    writeVersionOneLibrary(file);
    // Read before the store opens the file, so this seed is still a version-1 library.
    juce::MemoryBlock bytes;
    if (file.loadFileAsData(bytes))
        test::writeFuzzSeed("LibraryStore", bytes);
    {
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(store.findIdByPath("/s/a.wav").has_value());
        // Of the two rows for /s/a.wav, id 1 stays with its favourite mark and id 3 goes. The old
        // file had no present column, so the row takes 1; a class confidence was never measured,
        // so it stays empty rather than becoming 0.
        const auto kept = store.getRecord(1);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->favorite, 1);
        EXPECT_EQ(kept->present, 1);
        EXPECT_FALSE(kept->classConfidence.has_value());
        EXPECT_FALSE(store.getRecord(3).has_value());
    }
    // The upgraded file, as the program leaves it, is a seed too.
    if (file.loadFileAsData(bytes))
        test::writeFuzzSeed("LibraryStore", bytes);
    RawDatabase db(file);
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "3");
    // The membership of sample 3 went with its row; otherwise the collection would point at a
    // sample that no longer exists.
    EXPECT_EQ(db.column("SELECT sample_id FROM collection_members"), std::vector<juce::String>{"1"});
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples WHERE present = 1"), 2);
    // SQLite cannot add a UNIQUE constraint to an existing table, so an upgraded library keeps its
    // paths unique through a separate index, which a new library does not have.
    auto indexes = namedIndexesOf(db);
    EXPECT_NE(std::find(indexes.begin(), indexes.end(), "idx_samples_path_unique"), indexes.end());
}

TEST(LibraryDatabase, AFailedUpgradeLeavesVersionOneAndTheStoreClosed)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    writeVersionOneLibrary(file);
    {
        // Another program writing the library all along makes the upgrade's first write fail
        // once the busy timeout is out (its reads pass: the log lets them).
        RawDatabase writer(file);
        // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, and
        // keeps it until the ROLLBACK below.
        ASSERT_TRUE(writer.exec("PRAGMA journal_mode=WAL; BEGIN IMMEDIATE;"));
        {
            LibraryStore store(file);
            EXPECT_FALSE(store.isOpen());
            EXPECT_TRUE(store.openNotice().isNotEmpty());
        }
        ASSERT_TRUE(writer.exec("ROLLBACK"));
    }
    RawDatabase db(file);
    // The version and the three rows show that the upgrade is all or nothing: the duplicate of
    // /s/a.wav is still there, so a later opening can start the upgrade again from the beginning.
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "1");
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), 3);
    // A failed upgrade is not damage, so the library must not be set aside.
    EXPECT_FALSE(temp.path().findChildFiles(juce::File::findFiles, false, "library-damaged*").size() > 0);
}

TEST(LibraryDatabase, AVersionTwoLibraryGainsOnlyTheClassConfidence)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    {
        RawDatabase db(file);
        // This version already has a UNIQUE path and the present column. The row stores present as
        // 0, not the default 1, so an upgrade that rebuilt or reset the column would be noticed.
        ASSERT_TRUE(db.exec(
            "CREATE TABLE samples (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, name TEXT NOT "
            "NULL, format TEXT, file_size INTEGER, mtime INTEGER, created_at INTEGER, hash INTEGER "
            "UNIQUE, analysis_status TEXT NOT NULL DEFAULT 'pending', duration_seconds REAL, "
            "sample_rate INTEGER, num_channels INTEGER, bpm REAL, key_pc INTEGER, key_mode INTEGER, "
            "tonal INTEGER, key_confidence REAL, centroid REAL, energy REAL, class TEXT, favorite "
            "INTEGER NOT NULL DEFAULT 0, tags TEXT, present INTEGER NOT NULL DEFAULT 1, waveform_blob "
            "BLOB);"
            "INSERT INTO samples (path, name, present, class) VALUES ('/x.wav', 'x.wav', 0, 'kick');"
            "PRAGMA user_version=2;"));
    }
    LibraryStore store(file);
    ASSERT_TRUE(store.isOpen());
    const auto record = store.getRecord(1);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->present, 0);
    EXPECT_EQ(record->sampleClass, juce::String("kick"));
    EXPECT_FALSE(record->classConfidence.has_value());
    // The store is still open here, so this second connection reads what the upgrade has already
    // committed.
    RawDatabase db(file);
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "3");
    auto indexes = namedIndexesOf(db);
    // The path is unique through the table itself, so the extra index of the version-1 upgrade
    // must not appear.
    EXPECT_EQ(std::find(indexes.begin(), indexes.end(), "idx_samples_path_unique"), indexes.end());
}

TEST(LibraryDatabase, ALibraryOfANewerVersionStaysClosedAndByteForByteUntouched)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    {
        RawDatabase db(file);
        // Version 4 is one above the current version, and the table has a column this program does
        // not know. Such a file may be neither upgraded nor taken for a foreign one.
        ASSERT_TRUE(
            db.exec("CREATE TABLE samples (id INTEGER PRIMARY KEY, path TEXT, name TEXT, future BLOB);"
                    "INSERT INTO samples (path, name) VALUES ('/a.wav', 'a.wav');"
                    "PRAGMA user_version=4;"));
    }
    juce::MemoryBlock before;
    ASSERT_TRUE(file.loadFileAsData(before));
    {
        LibraryStore store(file);
        EXPECT_FALSE(store.isOpen());
        EXPECT_TRUE(store.openNotice().contains("newer"));
        // A closed store still answers: reads come back empty, setFavorite() reports Failed, and
        // the calls that return an id give -1.
        EXPECT_TRUE(store.queryRecords({}).empty());
        EXPECT_FALSE(store.getRecord(1).has_value());
        EXPECT_EQ(store.setFavorite(1, true), LibraryStore::WriteStatus::Failed);
        EXPECT_EQ(store.insertSample({"/b.wav", "b.wav", "wav", 1, 1, {}}), -1);
        EXPECT_EQ(store.createCollection("Kit"), -1);
    }
    juce::MemoryBlock after;
    ASSERT_TRUE(file.loadFileAsData(after));
    EXPECT_EQ(before, after);
    // One file means that opening left no log and no shared memory file beside the library, and
    // set nothing aside.
    EXPECT_EQ(temp.path().getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST(LibraryDatabase, ReopeningACurrentLibraryChangesNothingButAddsWhatIsMissing)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    {
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
        ASSERT_GT(store.insertSample({"/a.wav", "a.wav", "wav", 10, 20, juce::String("Drums")}), 0);
    }
    {
        RawDatabase db(file);
        // The version stays at 3 while an index and a table are gone, so the store has to look for
        // missing parts even when no upgrade is due.
        ASSERT_TRUE(db.exec("DROP INDEX idx_samples_bpm; DROP TABLE smart_collections;"));
    }
    {
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(store.findIdByPath("/a.wav").has_value());
    }
    RawDatabase db(file);
    EXPECT_EQ(namedIndexesOf(db), kNamedIndexes);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'smart_collections'"), 1);
    // The row added before the parts were dropped is still the only one, so the repair did not
    // start the library afresh.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), 1);
}

TEST(LibraryDatabase, TheReadConnectionSeesCommittedWritesOfTheWriteConnection)
{
    test::TempFolder temp;
    LibraryStore store(temp.file("library.db"));
    ASSERT_TRUE(store.isOpen());
    const auto id = store.insertSample({"/k.wav", "k.wav", "wav", 1, 1, {}});
    ASSERT_GT(id, 0);
    // The store is not reopened between the write and the read, so a reader stuck on an older
    // snapshot would miss the new row here, or the favourite mark below.
    EXPECT_EQ(store.findIdByPath("/k.wav"), id);
    ASSERT_EQ(store.setFavorite(id, true), LibraryStore::WriteStatus::Ok);
    EXPECT_EQ(store.getRecord(id)->favorite, 1);
}

// A version-3 library from before the browse index: opened, it gains the index in place and
// keeps every row of every table, byte for byte, its columns and its version (a build without
// the index still opens it); the browser's list then reads the index alone and answers what the
// table holds.
TEST(LibraryDatabase, AVersionThreeLibraryGainsTheBrowseIndexInPlaceAndKeepsEveryRow)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    constexpr int rows = 3000;
    writeVersionThreeLibrary(file, rows);
    std::vector<juce::String> before;
    std::vector<juce::String> columnsBefore;
    {
        RawDatabase db(file);
        // Taken before the store opens the file, and in a block of its own so that this connection
        // is closed by then.
        before = contentOf(db);
        columnsBefore = db.column("SELECT name FROM pragma_table_info('samples') ORDER BY cid");
        // Without this check the test could pass on a file that already had the index.
        ASSERT_EQ(db.count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_samples_browse'"), 0);
    }
    // Six rows come on top of the samples: one collection, its three members, one stored search
    // and one root.
    ASSERT_EQ(before.size(), static_cast<size_t>(rows + 6));
    // A thumbnail of 516 bytes takes 1032 hex digits, so a sample row longer than 1000 characters
    // must contain one.
    const auto withThumbnail = std::count_if(before.begin(), before.end(), [](const juce::String& row)
                                             { return row.startsWith("samples:") && row.length() > 1000; });
    ASSERT_EQ(withThumbnail, rows) << "every sample row carries its thumbnail";

    std::vector<LibraryStore::Record> listed;
    // The query joins a text search, a tempo range and a sort, so the list has to filter and order
    // through several columns of the new index.
    LibraryStore::Query query;
    query.search = "kick";
    query.bpmMin = 90.0;
    query.bpmMax = 140.0;
    query.sortField = LibraryStore::SortField::Bpm;
    {
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(store.openNotice().isEmpty());
        listed = store.queryRecords(query);
    }

    RawDatabase db(file);
    const auto after = contentOf(db);
    ASSERT_EQ(after.size(), before.size());
    // The differences are counted and checked once, so a failure prints a number rather than
    // thousands of long rows.
    size_t changedRows = 0;
    for (size_t i = 0; i < after.size(); ++i)
        changedRows += after[i] == before[i] ? 0 : 1;
    EXPECT_EQ(changedRows, 0u);
    // The index must be the only addition: a new column or version could keep a build that does
    // not know it from opening the file.
    EXPECT_EQ(db.column("SELECT name FROM pragma_table_info('samples') ORDER BY cid"), columnsBefore);
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "3");
    EXPECT_EQ(namedIndexesOf(db), kNamedIndexes);
    EXPECT_EQ(db.scalar("PRAGMA integrity_check"), "ok");

    // What the list holds is what the table says, in the list's order (names as they read).
    ASSERT_TRUE(ovra::library::installNaturalNameOrder(db.handle()));
    // The OVRA_NATURAL collation exists only on a connection where it was installed, so this query
    // fails without the call above. Comparing the status with 'done' gives 0 for analysed samples,
    // which puts them first; then come tempo, name and, for ties, id. Rows without a tempo fall
    // out at BETWEEN.
    const auto expected = db.column(
        "SELECT id FROM samples WHERE analysis_status <> 'duplicate' AND (name LIKE '%kick%' OR tags LIKE "
        "'%kick%') AND bpm BETWEEN 90 AND 140 ORDER BY analysis_status <> 'done', bpm, name COLLATE OVRA_NATURAL, id");
    // Guards against two empty lists agreeing. A tempo of 90 to 140 means i % 120 from 30 to 80;
    // 17 multiples of 3 lie there, and 4 of them are multiples of 5 without a tempo. That leaves
    // 13 in each 120 rows, 325 in 3000, less the duplicates 534, 1602, 1869 and 2937: 321.
    ASSERT_GT(expected.size(), 100u);
    ASSERT_EQ(listed.size(), expected.size());
    for (size_t i = 0; i < listed.size(); ++i)
        ASSERT_EQ(juce::String(listed[i].id), expected[i]) << i;
    // The lowest tempo listed is 93, from rows such as 33, since 90 would need a multiple of 5.
    // Its path and confidence show that the fields read through the index carry the table's
    // values.
    const auto& first = listed.front();
    EXPECT_EQ(first.path, db.scalar("SELECT path FROM samples WHERE id = " + juce::String(first.id)));
    EXPECT_EQ(first.classConfidence, std::optional<double>(0.75));
}

// The browse index holds every column a record reads, so the browser's lists never visit the
// table: by a tempo range, and in a scan of the whole library.
TEST(LibraryDatabase, TheBrowserListsReadTheBrowseIndexAlone)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    {
        // Opened only to create the schema. The library stays empty, as the query plans below are
        // asked for and no rows are read.
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
    }
    RawDatabase db(file);
    auto indexed = db.column("SELECT name FROM pragma_index_info('idx_samples_browse')");
    indexed.push_back("id");
    // The text is split at commas and at spaces alike, so "id, path" gives an empty piece between
    // the two names, which is passed over.
    for (const auto& column : juce::StringArray::fromTokens(LibraryStore::kRecordColumns, ", ", ""))
    {
        if (column.isNotEmpty())
        {
            EXPECT_NE(std::find(indexed.begin(), indexed.end(), column), indexed.end()) << column;
        }
    }

    const juce::String select = juce::String("SELECT ") + LibraryStore::kRecordColumns + " FROM samples WHERE ";
    // Returns the plan's steps as one line, read from column 3, which holds the description. If
    // the statement cannot be prepared the line is empty and the checks below fail; finalising the
    // null statement then does nothing.
    const auto planOf = [&db](const juce::String& sql)
    {
        juce::StringArray lines;
        sqlite3_stmt* statement = nullptr;
        const auto explain = "EXPLAIN QUERY PLAN " + sql;
        if (sqlite3_prepare_v2(db.handle(), explain.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                lines.add(juce::String::fromUTF8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3))));
        sqlite3_finalize(statement);
        return lines.joinIntoString(" / ");
    };
    // SQLite writes COVERING INDEX only when it never goes to the table. One more column in the
    // select list that the index lacks would remove the word.
    EXPECT_TRUE(planOf(select + "analysis_status <> 'duplicate' AND bpm >= 90 AND bpm <= 140 ORDER BY bpm LIMIT 500")
                    .contains("COVERING INDEX idx_samples_browse"));
    // A pattern that begins with % cannot be looked up by its start, so this list scans, and it
    // must scan the index rather than the table with its thumbnails.
    EXPECT_TRUE(planOf(select + "analysis_status <> 'duplicate' AND name LIKE '%kick%' ORDER BY name LIMIT 500")
                    .contains("COVERING INDEX idx_samples_browse"));
}
