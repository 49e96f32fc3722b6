/*
 * Sorts library rows in memory from sort columns copied out of a stepped SQLite statement. Each
 * addRow call turns the current row into a Key, whose text and blob values are offsets into the
 * shared mBytes. Once the rows are in, sortedRows orders small packed entries, turning to less and
 * the full keys where these do not decide, and returns row numbers in list order.
 * compareNamesNaturally serves both this sort and the collation installed on a connection, so a
 * change to it moves both.
 */
#include "library/LibraryRecordOrder.h"

#include <algorithm>
#include <cstring>

namespace ovra::library
{
namespace
{
// Positions in LibraryStore::kRecordColumns.
constexpr int kIdColumn = 0;
constexpr int kNameColumn = 2;
constexpr int kCreatedAtColumn = 6;
constexpr int kStatusColumn = 8;
constexpr int kDurationColumn = 9;
constexpr int kBpmColumn = 12;
constexpr int kKeyPcColumn = 13;
constexpr int kKeyModeColumn = 14;

// SQLite's order of storage classes: NULL, then numbers, then text, then blobs.
int classRank(int type)
{
    // Integers and reals share a rank, so compare goes on to weigh them by value: 2 and 2.5 differ
    // by size, not by type.
    switch (type)
    {
        case SQLITE_NULL:
            return 0;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return 1;
        case SQLITE_TEXT:
            return 2;
        default:
            return 3;
    }
}

int sign(long double difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// ASCII letters folded to lower case, every other byte as it is (SQLite's NOCASE folds no more).
unsigned char foldAscii(unsigned char c)
{
    // The direction of folding matters for the bytes between 'Z' and 'a': '_' (95) comes before
    // 'b' (98), but would come after 'B' (66).
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Byte by byte, then the shorter first (SQLite's BINARY collation and its order of blobs).
int compareBytes(const unsigned char* a, uint32_t lengthA, const unsigned char* b, uint32_t lengthB)
{
    const uint32_t common = std::min(lengthA, lengthB);
    if (common > 0)
        if (const int r = std::memcmp(a, b, common); r != 0)
            return r;
    // Reached when the shared bytes are equal or one side is empty: "ab" against "abc" ties over
    // two bytes, then gives -1.
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}
} // namespace

// Returns 0 just for names equal apart from ASCII case. For bulk_2 against bulk_10 the first five
// bytes tie, then one significant digit against two gives -1.
int compareNamesNaturally(const unsigned char* a, uint32_t lengthA, const unsigned char* b, uint32_t lengthB)
{
    uint32_t i = 0;
    uint32_t j = 0;
    while (i < lengthA && j < lengthB)
    {
        if (isDigit(a[i]) && isDigit(b[j]))
        {
            // Two numbers: by their value (the count of significant digits, then the digits),
            // then the one written with fewer leading zeros.
            uint32_t endA = i;
            uint32_t endB = j;
            while (endA < lengthA && isDigit(a[endA]))
                ++endA;
            while (endB < lengthB && isDigit(b[endB]))
                ++endB;
            uint32_t firstA = i;
            uint32_t firstB = j;
            // Stops one short of the end, so a run of zeros keeps one digit: "000" counts as the
            // single digit 0, not as an empty number.
            while (firstA + 1 < endA && a[firstA] == '0')
                ++firstA;
            while (firstB + 1 < endB && b[firstB] == '0')
                ++firstB;
            const uint32_t digitsA = endA - firstA;
            const uint32_t digitsB = endB - firstB;
            // Counting digits instead of converting them lets a run be of any length without
            // overflowing an integer.
            if (digitsA != digitsB)
                return digitsA < digitsB ? -1 : 1;
            // With equal digit counts, byte order is numeric order: 128 comes before 130.
            if (const int r = std::memcmp(a + firstA, b + firstB, digitsA); r != 0)
                return r < 0 ? -1 : 1;
            // Equal values written differently must not tie: 7 against 007 compares lengths 1 and
            // 3 and gives -1, whatever follows the numbers.
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        // A digit facing a non-digit also lands here and compares as a plain byte. The bytes are
        // unsigned, so those of non-ASCII UTF-8 characters come after ASCII.
        const int r = static_cast<int>(foldAscii(a[i])) - static_cast<int>(foldAscii(b[j]));
        if (r != 0)
            return r < 0 ? -1 : 1;
        ++i;
        ++j;
    }
    const bool aLeft = i < lengthA;
    const bool bLeft = j < lengthB;
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

// A collation belongs to one connection, so each connection whose statements name it needs this
// call first; SQLite rejects such a statement otherwise.
bool installNaturalNameOrder(sqlite3* db)
{
    if (db == nullptr)
        return false;
    const auto compare = [](void*, int lengthA, const void* a, int lengthB, const void* b)
    {
        return compareNamesNaturally(static_cast<const unsigned char*>(a), static_cast<uint32_t>(std::max(lengthA, 0)),
                                     static_cast<const unsigned char*>(b), static_cast<uint32_t>(std::max(lengthB, 0)));
    };
    // SQLITE_UTF8 makes SQLite hand over UTF-8 bytes, the same form take gets from
    // sqlite3_column_text, so both sorts see the same names.
    return sqlite3_create_collation_v2(db, naturalNameCollation, SQLITE_UTF8, nullptr, compare, nullptr) == SQLITE_OK;
}

// Without the fallback an unknown field would match no case in addRow, leaving first NULL in each
// key; less would then fall through to ascending names and ignore the direction.
LibraryRecordOrder::LibraryRecordOrder(LibraryStore::SortField field, bool descending)
    : mField(field)
    , mDescending(descending)
{
    // A field out of range sorts by name, as the statement does.
    if (field != LibraryStore::SortField::CreatedAt && field != LibraryStore::SortField::Bpm &&
        field != LibraryStore::SortField::Key && field != LibraryStore::SortField::Duration)
        mField = LibraryStore::SortField::Name;
}

LibraryRecordOrder::Value LibraryRecordOrder::take(sqlite3_stmt* statement, int column)
{
    Value value;
    // The type is read before the value, since fetching a value can convert it and SQLite leaves
    // the type undefined after that.
    value.type = sqlite3_column_type(statement, column);
    switch (value.type)
    {
        case SQLITE_INTEGER:
            value.integer = sqlite3_column_int64(statement, column);
            break;
        case SQLITE_FLOAT:
            value.real = sqlite3_column_double(statement, column);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
        {
            const void* bytes = value.type == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_column_text(statement, column))
                                    : sqlite3_column_blob(statement, column);
            // The length is asked for after the pointer, so it describes the bytes in the form
            // just fetched.
            const int length = sqlite3_column_bytes(statement, column);
            // An offset stays valid when a later append makes mBytes reallocate; a pointer would
            // not.
            value.offset = static_cast<uint32_t>(mBytes.size());
            value.length = static_cast<uint32_t>(std::max(length, 0));
            if (bytes != nullptr && value.length > 0)
                mBytes.append(static_cast<const char*>(bytes), value.length);
            break;
        }
        default:
            break;
    }
    return value;
}

void LibraryRecordOrder::addRow(sqlite3_stmt* statement)
{
    Key key;
    key.id = sqlite3_column_int64(statement, kIdColumn);
    {
        const auto status = take(statement, kStatusColumn);
        key.notAnalysed = !(status.type == SQLITE_TEXT && status.length == 4 &&
                            std::memcmp(mBytes.data() + status.offset, "done", 4) == 0);
        mBytes.resize(status.offset); // only the answer is kept
    }
    key.name = take(statement, kNameColumn);
    // A name of another class keeps namePrefixExact false, so it goes through the full comparison,
    // where its storage class counts.
    if (key.name.type == SQLITE_TEXT)
    {
        key.namePrefixExact = true;
        const auto* bytes = reinterpret_cast<const unsigned char*>(mBytes.data()) + key.name.offset;
        for (uint32_t i = 0; i < 8; ++i)
        {
            const unsigned char c = i < key.name.length ? bytes[i] : 0;
            // A digit in the first bytes makes the numbers decide, which the bytes alone do not.
            if (i < key.name.length && (c == 0 || isDigit(c)))
                key.namePrefixExact = false;
            // The first byte ends up highest, so comparing the integers compares the bytes in
            // order: "Ab" becomes 0x6162000000000000.
            key.namePrefix = (key.namePrefix << 8) | foldAscii(c);
        }
    }
    switch (mField)
    {
        case LibraryStore::SortField::CreatedAt:
            // noValue is not set here, so a NULL creation date is not moved to the end: it comes
            // first in an ascending list and last in a descending one.
            key.first = take(statement, kCreatedAtColumn);
            break;
        case LibraryStore::SortField::Bpm:
            key.first = take(statement, kBpmColumn);
            key.noValue = key.first.type == SQLITE_NULL;
            break;
        case LibraryStore::SortField::Key:
            key.first = take(statement, kKeyPcColumn);
            key.second = take(statement, kKeyModeColumn);
            key.noValue = key.first.type == SQLITE_NULL;
            break;
        case LibraryStore::SortField::Duration:
            key.first = take(statement, kDurationColumn);
            key.noValue = key.first.type == SQLITE_NULL;
            break;
        case LibraryStore::SortField::Name:
            key.first = key.name;
            break;
    }
    // The position in mKeys is the row number that sortedRows returns.
    mKeys.push_back(key);
}

int LibraryRecordOrder::compare(const Value& a, const Value& b, bool noCase) const
{
    const int rankA = classRank(a.type);
    const int rankB = classRank(b.type);
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    switch (rankA)
    {
        case 0:
            return 0;
        case 1:
            // Compared directly, as subtracting two 64-bit integers could overflow.
            if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
                return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
            if (a.type == SQLITE_FLOAT && b.type == SQLITE_FLOAT)
                return sign(static_cast<long double>(a.real) - static_cast<long double>(b.real));
            // An integer against a real: exactly, in the wider type (as SQLite does).
            return sign((a.type == SQLITE_INTEGER ? static_cast<long double>(a.integer)
                                                  : static_cast<long double>(a.real)) -
                        (b.type == SQLITE_INTEGER ? static_cast<long double>(b.integer)
                                                  : static_cast<long double>(b.real)));
        default:
        {
            const auto* bytesA = reinterpret_cast<const unsigned char*>(mBytes.data()) + a.offset;
            const auto* bytesB = reinterpret_cast<const unsigned char*>(mBytes.data()) + b.offset;
            // Natural order is for names; other text, such as a creation date, goes by its bytes.
            if (rankA == 2 && noCase)
                return compareNamesNaturally(bytesA, a.length, bytesB, b.length);
            return compareBytes(bytesA, a.length, bytesB, b.length);
        }
    }
}

int LibraryRecordOrder::compareNames(const Key& a, const Key& b) const
{
    // Equal prefixes prove nothing about what follows the eighth byte, so "snare_long" and
    // "snare_lo" need the full comparison.
    if (a.namePrefixExact && b.namePrefixExact && a.namePrefix != b.namePrefix)
        return a.namePrefix < b.namePrefix ? -1 : 1;
    return compare(a.name, b.name, true);
}

bool LibraryRecordOrder::less(const Key& a, const Key& b) const
{
    // Both group tests come before the direction is applied, so rows not analysed or without a
    // value stay at the end in descending lists too.
    if (a.notAnalysed != b.notAnalysed)
        return b.notAnalysed;
    if (a.noValue != b.noValue)
        return b.noValue;
    const bool byName = mField == LibraryStore::SortField::Name;
    int r = byName ? compareNames(a, b) : compare(a.first, b.first, false);
    // The mode decides between rows of one pitch class, and follows the chosen direction like the
    // first column.
    if (r == 0 && mField == LibraryStore::SortField::Key)
        r = compare(a.second, b.second, false);
    if (r != 0)
        return mDescending ? r > 0 : r < 0;
    // The name tie-break ignores the direction: two rows at 120 BPM list "a" before "b" either
    // way.
    if (!byName || mDescending)
        if (const int byNameAscending = compareNames(a, b); byNameAscending != 0)
            return byNameAscending < 0;
    // The id makes the order total, so equal names come out the same on each sort.
    return a.id < b.id;
}

std::vector<uint32_t> LibraryRecordOrder::sortedRows() const
{
    // What decides most comparisons, packed beside the row number (the sort then moves sixteen
    // bytes and reads the full keys only where these tie).
    struct Packed
    {
        uint64_t prefix;
        uint32_t row;
        uint8_t group; // not analysed, then without a value
        bool prefixExact;
    };
    const bool byName = mField == LibraryStore::SortField::Name;
    std::vector<Packed> packed(mKeys.size());
    for (size_t i = 0; i < mKeys.size(); ++i)
    {
        const auto& key = mKeys[i];
        // Group values 0 to 3 repeat the first two tests of less: an analysed row without a value
        // (1) precedes an unanalysed row with one (2). Sorts by other fields clear prefixExact, as
        // the name must not decide there.
        packed[i] = {key.namePrefix, static_cast<uint32_t>(i),
                     static_cast<uint8_t>((key.notAnalysed ? 2 : 0) | (key.noValue ? 1 : 0)),
                     byName && key.namePrefixExact};
    }
    // The shortcuts must agree with less; std::sort needs one consistent ordering, and its
    // behaviour is undefined without it.
    std::sort(packed.begin(), packed.end(),
              [this](const Packed& a, const Packed& b)
              {
                  if (a.group != b.group)
                      return a.group < b.group;
                  if (a.prefixExact && b.prefixExact && a.prefix != b.prefix)
                      return mDescending ? a.prefix > b.prefix : a.prefix < b.prefix;
                  return less(mKeys[a.row], mKeys[b.row]);
              });
    std::vector<uint32_t> rows(packed.size());
    for (size_t i = 0; i < packed.size(); ++i)
        rows[i] = packed[i].row;
    return rows;
}
} // namespace ovra::library
