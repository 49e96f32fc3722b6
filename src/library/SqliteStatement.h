#pragma once

#include <juce_core/juce_core.h>

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace ovra::library
{
// The current row of a stepped statement, read by column (from 0). Texts pass the one checked
// door from outside bytes to text: a column whose bytes are not UTF-8 reads as empty.
class SqliteRow
{
public:
    explicit SqliteRow(sqlite3_stmt* statement) noexcept
        : mStatement(statement)
    {
    }

    bool isNull(int column) const;
    int columnInt(int column) const;
    int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    juce::String columnText(int column) const;
    std::optional<int64_t> optionalInt64(int column) const;
    std::optional<int> optionalInt(int column) const;
    std::optional<double> optionalDouble(int column) const;
    std::optional<juce::String> optionalText(int column) const;

private:
    sqlite3_stmt* mStatement;
};

// One prepared statement of the library database, finalized when the object goes away (also on
// every early return). Statement texts are fixed fragments of the program's own; every value is
// bound as a parameter.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();

    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // False when the text could not be prepared (or the connection is null).
    bool isValid() const noexcept { return mStatement != nullptr; }
    sqlite3_stmt* get() const noexcept { return mStatement; }

    int step();
    void reset();
    void clearBindings();

    // Parameters count from 1. Texts are bound through bindTextParameter.
    void bindText(int index, const juce::String& text);
    void bindInt(int index, int value);
    void bindInt64(int index, int64_t value);
    void bindDouble(int index, double value);
    void bindNull(int index);
    // An empty vector binds NULL.
    void bindBlob(int index, const std::vector<uint8_t>& bytes);
    void bindOptional(int index, const std::optional<int64_t>& value);
    void bindOptional(int index, const std::optional<int>& value);
    void bindOptional(int index, const std::optional<double>& value);
    void bindOptional(int index, const std::optional<juce::String>& value);

    // The current row, after step() answered SQLITE_ROW.
    SqliteRow row() const noexcept { return SqliteRow(mStatement); }

private:
    sqlite3_stmt* mStatement = nullptr;
};

// Binds a text parameter (from 1) as a UTF-8 copy, as it can be written: every byte that starts
// no well-formed sequence becomes U+FFFD (platform/WritableText.h). Every text the library
// stores goes through here.
void bindTextParameter(sqlite3_stmt* statement, int index, const juce::String& text);

// Runs SQL text without parameters (transaction verbs, schema statements); frees SQLite's error
// text. True on SQLITE_OK.
bool execSql(sqlite3* db, const char* sql);
} // namespace ovra::library
