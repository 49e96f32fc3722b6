/*
 * Wraps one SQLite prepared statement: the constructor prepares it, the bind calls fill its
 * parameters, step() runs it, and SqliteRow converts the columns of the row it stopped on. A
 * statement that could not be prepared keeps a null handle, for which step() answers
 * SQLITE_MISUSE. A row borrows the statement's handle and holds no data, so it shows whatever row
 * the statement stands on at that moment. To run a statement again, call reset() before binding
 * new values, because SQLite refuses binds on a statement that is still being stepped.
 */
#include "library/SqliteStatement.h"

#include "platform/Utf8Text.h"
#include "platform/WritableText.h"

namespace ovra::library
{
SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
{
    if (db == nullptr || sql == nullptr)
        return;
    // The length -1 makes SQLite read up to the terminating zero. Only the first statement in the
    // text is compiled, and the null tail pointer drops the rest.
    if (sqlite3_prepare_v2(db, sql, -1, &mStatement, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize(mStatement);
        mStatement = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(mStatement);
}

int SqliteStatement::step()
{
    return mStatement != nullptr ? sqlite3_step(mStatement) : SQLITE_MISUSE;
}

void SqliteStatement::reset()
{
    // Bound values survive a reset; clearBindings() is what turns them back to NULL.
    sqlite3_reset(mStatement);
}

void SqliteStatement::clearBindings()
{
    sqlite3_clear_bindings(mStatement);
}

void bindTextParameter(sqlite3_stmt* statement, int index, const juce::String& text)
{
    // Bound as it can be written (platform/WritableText.h): bytes that are no text would be
    // stored as they are and read back as nothing; with U+FFFD in their place the text reads
    // back equal to what the store was given once it passed here.
    const auto writable = platform::writableText(text);
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is needed because
    // writable ends with this function.
    sqlite3_bind_text(statement, index, writable.toRawUTF8(), static_cast<int>(writable.getNumBytesAsUTF8()),
                      SQLITE_TRANSIENT);
}

void SqliteStatement::bindText(int index, const juce::String& text)
{
    bindTextParameter(mStatement, index, text);
}

void SqliteStatement::bindInt(int index, int value)
{
    sqlite3_bind_int(mStatement, index, value);
}

void SqliteStatement::bindInt64(int index, int64_t value)
{
    sqlite3_bind_int64(mStatement, index, static_cast<sqlite3_int64>(value));
}

void SqliteStatement::bindDouble(int index, double value)
{
    sqlite3_bind_double(mStatement, index, value);
}

void SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(mStatement, index);
}

void SqliteStatement::bindBlob(int index, const std::vector<uint8_t>& bytes)
{
    // data() of an empty vector may or may not be a null pointer, so NULL is bound explicitly to
    // give one result for both.
    if (bytes.empty())
        sqlite3_bind_null(mStatement, index);
    else
        sqlite3_bind_blob(mStatement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bindOptional(int index, const std::optional<int64_t>& value)
{
    value ? bindInt64(index, *value) : bindNull(index);
}

void SqliteStatement::bindOptional(int index, const std::optional<int>& value)
{
    value ? bindInt(index, *value) : bindNull(index);
}

void SqliteStatement::bindOptional(int index, const std::optional<double>& value)
{
    value ? bindDouble(index, *value) : bindNull(index);
}

void SqliteStatement::bindOptional(int index, const std::optional<juce::String>& value)
{
    value ? bindText(index, *value) : bindNull(index);
}

bool SqliteRow::isNull(int column) const
{
    // Must be asked before the column is read as another type: SQLite leaves the type undefined
    // after a conversion. The optional readers keep that order.
    return sqlite3_column_type(mStatement, column) == SQLITE_NULL;
}

int SqliteRow::columnInt(int column) const
{
    return sqlite3_column_int(mStatement, column);
}

int64_t SqliteRow::columnInt64(int column) const
{
    return static_cast<int64_t>(sqlite3_column_int64(mStatement, column));
}

double SqliteRow::columnDouble(int column) const
{
    return sqlite3_column_double(mStatement, column);
}

juce::String SqliteRow::columnText(int column) const
{
    const auto* text = sqlite3_column_text(mStatement, column);
    if (text == nullptr)
        return {};
    // Asked after sqlite3_column_text, so that the count is that of the UTF-8 form just produced.
    const int bytes = sqlite3_column_bytes(mStatement, column);
    return platform::utf8TextFromBytes(text, static_cast<size_t>(bytes > 0 ? bytes : 0)).value_or(juce::String());
}

std::optional<int64_t> SqliteRow::optionalInt64(int column) const
{
    return isNull(column) ? std::nullopt : std::optional<int64_t>(columnInt64(column));
}

std::optional<int> SqliteRow::optionalInt(int column) const
{
    return isNull(column) ? std::nullopt : std::optional<int>(columnInt(column));
}

std::optional<double> SqliteRow::optionalDouble(int column) const
{
    return isNull(column) ? std::nullopt : std::optional<double>(columnDouble(column));
}

std::optional<juce::String> SqliteRow::optionalText(int column) const
{
    // NULL gives nullopt, while bytes that are not UTF-8 give a present but empty string.
    return isNull(column) ? std::nullopt : std::optional<juce::String>(columnText(column));
}

bool execSql(sqlite3* db, const char* sql)
{
    if (db == nullptr)
        return false;
    char* error = nullptr;
    // Runs the statements in the text one after another and stops at the first that fails; those
    // before it have already run.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    sqlite3_free(error);
    return rc == SQLITE_OK;
}
} // namespace ovra::library
