#pragma once

struct sqlite3;

namespace ovra::library::schema
{
// The library database's own statements: the tables, indexes and upgrade steps the store runs,
// and the check that a file's schema is exactly what they make.

// Creates the `samples` table (a new library's first statement). True on success.
bool createSamplesTable(sqlite3* db);

// Creates the indexes and the side tables a library lacks; what fails (a full disk, say) is left
// out and the library works without it: missing indexes only make lists slower. True when every
// one of them is there.
bool createIndexesAndSideTables(sqlite3* db);

// The upgrade from version 1: paths become unique through an index.
bool createPathUniqueIndex(sqlite3* db);

// A column an upgrade adds to `samples`: its definition as the upgrade to `since` adds it.
struct AddedColumn
{
    int since;
    const char* definition;
};
inline constexpr AddedColumn kAddedSampleColumns[] = {
    {2, "present INTEGER NOT NULL DEFAULT 1"},
    {3, "class_confidence REAL"},
};

// Runs "ALTER TABLE samples ADD COLUMN" with the column's definition. True on success.
bool addSampleColumn(sqlite3* db, const AddedColumn& column);

// Reads the file's schema only (its sqlite_master rows; nothing of the file runs). Answers
// SQLITE_DONE and whether the schema is exactly one the store makes at `version`, or the result
// code of a read that failed. Ours means: no view, no trigger, no table, index or column of
// another's, each table and index defined exactly as the store's statements define it (every
// column with its type, default and constraints, no other), the columns of later versions
// absent and those up to `version` there; a table or index of ours may be missing (it is made
// afresh). The statements' own forms are taken from an empty database in memory that runs them,
// so the check follows them. At version 0 nothing of the store's was ever committed: any object
// at all belongs to another program.
int inspectOwnSchema(sqlite3* db, int version, bool& ours);
} // namespace ovra::library::schema
