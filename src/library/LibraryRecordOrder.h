#pragma once

// The order of the browser's lists (analysed rows first, then the sort field, then the name in
// its natural order, see compareNamesNaturally, then the id), applied in memory to rows read without ORDER BY. SQLite
// sorts a whole library's records slowly (every comparison unpacks two records, and the records
// pass through its sorter's files); here each row keeps only its sort columns. Values compare as
// SQLite compares them in an ORDER BY: storage class first (NULL, numbers, text, blob), numbers
// by value whatever their class, text byte by byte (names in their natural order, as the collation
// installed for them does), blobs byte by byte; so the order is the one the statement's ORDER BY
// gives, also for values a damaged file holds in the wrong class.
#include "library/LibraryStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ovra::library
{
// The order of sample names as a person reads them: ASCII letters without regard to case, and
// a run of digits by the number it writes (bulk_2 before bulk_10; of two equal numbers the one
// with fewer leading zeros first), every other byte by its value; a name that is the start of
// another comes first.
int compareNamesNaturally(const unsigned char* a, uint32_t lengthA, const unsigned char* b, uint32_t lengthB);

// The collation name lists use for names, installed on a connection under naturalNameCollation.
inline constexpr const char* naturalNameCollation = "OVRA_NATURAL";
bool installNaturalNameOrder(sqlite3* db);

class LibraryRecordOrder
{
public:
    LibraryRecordOrder(LibraryStore::SortField field, bool descending);

    // Takes the sort columns of the statement's current row, whose columns are
    // LibraryStore::kRecordColumns. Call it before the row is read into a record: reading a column
    // as another class converts the value in the statement.
    void addRow(sqlite3_stmt* statement);

    // The numbers of the rows added (from 0, in the order added), in list order.
    std::vector<uint32_t> sortedRows() const;

    // One value as SQLite holds it; a text or blob lives in mBytes.
    struct Value
    {
        int type = SQLITE_NULL;
        int64_t integer = 0;
        double real = 0.0;
        uint32_t offset = 0;
        uint32_t length = 0;
    };

private:
    struct Key
    {
        bool notAnalysed = false; // analysis_status <> 'done'
        bool noValue = false;     // the sort column IS NULL (tempo, key, duration)
        Value first;              // the sort column
        Value second;             // the key's mode
        Value name;
        // The name's first eight bytes, ASCII case folded, packed first byte highest (zeros
        // beyond its end): where two names differ there and neither holds a zero byte in it,
        // this decides their NOCASE order alone.
        uint64_t namePrefix = 0;
        bool namePrefixExact = false;
        int64_t id = 0;
    };

    Value take(sqlite3_stmt* statement, int column);
    int compare(const Value& a, const Value& b, bool noCase) const;
    int compareNames(const Key& a, const Key& b) const;
    bool less(const Key& a, const Key& b) const;

    LibraryStore::SortField mField;
    bool mDescending;
    std::vector<Key> mKeys;
    std::string mBytes;
};
} // namespace ovra::library
