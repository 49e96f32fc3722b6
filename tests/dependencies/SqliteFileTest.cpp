// A row written to a SQLite database file is read back after the file is reopened.
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace
{
// Holds one connection for its own lifetime, so the scope of a Database decides when the file is
// closed and can be reopened.
struct Database
{
    explicit Database(const juce::File& file)
    {
        open = sqlite3_open_v2(file.getFullPathName().toRawUTF8(), &handle,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    }
    // A null handle is accepted here. A connection with unfinalized statements is not closed,
    // which is why both statements below are finalized before their Database goes.
    ~Database() { sqlite3_close(handle); }

    bool exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3* handle = nullptr;
    bool open = false;
};
} // namespace

TEST(SqliteFile, RowSurvivesReopeningTheFile)
{
    ovra::test::TempFolder folder;
    const auto file = folder.file("library.db");
    // The three escaped bytes are the UTF-8 form of one dash character, so the round trip also
    // covers text beyond ASCII.
    const std::string name = "Kick \xe2\x80\x94 808 (long)";

    {
        // This connection ends with the inner block, so the later read has to come from the file.
        Database db(file);
        ASSERT_TRUE(db.open);
        ASSERT_TRUE(db.exec("CREATE TABLE samples (id INTEGER PRIMARY KEY, name TEXT, seconds REAL)"));
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.handle, "INSERT INTO samples (name, seconds) VALUES (?, ?)", -1, &insert,
                                     nullptr),
                  SQLITE_OK);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text. Parameters count from 1,
        // while the result columns below count from 0.
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, 1.25);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
    }

    ASSERT_TRUE(file.existsAsFile());

    Database db(file);
    ASSERT_TRUE(db.open);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle, "SELECT id, name, seconds FROM samples", -1, &select, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    // The insert gave no id, and an INTEGER PRIMARY KEY in an empty table starts at 1.
    EXPECT_EQ(sqlite3_column_int(select, 0), 1);
    // The text pointer belongs to the statement and lasts only until the next step, so it is
    // copied into a string first.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))), name);
    EXPECT_DOUBLE_EQ(sqlite3_column_double(select, 2), 1.25);
    EXPECT_EQ(sqlite3_step(select), SQLITE_DONE);
    sqlite3_finalize(select);
}
