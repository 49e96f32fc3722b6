// The library database's schema: the statements that make it, and the check that what a file
// holds is exactly what they make, read from the file's sqlite_master alone.
#include "library/LibraryStoreSchema.h"

#include "library/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovra::library::schema
{
namespace
{
constexpr const char* kCreateSamplesTable = "CREATE TABLE IF NOT EXISTS samples ("
                                            "id INTEGER PRIMARY KEY, "
                                            "path TEXT NOT NULL UNIQUE, "
                                            "name TEXT NOT NULL, "
                                            "format TEXT, "
                                            "file_size INTEGER, "
                                            "mtime INTEGER, "
                                            "created_at INTEGER, "
                                            "hash INTEGER UNIQUE, "
                                            "analysis_status TEXT NOT NULL DEFAULT 'pending', "
                                            "duration_seconds REAL, "
                                            "sample_rate INTEGER, "
                                            "num_channels INTEGER, "
                                            "bpm REAL, "
                                            "key_pc INTEGER, "
                                            "key_mode INTEGER, "
                                            "tonal INTEGER, "
                                            "key_confidence REAL, "
                                            "centroid REAL, "
                                            "energy REAL, "
                                            "class TEXT, "
                                            "class_confidence REAL, "
                                            "favorite INTEGER NOT NULL DEFAULT 0, "
                                            "tags TEXT, "
                                            "present INTEGER NOT NULL DEFAULT 1, "
                                            "waveform_blob BLOB)";

constexpr const char* kCreateSampleIndexes =
    "CREATE INDEX IF NOT EXISTS idx_samples_name_nocase ON samples(name COLLATE NOCASE);"
    "CREATE INDEX IF NOT EXISTS idx_samples_created_at ON samples(created_at);"
    "CREATE INDEX IF NOT EXISTS idx_samples_bpm ON samples(bpm);"
    "CREATE INDEX IF NOT EXISTS idx_samples_key_pc ON samples(key_pc, key_mode);"
    "CREATE INDEX IF NOT EXISTS idx_samples_duration ON samples(duration_seconds);"
    "CREATE INDEX IF NOT EXISTS idx_samples_favorite ON samples(favorite);"
    "CREATE INDEX IF NOT EXISTS idx_samples_class ON samples(class);";

// Every column of a record but the id (which every index holds), led by the tempo: the
// browser's lists read their rows from this index alone, by a tempo range or a scan, and never
// visit the table, whose rows carry their thumbnails. Built once in a library that lacks it; the
// table and the schema version stay as they were, so a build without the index still opens the
// file (SQLite keeps the index up to date whoever writes).
constexpr const char* kCreateBrowseIndex =
    "CREATE INDEX IF NOT EXISTS idx_samples_browse ON samples(bpm, analysis_status, name, tags, path, "
    "format, "
    "file_size, mtime, created_at, hash, duration_seconds, sample_rate, num_channels, key_pc, key_mode, "
    "tonal, "
    "key_confidence, centroid, energy, class, favorite, present, class_confidence)";

constexpr const char* kCreateCollectionsTable =
    "CREATE TABLE IF NOT EXISTS collections (id INTEGER PRIMARY KEY, name TEXT NOT NULL, created_at INTEGER)";
constexpr const char* kCreateMembersTable = "CREATE TABLE IF NOT EXISTS collection_members (collection_id "
                                            "INTEGER NOT NULL, sample_id INTEGER NOT NULL, "
                                            "added_at INTEGER, PRIMARY KEY (collection_id, sample_id))";
constexpr const char* kCreateMembersIndex =
    "CREATE INDEX IF NOT EXISTS idx_members_sample ON collection_members(sample_id)";
constexpr const char* kCreateSmartCollectionsTable =
    "CREATE TABLE IF NOT EXISTS smart_collections (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
    "query_json TEXT NOT NULL, created_at INTEGER)";
constexpr const char* kCreateRootsTable =
    "CREATE TABLE IF NOT EXISTS library_roots (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, "
    "added_at INTEGER)";
constexpr const char* kCreatePathUniqueIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS idx_samples_path_unique ON samples(path)";

constexpr std::string_view kSamplesTableName = "samples";
constexpr std::string_view kPathUniqueIndexName = "idx_samples_path_unique";
constexpr std::string_view kPathColumnToken = "PATH";
constexpr std::string_view kUniqueToken = "UNIQUE";

// One row of sqlite_master.
struct SchemaObject
{
    std::string type;
    std::string name;
    std::string table;
    std::optional<std::string> sql;
};

using SqlTokens = std::vector<std::string>;

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&lower](char x, char y) { return lower(x) == lower(y); });
}

bool isSqlSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The bytes SQLite reads as part of a bare word: letters, digits, '_', '$' and every byte of a
// character beyond ASCII.
bool isSqlWordByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c >= 0x80;
}

// The tokens of an SQL text: bare words in upper case (SQLite's keywords and names ignore the
// case of ASCII letters), quoted names and string literals as written, quotes and all, every
// other character a token of its own. White space and comments only separate tokens. Two texts
// of the same tokens are the same statement; the store's own texts quote nothing.
SqlTokens sqlTokensOf(std::string_view sql)
{
    SqlTokens tokens;
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n)
    {
        const auto c = static_cast<unsigned char>(sql[i]);
        if (isSqlSpace(c))
        {
            ++i;
        }
        else if (c == '-' && i + 1 < n && sql[i + 1] == '-')
        {
            const auto end = sql.find('\n', i + 2);
            i = end == std::string_view::npos ? n : end + 1;
        }
        else if (c == '/' && i + 1 < n && sql[i + 1] == '*')
        {
            const auto end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
        }
        else if (c == '\'' || c == '"' || c == '`' || c == '[')
        {
            const char close = c == '[' ? ']' : static_cast<char>(c);
            size_t j = i + 1;
            while (j < n)
            {
                if (sql[j] == close)
                {
                    // A doubled quote stands for itself (not inside brackets).
                    if (close != ']' && j + 1 < n && sql[j + 1] == close)
                    {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            tokens.emplace_back(sql.substr(i, j - i));
            i = j;
        }
        else if (isSqlWordByte(c))
        {
            size_t j = i;
            while (j < n && isSqlWordByte(static_cast<unsigned char>(sql[j])))
                ++j;
            std::string word(sql.substr(i, j - i));
            for (auto& ch : word)
                if (ch >= 'a' && ch <= 'z')
                    ch = static_cast<char>(ch - 'a' + 'A');
            tokens.push_back(std::move(word));
            i = j;
        }
        else
        {
            tokens.emplace_back(1, static_cast<char>(c));
            ++i;
        }
    }
    return tokens;
}

// A table's definition: "CREATE TABLE <name>" and, between its parentheses, its column
// definitions and table constraints, each as its tokens. Nothing may follow the closing
// parenthesis (no WITHOUT ROWID, no STRICT).
struct TableDefinition
{
    SqlTokens head;
    std::vector<SqlTokens> parts;
};

std::optional<TableDefinition> tableDefinitionOf(std::string_view sql)
{
    auto tokens = sqlTokensOf(sql);
    if (tokens.size() < 5 || tokens[0] != "CREATE" || tokens[1] != "TABLE" || tokens[3] != "(" ||
        tokens.back() != ")")
        return std::nullopt;
    TableDefinition definition;
    definition.head.assign(tokens.begin(), tokens.begin() + 3);
    SqlTokens part;
    int depth = 0;
    for (size_t i = 4; i + 1 < tokens.size(); ++i)
    {
        const auto& token = tokens[i];
        if (token == "(")
            ++depth;
        else if (token == ")" && --depth < 0)
            return std::nullopt; // the definition closed before its end
        if (depth == 0 && token == ",")
        {
            definition.parts.push_back(std::move(part));
            part.clear();
            continue;
        }
        part.push_back(token);
    }
    if (depth != 0)
        return std::nullopt;
    definition.parts.push_back(std::move(part));
    return definition;
}

// Every row of sqlite_master; answers the last step's result code.
int readSchemaObjects(sqlite3* db, std::vector<SchemaObject>& objects)
{
    SqliteStatement statement(db, "SELECT type, name, tbl_name, sql FROM sqlite_master");
    if (!statement.isValid())
        return sqlite3_errcode(db);
    auto text = [&statement](int column) -> std::optional<std::string>
    {
        const auto* bytes = sqlite3_column_text(statement.get(), column);
        if (bytes == nullptr)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(bytes),
                           static_cast<size_t>(std::max(0, sqlite3_column_bytes(statement.get(), column))));
    };
    int rc = SQLITE_ROW;
    while ((rc = statement.step()) == SQLITE_ROW)
        objects.push_back({text(0).value_or(std::string()), text(1).value_or(std::string()),
                           text(2).value_or(std::string()), text(3)});
    return rc;
}

// The store's own schema, as its statements make it in an empty database in memory.
class OwnSchema
{
public:
    // False when the database in memory could not be made (no memory): nothing can be compared.
    bool build()
    {
        sqlite3* db = nullptr;
        bool made = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                        SQLITE_OK &&
                    createSamplesTable(db) && createIndexesAndSideTables(db) && createPathUniqueIndex(db) &&
                    readSchemaObjects(db, mObjects) == SQLITE_DONE;
        sqlite3_close_v2(db);
        for (const auto& object : mObjects)
        {
            if (object.type != "table")
                continue;
            auto definition = object.sql ? tableDefinitionOf(*object.sql) : std::nullopt;
            made = made && definition.has_value();
            if (definition)
                mTables.push_back({object.name, std::move(*definition)});
        }
        return made;
    }

    const SchemaObject* find(std::string_view name) const
    {
        for (const auto& object : mObjects)
            if (sameNameIgnoringCase(object.name, name))
                return &object;
        return nullptr;
    }

    const TableDefinition* table(std::string_view name) const
    {
        for (const auto& [tableName, definition] : mTables)
            if (sameNameIgnoringCase(tableName, name))
                return &definition;
        return nullptr;
    }

private:
    std::vector<SchemaObject> mObjects;
    std::vector<std::pair<std::string, TableDefinition>> mTables;
};

// What a table of ours may hold in a file at `version`: its parts as the store makes them,
// without the columns of later versions. The upgrade from version 1 makes paths unique through
// an index, so a library that came from version 1 (or still is there) holds `path` without
// UNIQUE; `pathByIndex` says whether it may. Empty when the table's own columns are not found
// in its definition (the statements no longer agree: nothing can be compared).
struct ExpectedTable
{
    SqlTokens head;
    std::vector<SqlTokens> parts;
    std::optional<SqlTokens> pathWithoutUnique;
};

std::optional<ExpectedTable> expectedTableAt(std::string_view name, const TableDefinition& own, int version,
                                             bool pathByIndex)
{
    ExpectedTable expected{own.head, own.parts, std::nullopt};
    if (!sameNameIgnoringCase(name, kSamplesTableName))
        return expected;
    for (const auto& column : kAddedSampleColumns)
    {
        if (column.since <= version)
            continue;
        const auto added = sqlTokensOf(column.definition);
        const auto at = std::find(expected.parts.begin(), expected.parts.end(), added);
        if (at == expected.parts.end())
            return std::nullopt;
        expected.parts.erase(at);
    }
    if (pathByIndex)
    {
        const auto path = std::find_if(expected.parts.begin(), expected.parts.end(),
                                       [](const SqlTokens& part)
                                       { return !part.empty() && part.front() == kPathColumnToken; });
        if (path == expected.parts.end())
            return std::nullopt;
        SqlTokens without;
        for (const auto& token : *path)
            if (token != kUniqueToken)
                without.push_back(token);
        expected.pathWithoutUnique = std::move(without);
    }
    return expected;
}

// Whether a file's table is defined as the expected one: the same head and the same parts, in
// any order (an upgrade appends its columns at the end).
bool definesAsExpected(const TableDefinition& found, ExpectedTable expected)
{
    if (found.head != expected.head || found.parts.size() != expected.parts.size())
        return false;
    for (const auto& part : found.parts)
    {
        auto at = std::find(expected.parts.begin(), expected.parts.end(), part);
        if (at == expected.parts.end() && expected.pathWithoutUnique && part == *expected.pathWithoutUnique)
        {
            at = std::find_if(expected.parts.begin(), expected.parts.end(),
                              [](const SqlTokens& p) { return !p.empty() && p.front() == kPathColumnToken; });
            expected.pathWithoutUnique.reset();
        }
        if (at == expected.parts.end())
            return false;
        expected.parts.erase(at);
    }
    return expected.parts.empty();
}
} // namespace

bool createSamplesTable(sqlite3* db)
{
    return execSql(db, kCreateSamplesTable);
}

bool createIndexesAndSideTables(sqlite3* db)
{
    bool made = execSql(db, kCreateSampleIndexes);
    // Without it (a full disk, say) the lists are slower, not wrong.
    made = execSql(db, kCreateBrowseIndex) && made;
    bool sideTables = execSql(db, kCreateCollectionsTable) && execSql(db, kCreateMembersTable) &&
                      execSql(db, kCreateMembersIndex);
    if (sideTables)
        sideTables = execSql(db, kCreateSmartCollectionsTable);
    made = sideTables && made;
    return execSql(db, kCreateRootsTable) && made;
}

bool createPathUniqueIndex(sqlite3* db)
{
    return execSql(db, kCreatePathUniqueIndex);
}

bool addSampleColumn(sqlite3* db, const AddedColumn& column)
{
    const auto statement = std::string("ALTER TABLE samples ADD COLUMN ") + column.definition;
    return execSql(db, statement.c_str());
}

int inspectOwnSchema(sqlite3* db, int version, bool& ours)
{
    ours = false;
    std::vector<SchemaObject> objects;
    const int rc = readSchemaObjects(db, objects);
    if (rc != SQLITE_DONE)
        return rc;
    if (version == 0)
    {
        ours = objects.empty();
        return rc;
    }
    OwnSchema own;
    if (!own.build())
        return SQLITE_NOMEM;

    const bool pathByIndex =
        version == 1 || std::any_of(objects.begin(), objects.end(),
                                    [](const SchemaObject& object) {
                                        return object.type == "index" &&
                                               sameNameIgnoringCase(object.name, kPathUniqueIndexName);
                                    });
    bool haveSamples = false;
    for (const auto& object : objects)
    {
        // Views, triggers and everything of another's have no counterpart.
        const auto* counterpart = own.find(object.name);
        if (counterpart == nullptr || counterpart->type != object.type ||
            !sameNameIgnoringCase(counterpart->table, object.table) ||
            counterpart->sql.has_value() != object.sql.has_value())
            return rc;
        if (object.type == "index")
        {
            // An index the table's constraints make has no text of its own.
            if (object.sql && sqlTokensOf(*object.sql) != sqlTokensOf(*counterpart->sql))
                return rc;
            continue;
        }
        const auto* ownTable = own.table(object.name);
        if (object.type != "table" || ownTable == nullptr || !object.sql)
            return rc;
        const auto found = tableDefinitionOf(*object.sql);
        if (!found)
            return rc;
        auto expected = expectedTableAt(object.name, *ownTable, version, pathByIndex);
        if (!expected)
            return SQLITE_INTERNAL;
        if (!definesAsExpected(*found, std::move(*expected)))
            return rc;
        haveSamples = haveSamples || sameNameIgnoringCase(object.name, kSamplesTableName);
    }
    ours = haveSamples;
    return rc;
}
} // namespace ovra::library::schema
