// A library file is the store's own only when its schema is exactly what the store makes: a
// view, a trigger, a column, table or index of another's (each a way for the file to run its own
// statements on the browser's and the import thread's reads and writes) sets the file aside as
// another program's, before any of its rows is read; every library the store ever made, of each
// version, opens with its rows.
#include "LibraryTestSupport.h"

#include "support/FuzzSeeds.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace ovra;
using namespace ovra::library;
using ovra::test::RawDatabase;

namespace
{
// An endless query, for the views and triggers of the hostile files: whatever runs it never
// returns.
constexpr const char* kEndlessRows =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c";

// A library as the store makes it: a few rows, one a favourite in a collection, a stored
// search and a root; closed, so its log is folded into the file.
void writeOwnLibrary(const juce::File& file)
{
    // The store lives until the end of this function, so the file is closed when a caller goes on
    // to change it or copy its bytes. A failing ASSERT leaves this function and not the test that
    // called it.
    LibraryStore store(file);
    ASSERT_TRUE(store.isOpen());
    juce::Array<LibraryStore::NewSample> batch;
    // The twenty paths run from "/kit/kick 0.wav" to "/kit/kick 19.wav". The list of genuine
    // libraries at the end of the file builds the same names, so both must change together.
    for (int i = 0; i < 20; ++i)
        batch.add({"/kit/kick " + juce::String(i) + ".wav", "kick " + juce::String(i) + ".wav", "wav",
                   100 + i, 200 + i, juce::String("Kit")});
    const auto ids = store.insertPaths(batch);
    ASSERT_EQ(ids.size(), 20);
    // The ids come back in the order of the batch, so ids[3] is "kick 3.wav". The same row is the
    // favourite and the member of the collection.
    ASSERT_EQ(store.setFavorite(ids[3], true), LibraryStore::WriteStatus::Ok);
    const auto collection = store.createCollection("Kicks");
    ASSERT_GT(collection, 0);
    ASSERT_EQ(store.addToCollection(collection, ids[3]), LibraryStore::WriteStatus::Ok);
    ASSERT_GT(store.createSmartCollection("Fast", "{}"), 0);
    ASSERT_GT(store.addRoot("/kit"), 0);
}

// Changes the text of one object of the file's schema as SQLite's own ALTER TABLE ADD COLUMN
// does: `from` in its definition becomes `to`, and the rows stay as they are (a column added at
// the end reads as its default, which no row then stores).
juce::String rewriteDefinition(const char* name, const char* from, const char* to)
{
    // SQLite's replace() leaves the text alone when `from` does not occur, without an error.
    // `from` must therefore match the store's definition to the letter, spaces included, and
    // neither text may hold a single quote, because both are put between quotes.
    return juce::String("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = replace(sql, '") + from +
           "', '" + to + "') WHERE name = '" + name + "'; PRAGMA writable_schema=OFF;";
}

juce::String addToSamples(const char* definition)
{
    // `waveform_blob` is the last column, so its closing bracket is the end of the definition.
    // With "rack INTEGER" the end becomes "waveform_blob BLOB, rack INTEGER)". A CHECK fits in the
    // same place, since SQL puts the constraints of a table after its columns.
    return rewriteDefinition("samples", "waveform_blob BLOB)",
                             (juce::String("waveform_blob BLOB, ") + definition + ")").toRawUTF8());
}

// Makes `samples` afresh with `from` in its definition changed to `to`, and copies its rows
// over, as another program rebuilding the table would (the table's indexes go with it).
juce::String rebuildSamples(const RawDatabase& db, const char* from, const char* to)
{
    // The definition is read before the returned SQL runs, while the table still has its own name,
    // so the CREATE TABLE in it makes `samples` again. The copy with SELECT * goes by position, so
    // a change may not add, drop or reorder columns.
    const auto definition = db.scalar("SELECT sql FROM sqlite_master WHERE name = 'samples'");
    return "ALTER TABLE samples RENAME TO samples_before; " + definition.replace(from, to) +
           "; INSERT INTO samples SELECT * FROM samples_before; DROP TABLE samples_before;";
}

juce::String endlessView(const char* name, const char* columns)
{
    // The view takes the name of the table, and `columns` gives it the same column names, so the
    // store's own SELECT would fit it. Creating a view does not run its query, so preparing the
    // file ends at once; reading the view would not.
    return juce::String("DROP TABLE ") + name + "; CREATE VIEW " + name + " AS SELECT " + columns +
           " FROM (" + kEndlessRows + ");";
}

struct HostileSchema
{
    // The name becomes part of the test's name, where GoogleTest allows letters, digits and
    // underscores, and it must not occur twice in the list.
    const char* name;
    std::function<juce::String(const RawDatabase&)> change; // SQL run on a library the store made
    int userVersion;                                        // written after the change
};

// GoogleTest finds this function through the type's namespace and prints the name of a case;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const HostileSchema& schema, std::ostream* out)
{
    *out << schema.name;
}

std::vector<juce::File> filesSetAside(const juce::File& folder)
{
    // The files are looked for by pattern because the middle of the name is not known to the test.
    // The search stays in the folder itself, and the sort gives the result a fixed order.
    auto found = folder.findChildFiles(juce::File::findFiles, false, "library-damaged-*.db");
    std::sort(found.begin(), found.end());
    return {found.begin(), found.end()};
}

class HostileLibrarySchema : public ::testing::TestWithParam<HostileSchema>
{
};
} // namespace

// The file is kept byte for byte beside a fresh library, the user is told where, and every
// read and write that the hostile object would have run on answers at once in the fresh one.
TEST_P(HostileLibrarySchema, IsSetAsideAsAnotherProgramsAndAFreshLibraryAnswers)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    writeOwnLibrary(file);
    {
        // The block closes this connection before the bytes are read for the comparison, so that
        // the change is complete in the file by then.
        RawDatabase db(file);
        // The change receives the open database because one case needs the present definition of
        // the table to build its SQL. The text is made first and run afterwards on the same
        // connection.
        ASSERT_TRUE(db.exec(GetParam().change(db))) << sqlite3_errmsg(db.handle());
        // The version is what the file claims about itself, and it can be the whole difference:
        // one case runs no SQL and only calls a version 3 schema version 2.
        ASSERT_TRUE(db.exec("PRAGMA user_version=" + juce::String(GetParam().userVersion)));
        // A sound database: what refuses it is its schema, not damage.
        ASSERT_EQ(db.scalar("PRAGMA integrity_check"), "ok");
    }
    juce::MemoryBlock before;
    ASSERT_TRUE(file.loadFileAsData(before));

    LibraryStore store(file);
    // A refused file must not leave the user without a library: the store opens, on a new file
    // under the old name.
    ASSERT_TRUE(store.isOpen());
    const auto aside = filesSetAside(temp.path());
    // One refusal makes one file set aside. The check must be an ASSERT, because aside[0] is used
    // below.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(store.openNotice(),
              "The sample library could not be read and was started afresh; the old file was "
              "kept as " +
                  aside[0].getFileName() + ".");
    juce::MemoryBlock kept;
    ASSERT_TRUE(aside[0].loadFileAsData(kept));
    // Equal bytes show that the store changed nothing in the refused file, neither by an upgrade
    // nor by folding in a log.
    EXPECT_EQ(kept, before);

    // The refused file held twenty samples, a collection, a stored search and a root. Empty lists
    // show that nothing was carried over, and that the endless views are not what is being read.
    EXPECT_TRUE(store.queryRecords({}).empty());
    EXPECT_TRUE(store.listCollections().empty());
    EXPECT_TRUE(store.listSmartCollections().empty());
    EXPECT_TRUE(store.listRoots().empty());
    const auto id = store.insertSample({"/new.wav", "new.wav", "wav", 1, 1, {}});
    // An insert and then an update of the same row are the writes on which the triggers of the
    // cases below would fire. With such a trigger in place the call would not return.
    ASSERT_GT(id, 0);
    EXPECT_EQ(store.setFavorite(id, true), LibraryStore::WriteStatus::Ok);
    EXPECT_GT(store.createCollection("Fresh"), 0);
    EXPECT_GT(store.addRoot("/fresh"), 0);
    // The one collection is "Fresh"; "Kicks" from the old file is not among them.
    EXPECT_EQ(store.listCollections().size(), 1u);
}

// Each case starts from a library the store made and changes as little as it can, often keeping
// names and column types, so that a check of names alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HostileLibrarySchema,
    ::testing::Values(
        // Views: a side table replaced, or one of their own.
        HostileSchema{"CollectionsAsAnEndlessView",
                      [](const RawDatabase&)
                      { return endlessView("collections", "x AS id, 'c' || x AS name, 0 AS created_at"); },
                      3},
        HostileSchema{"StoredSearchesAsAnEndlessView",
                      [](const RawDatabase&)
                      {
                          // The aliases repeat the four columns of the stored searches, so that a
                          // SELECT by name would find all of them.
                          return endlessView(
                              "smart_collections",
                              "x AS id, 'c' || x AS name, '{}' AS query_json, 0 AS created_at");
                      },
                      3},
        HostileSchema{"RootsAsAnEndlessView",
                      [](const RawDatabase&)
                      { return endlessView("library_roots", "x AS id, '/r' || x AS path, 0 AS added_at"); },
                      3},
        HostileSchema{"AViewOfItsOwn",
                      [](const RawDatabase&)
                      { return juce::String("CREATE VIEW everything AS ") + kEndlessRows + ";"; },
                      3},
        // Triggers on the writes of an import and of the browser.
        HostileSchema{
            "ATriggerOnInsert",
            [](const RawDatabase&)
            {
                // count(*) has to see every row before it can answer, so the trigger would hold
                // the first insert of an import for ever.
                return juce::String("CREATE TRIGGER t AFTER INSERT ON samples BEGIN SELECT count(*) FROM (") +
                       kEndlessRows + "); END;";
            },
            3},
        HostileSchema{
            "ATriggerOnUpdate",
            [](const RawDatabase&)
            {
                // The same for updates: a change of the favourite mark or a stored analysis result
                // would be enough to run it.
                return juce::String("CREATE TRIGGER t AFTER UPDATE ON samples BEGIN SELECT count(*) FROM (") +
                       kEndlessRows + "); END;";
            },
            3},
        HostileSchema{
            "ATriggerAtVersionTwo",
            [](const RawDatabase&)
            {
                // Without `class_confidence` the table has the columns of version 2, so the
                // trigger is all that is foreign. An older file has to be checked before its
                // upgrade, because an upgrade that writes rows could already run what the file
                // brings with it.
                return juce::String("DROP INDEX idx_samples_browse;"
                                    "ALTER TABLE samples DROP COLUMN class_confidence;"
                                    "CREATE TRIGGER t AFTER INSERT ON samples BEGIN SELECT count(*) FROM (") +
                       kEndlessRows + "); END;";
            },
            2},
        // Columns of another's, or ours defined otherwise.
        HostileSchema{"AColumnWithAHeavyDefault",
                      [](const RawDatabase&) { return addToSamples("g BLOB DEFAULT (zeroblob(900000000))"); },
                      3},
        HostileSchema{"AColumnOfItsOwn", [](const RawDatabase&) { return addToSamples("rack INTEGER"); }, 3},
        HostileSchema{"AGeneratedColumn",
                      [](const RawDatabase&) { return addToSamples("g BLOB AS (zeroblob(900000000))"); }, 3},
        HostileSchema{
            "ACheckOnEveryRow",
            [](const RawDatabase&) { return addToSamples("CHECK (length(zeroblob(900000000)) > 0)"); }, 3},
        HostileSchema{"AColumnOfOursWithAnotherDefault",
                      [](const RawDatabase&)
                      {
                          // The column keeps its name, its type and its NOT NULL; just the default
                          // differs, an expression in place of 0. The definition of a column
                          // therefore has to be compared with its default.
                          return rewriteDefinition(
                              "samples", "favorite INTEGER NOT NULL DEFAULT 0",
                              "favorite INTEGER NOT NULL DEFAULT (length(zeroblob(900000000)))");
                      },
                      3},
        HostileSchema{"PathsThatAreNotUnique",
                      [](const RawDatabase& db)
                      { return rebuildSamples(db, "path TEXT NOT NULL UNIQUE", "path TEXT NOT NULL"); },
                      3},
        HostileSchema{"AForeignKey",
                      [](const RawDatabase&)
                      {
                          // The column itself stays as it was and gains a reference to `samples`.
                          // It is a table of ours with all its columns, and still not the one that
                          // the store makes.
                          return rewriteDefinition("collection_members", "sample_id INTEGER NOT NULL",
                                                   "sample_id INTEGER NOT NULL REFERENCES samples(id)");
                      },
                      3},
        HostileSchema{"ATableOfOursWithoutRowids",
                      [](const RawDatabase&)
                      {
                          // Names, types and the key are those of the store's table. Without
                          // rowids, though, INTEGER PRIMARY KEY no longer hands out a number by
                          // itself, so an insert that gives no id would fail.
                          return juce::String(
                              "DROP TABLE collections; CREATE TABLE collections (id INTEGER PRIMARY "
                              "KEY, name TEXT NOT NULL, created_at INTEGER) WITHOUT ROWID;");
                      },
                      3},
        HostileSchema{"AColumnAtVersionOne",
                      [](const RawDatabase&)
                      {
                          // Version 1 has no `present` column. This file claims version 1 and has
                          // one, and it also lacks the NOT NULL DEFAULT 1 that the store gives it,
                          // so rows could hold NULL there.
                          return juce::String("DROP INDEX idx_samples_browse;"
                                              "ALTER TABLE samples DROP COLUMN class_confidence;"
                                              "ALTER TABLE samples DROP COLUMN present;"
                                              "ALTER TABLE samples ADD COLUMN present INTEGER;");
                      },
                      1},
        HostileSchema{"AColumnOfALaterVersion", [](const RawDatabase&) { return juce::String(); }, 2},
        HostileSchema{"AColumnOfItsVersionMissing",
                      [](const RawDatabase&) {
                          // SQLite refuses to drop a column while an index uses it, so the index
                          // has to go first. The file still claims version 3, where `present`
                          // belongs to the table; a missing column is refused just as an extra one
                          // is.
                          return juce::String(
                              "DROP INDEX idx_samples_browse; ALTER TABLE samples DROP COLUMN present;");
                      },
                      3},
        // Tables and indexes of another's.
        HostileSchema{"ATableOfItsOwn",
                      [](const RawDatabase&) {
                          // AUTOINCREMENT makes SQLite keep a table of its own, sqlite_sequence,
                          // so this file gains two tables that the store does not make.
                          return juce::String(
                              "CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT);");
                      },
                      3},
        HostileSchema{"AnIndexOfItsOwn",
                      [](const RawDatabase&)
                      { return juce::String("CREATE INDEX idx_mine ON samples(tags, name);"); },
                      3},
        HostileSchema{"AnIndexOfOursOverAnExpression",
                      [](const RawDatabase&)
                      {
                          // The index keeps its name while its key becomes an expression. The size
                          // of the blob would come from the bpm of each row, worked out at every
                          // write. The rows here have no bpm, so making the index costs nothing.
                          return juce::String(
                              "DROP INDEX idx_samples_bpm;"
                              "CREATE INDEX idx_samples_bpm ON samples(length(zeroblob(bpm)));");
                      },
                      3},
        HostileSchema{"APartialIndexOfOurs",
                      [](const RawDatabase&)
                      {
                          // Name and column are those of the store's index, and the WHERE lets
                          // every row in, since 900000000 is greater than 0. The difference is the
                          // expression, which SQLite would work out for rows as they are written.
                          return juce::String("DROP INDEX idx_samples_class;"
                                              "CREATE INDEX idx_samples_class ON samples(class) WHERE "
                                              "length(zeroblob(900000000)) > 0;");
                      },
                      3}),
    [](const ::testing::TestParamInfo<HostileSchema>& info) { return info.param.name; });

namespace
{
// The schemas of the earlier versions, as those versions made them.
constexpr const char* kVersionOneSchema =
    "CREATE TABLE samples (id INTEGER PRIMARY KEY, path TEXT NOT NULL, name TEXT NOT NULL, format TEXT, "
    "file_size INTEGER, mtime INTEGER, created_at INTEGER, hash INTEGER UNIQUE, analysis_status TEXT NOT "
    "NULL "
    "DEFAULT 'pending', duration_seconds REAL, sample_rate INTEGER, num_channels INTEGER, bpm REAL, key_pc "
    "INTEGER, "
    "key_mode INTEGER, tonal INTEGER, key_confidence REAL, centroid REAL, energy REAL, class TEXT, favorite "
    "INTEGER "
    "NOT NULL DEFAULT 0, tags TEXT, waveform_blob BLOB);"
    "CREATE INDEX idx_samples_name_nocase ON samples(name COLLATE NOCASE);"
    "CREATE TABLE collections (id INTEGER PRIMARY KEY, name TEXT NOT NULL, created_at INTEGER);"
    "CREATE TABLE collection_members (collection_id INTEGER NOT NULL, sample_id INTEGER NOT NULL, added_at "
    "INTEGER, "
    "PRIMARY KEY (collection_id, sample_id));"
    "INSERT INTO samples (id, path, name, favorite) VALUES (1, '/s/a.wav', 'a.wav', 1);"
    "INSERT INTO samples (id, path, name) VALUES (2, '/s/b.wav', 'b.wav');"
    "INSERT INTO samples (id, path, name) VALUES (3, '/s/a.wav', 'a copy');"
    "INSERT INTO collections (id, name) VALUES (1, 'Kit');"
    "INSERT INTO collection_members VALUES (1, 1, 0), (1, 3, 0);"
    "PRAGMA user_version=1;";

// The table lacks `class_confidence`, and the file has no collections tables at all, so the store
// has to cope with absent side tables and add what is needed. One row is marked missing and is
// still expected in the list after opening.
constexpr const char* kVersionTwoSchema =
    "CREATE TABLE samples (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, name TEXT NOT NULL, format "
    "TEXT, "
    "file_size INTEGER, mtime INTEGER, created_at INTEGER, hash INTEGER UNIQUE, analysis_status TEXT NOT "
    "NULL "
    "DEFAULT 'pending', duration_seconds REAL, sample_rate INTEGER, num_channels INTEGER, bpm REAL, key_pc "
    "INTEGER, "
    "key_mode INTEGER, tonal INTEGER, key_confidence REAL, centroid REAL, energy REAL, class TEXT, favorite "
    "INTEGER "
    "NOT NULL DEFAULT 0, tags TEXT, present INTEGER NOT NULL DEFAULT 1, waveform_blob BLOB);"
    "CREATE INDEX idx_samples_bpm ON samples(bpm);"
    "CREATE TABLE library_roots (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, added_at INTEGER);"
    "INSERT INTO samples (path, name, present, class) VALUES ('/s/a.wav', 'a.wav', 0, 'kick');"
    "INSERT INTO samples (path, name, favorite) VALUES ('/s/b.wav', 'b.wav', 1);"
    "INSERT INTO library_roots (path, added_at) VALUES ('/s', 5);"
    "PRAGMA user_version=2;";

// Version 3 before the browse index, with every table and index of its time.
constexpr const char* kVersionThreeSchema =
    "CREATE TABLE samples (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, name TEXT NOT NULL, format "
    "TEXT, "
    "file_size INTEGER, mtime INTEGER, created_at INTEGER, hash INTEGER UNIQUE, analysis_status TEXT NOT "
    "NULL "
    "DEFAULT 'pending', duration_seconds REAL, sample_rate INTEGER, num_channels INTEGER, bpm REAL, key_pc "
    "INTEGER, "
    "key_mode INTEGER, tonal INTEGER, key_confidence REAL, centroid REAL, energy REAL, class TEXT, "
    "class_confidence "
    "REAL, favorite INTEGER NOT NULL DEFAULT 0, tags TEXT, present INTEGER NOT NULL DEFAULT 1, waveform_blob "
    "BLOB);"
    "CREATE INDEX idx_samples_name_nocase ON samples(name COLLATE NOCASE);"
    "CREATE INDEX idx_samples_created_at ON samples(created_at);"
    "CREATE INDEX idx_samples_bpm ON samples(bpm);"
    "CREATE INDEX idx_samples_key_pc ON samples(key_pc, key_mode);"
    "CREATE INDEX idx_samples_duration ON samples(duration_seconds);"
    "CREATE INDEX idx_samples_favorite ON samples(favorite);"
    "CREATE INDEX idx_samples_class ON samples(class);"
    "CREATE TABLE collections (id INTEGER PRIMARY KEY, name TEXT NOT NULL, created_at INTEGER);"
    "CREATE TABLE collection_members (collection_id INTEGER NOT NULL, sample_id INTEGER NOT NULL, added_at "
    "INTEGER, "
    "PRIMARY KEY (collection_id, sample_id));"
    "CREATE INDEX idx_members_sample ON collection_members(sample_id);"
    "CREATE TABLE smart_collections (id INTEGER PRIMARY KEY, name TEXT NOT NULL, query_json TEXT NOT NULL, "
    "created_at INTEGER);"
    "CREATE TABLE library_roots (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, added_at INTEGER);"
    "INSERT INTO samples (path, name, class, class_confidence) VALUES ('/s/a.wav', 'a.wav', 'hat', 0.5);"
    "INSERT INTO collections (id, name) VALUES (1, 'Kit');"
    "INSERT INTO collection_members VALUES (1, 1, 0);"
    "PRAGMA user_version=3;";

// One library that must be accepted, with what it has to show afterwards. The counts are those
// after the upgrade, so a table the file did not have counts as 0.
struct GenuineLibrary
{
    const char* name;
    // The function makes the file from nothing, either through SQL alone or through the store
    // itself.
    std::function<void(const juce::File&)> write;
    // This is not always one path per row written. Version 1 did not keep paths unique: its file
    // has three rows, two of them with "/s/a.wav", and the library then lists two paths.
    std::vector<juce::String> paths; // what the library then lists, in path order
    int collections;
    int roots;
};

void PrintTo(const GenuineLibrary& library, std::ostream* out)
{
    *out << library.name;
}

std::function<void(const juce::File&)> writeSchema(const char* sql)
{
    // The lambda keeps the pointer and not a copy of the text, and it runs long after this call.
    // The text must therefore live as long as the program, as string literals and the constants
    // above do.
    return [sql](const juce::File& file)
    {
        RawDatabase db(file);
        // A failing ASSERT here leaves the lambda, not the test; the test then goes on and fails
        // at its own checks.
        ASSERT_TRUE(db.exec(sql)) << sqlite3_errmsg(db.handle());
    };
}

std::vector<juce::String> listedPaths(const LibraryStore& store)
{
    std::vector<juce::String> paths;
    for (const auto& record : store.queryRecords({}))
        paths.push_back(record.path);
    // The comparison in the test is about which paths are there and not about the order of the
    // query, so both sides are sorted in the same way. That order goes by character: "kick 10.wav"
    // comes before "kick 2.wav".
    std::sort(paths.begin(), paths.end());
    return paths;
}

class LibraryDatabaseOfEachVersion : public ::testing::TestWithParam<GenuineLibrary>
{
};
} // namespace

// Opened, the library keeps its rows and its organisation; opened again after its upgrade (as
// the next start does), it is the store's own still.
TEST_P(LibraryDatabaseOfEachVersion, OpensWithItsRowsAndAgainAfterItsUpgrade)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    GetParam().write(file);
    juce::MemoryBlock bytes;
    // The bytes are taken before the store opens the file, so the seed is the library in its
    // earlier form and not the upgraded one. When the file cannot be read there is simply no seed,
    // and the test goes on.
    if (file.loadFileAsData(bytes))
        test::writeFuzzSeed("LibraryStore", bytes);
    // A copy, because the loop adds a path at every opening and the parameter itself is constant.
    auto paths = GetParam().paths;
    // The first opening does the upgrade and the second meets its result, which must again pass as
    // the store's own schema. The store is closed at the end of each turn, so the second one
    // starts from the file.
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening == 0 ? "first opening" : "second opening");
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(store.openNotice().isEmpty()) << store.openNotice();
        // No file may be set aside: a genuine library that was refused would open just as well,
        // but empty.
        EXPECT_TRUE(filesSetAside(temp.path()).empty());
        EXPECT_EQ(listedPaths(store), paths);
        EXPECT_EQ(static_cast<int>(store.listCollections().size()), GetParam().collections);
        EXPECT_EQ(static_cast<int>(store.listRoots().size()), GetParam().roots);
        // The two openings add "/new 0.wav" and "/new 1.wav". For version 1 the list has two paths
        // at the first opening and three at the second, which shows that the row written after the
        // upgrade was kept.
        const auto added = "/new " + juce::String(opening) + ".wav";
        EXPECT_GT(store.insertSample({added, "new.wav", "wav", 1, 1, {}}), 0);
        paths.push_back(added);
        std::sort(paths.begin(), paths.end());
    }
    RawDatabase db(file);
    // Whatever version the file began with, it ends as version 3; this is read through a plain
    // connection after the store is closed.
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "3");
}

// The cases cover each version, version 3 from before the browse index, a library fresh from the
// store, and a file with nothing but `samples`. An index or side table that is not there is no
// reason for refusal, unlike one that differs.
INSTANTIATE_TEST_SUITE_P(
    Versions, LibraryDatabaseOfEachVersion,
    ::testing::Values(
        GenuineLibrary{"One", writeSchema(kVersionOneSchema), {"/s/a.wav", "/s/b.wav"}, 1, 0},
        GenuineLibrary{"Two", writeSchema(kVersionTwoSchema), {"/s/a.wav", "/s/b.wav"}, 0, 1},
        GenuineLibrary{"ThreeBeforeTheBrowseIndex", writeSchema(kVersionThreeSchema), {"/s/a.wav"}, 1, 0},
        GenuineLibrary{"ThreeAsTheStoreMakesIt", writeOwnLibrary,
                       []
                       {
                           // The list repeats the paths that writeOwnLibrary stores. The 1
                           // collection expected after it is "Kicks"; the stored search "Fast" is
                           // listed apart and does not count here.
                           std::vector<juce::String> paths;
                           for (int i = 0; i < 20; ++i)
                               paths.push_back("/kit/kick " + juce::String(i) + ".wav");
                           // The names are made in the order of their numbers, which is not text
                           // order, so they are sorted before they are compared with the sorted
                           // list from the store.
                           std::sort(paths.begin(), paths.end());
                           return paths;
                       }(),
                       1, 1},
        GenuineLibrary{"ThreeWithOnlyItsSamples",
                       writeSchema("CREATE TABLE samples (id INTEGER PRIMARY KEY, path TEXT NOT NULL "
                                   "UNIQUE, name TEXT NOT NULL, format TEXT, file_size INTEGER, mtime "
                                   "INTEGER, created_at INTEGER, hash INTEGER UNIQUE, analysis_status "
                                   "TEXT NOT NULL DEFAULT 'pending', duration_seconds REAL, sample_rate "
                                   "INTEGER, num_channels INTEGER, bpm REAL, key_pc INTEGER, key_mode "
                                   "INTEGER, tonal INTEGER, key_confidence REAL, centroid REAL, energy "
                                   "REAL, class TEXT, class_confidence REAL, favorite INTEGER NOT NULL "
                                   "DEFAULT 0, tags TEXT, present INTEGER NOT NULL DEFAULT 1, "
                                   "waveform_blob BLOB);"
                                   "INSERT INTO samples (path, name) VALUES ('/s/a.wav', 'a.wav');"
                                   "PRAGMA user_version=3;"),
                       {"/s/a.wav"},
                       0,
                       0}),
    [](const ::testing::TestParamInfo<GenuineLibrary>& info) { return info.param.name; });
