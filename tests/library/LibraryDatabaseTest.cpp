// The library database file: where it lives, its schema, its versions and upgrades.
#include "LibraryTestSupport.h"

#include "platform/SettingsFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace ovra;
using namespace ovra::library;
using ovra::test::RawDatabase;

namespace
{
const std::vector<juce::String> kNamedIndexes = {
    "idx_members_sample",   "idx_samples_bpm",      "idx_samples_class",  "idx_samples_created_at",
    "idx_samples_duration", "idx_samples_favorite", "idx_samples_key_pc", "idx_samples_name_nocase",
};

std::vector<juce::String> namedIndexesOf(const RawDatabase& db)
{
    return db.column(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY name");
}

// The version-1 schema: no present, no class_confidence column.
void writeVersionOneLibrary(const juce::File& file)
{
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
} // namespace

TEST(LibraryDatabase, ANewLibraryBesideTheSettingsFileHasTheWholeSchema)
{
    test::TempFolder temp;
    const auto settings = temp.file("missing/settings/folder");
    test::ScopedEnvironment env(platform::settingsFolderOverrideVariable,
                                settings.getFullPathName().toRawUTF8());
    {
        LibraryStore store;
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(store.openNotice().isEmpty());
        EXPECT_EQ(store.getDatabasePath(), settings.getChildFile("library.db").getFullPathName());
    }
    RawDatabase db(settings.getChildFile("library.db"));
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "3");
    EXPECT_EQ(db.scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(db.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              (std::vector<juce::String>{"collection_members", "collections", "library_roots", "samples",
                                         "smart_collections"}));
    EXPECT_EQ(namedIndexesOf(db), kNamedIndexes);
    EXPECT_EQ(db.column("SELECT name FROM pragma_table_info('samples')").size(), 25u);
}

TEST(LibraryDatabase, AVersionOneLibraryLosesItsDuplicatePathsAndGainsTheNewColumns)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    writeVersionOneLibrary(file);
    {
        LibraryStore store(file);
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(store.findIdByPath("/s/a.wav").has_value());
        const auto kept = store.getRecord(1);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->favorite, 1);
        EXPECT_EQ(kept->present, 1);
        EXPECT_FALSE(kept->classConfidence.has_value());
        EXPECT_FALSE(store.getRecord(3).has_value());
    }
    RawDatabase db(file);
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "3");
    EXPECT_EQ(db.column("SELECT sample_id FROM collection_members"), std::vector<juce::String>{"1"});
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples WHERE present = 1"), 2);
    auto indexes = namedIndexesOf(db);
    EXPECT_NE(std::find(indexes.begin(), indexes.end(), "idx_samples_path_unique"), indexes.end());
}

TEST(LibraryDatabase, AFailedUpgradeLeavesVersionOneAndTheStoreClosed)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    writeVersionOneLibrary(file);
    {
        // A column of that name already there makes the upgrade's first step fail.
        RawDatabase db(file);
        ASSERT_TRUE(db.exec("ALTER TABLE samples ADD COLUMN present INTEGER"));
    }
    {
        LibraryStore store(file);
        EXPECT_FALSE(store.isOpen());
        EXPECT_TRUE(store.openNotice().isNotEmpty());
    }
    RawDatabase db(file);
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "1");
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), 3);
    EXPECT_FALSE(temp.path().findChildFiles(juce::File::findFiles, false, "library-damaged*").size() > 0);
}

TEST(LibraryDatabase, AVersionTwoLibraryGainsOnlyTheClassConfidence)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    {
        RawDatabase db(file);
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
    RawDatabase db(file);
    EXPECT_EQ(db.scalar("PRAGMA user_version"), "3");
    auto indexes = namedIndexesOf(db);
    EXPECT_EQ(std::find(indexes.begin(), indexes.end(), "idx_samples_path_unique"), indexes.end());
}

TEST(LibraryDatabase, ALibraryOfANewerVersionStaysClosedAndByteForByteUntouched)
{
    test::TempFolder temp;
    const auto file = temp.file("library.db");
    {
        RawDatabase db(file);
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
        EXPECT_TRUE(store.queryRecords({}).empty());
        EXPECT_FALSE(store.getRecord(1).has_value());
        EXPECT_EQ(store.setFavorite(1, true), LibraryStore::WriteStatus::Failed);
        EXPECT_EQ(store.insertSample({"/b.wav", "b.wav", "wav", 1, 1, {}}), -1);
        EXPECT_EQ(store.createCollection("Kit"), -1);
    }
    juce::MemoryBlock after;
    ASSERT_TRUE(file.loadFileAsData(after));
    EXPECT_EQ(before, after);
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
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM samples"), 1);
}

TEST(LibraryDatabase, TheReadConnectionSeesCommittedWritesOfTheWriteConnection)
{
    test::TempFolder temp;
    LibraryStore store(temp.file("library.db"));
    ASSERT_TRUE(store.isOpen());
    const auto id = store.insertSample({"/k.wav", "k.wav", "wav", 1, 1, {}});
    ASSERT_GT(id, 0);
    EXPECT_EQ(store.findIdByPath("/k.wav"), id);
    ASSERT_EQ(store.setFavorite(id, true), LibraryStore::WriteStatus::Ok);
    EXPECT_EQ(store.getRecord(id)->favorite, 1);
}
