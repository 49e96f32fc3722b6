// The browser's reads: filtered and sorted lists, match candidates and folder labels. Every
// statement is made of fixed fragments and "?" placeholders; every value is bound.
#include "library/LibraryStore.h"

#include "library/LibraryRecordOrder.h"
#include "library/SharedRowTexts.h"
#include "library/SqliteStatement.h"

#include <sqlite3.h>

#include <string>
#include <variant>

namespace ovra::library
{
namespace
{
// Puts rows[order[k]] at k for every k, in place (one cycle of moves at a time).
void applyOrder(const std::vector<uint32_t>& order, std::vector<LibraryStore::Record>& rows)
{
    std::vector<bool> placed(rows.size(), false);
    for (size_t start = 0; start < rows.size(); ++start)
    {
        if (placed[start])
            continue;
        auto held = std::move(rows[start]);
        size_t at = start;
        while (true)
        {
            placed[at] = true;
            const size_t from = order[at];
            if (from == start)
            {
                rows[at] = std::move(held);
                break;
            }
            rows[at] = std::move(rows[from]);
            at = from;
        }
    }
}

// The text of a statement and the values of its placeholders in text order.
class QueryBuilder
{
public:
    using Value = std::variant<juce::String, int, int64_t, double>;

    explicit QueryBuilder(std::string start)
        : mSql(std::move(start))
    {
    }

    QueryBuilder& text(const char* fragment)
    {
        mSql += fragment;
        return *this;
    }

    // A fragment holding one "?" per value given, in order.
    template <typename... Values>
    QueryBuilder& with(const char* fragment, Values... values)
    {
        mSql += fragment;
        (mValues.emplace_back(Value(values)), ...);
        return *this;
    }

    // " AND <column> IN (?,?,...)" for the values.
    QueryBuilder& inList(const char* prefix, const std::vector<juce::String>& values)
    {
        mSql += prefix;
        for (size_t i = 0; i < values.size(); ++i)
        {
            mSql += i == 0 ? "?" : ",?";
            mValues.emplace_back(values[i]);
        }
        mSql += ")";
        return *this;
    }

    const std::string& sql() const noexcept { return mSql; }

    // With an order, the statement has no ORDER BY and the rows come back in that order. Room for
    // `expectedRows` is made first.
    std::vector<LibraryStore::Record> run(sqlite3* db, LibraryRecordOrder* order = nullptr,
                                          size_t expectedRows = 0) const
    {
        std::vector<LibraryStore::Record> rows;
        rows.reserve(expectedRows);
        SqliteStatement statement(db, mSql.c_str());
        if (!statement.isValid())
            return rows;
        for (size_t i = 0; i < mValues.size(); ++i)
        {
            const int index = static_cast<int>(i) + 1;
            std::visit(
                [&statement, index](const auto& v)
                {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, juce::String>)
                        statement.bindText(index, v);
                    else if constexpr (std::is_same_v<T, int>)
                        statement.bindInt(index, v);
                    else if constexpr (std::is_same_v<T, int64_t>)
                        statement.bindInt64(index, v);
                    else
                        statement.bindDouble(index, v);
                },
                mValues[i]);
        }
        SharedRowTexts shared;
        while (statement.step() == SQLITE_ROW)
        {
            if (order != nullptr)
                order->addRow(statement.get());
            rows.push_back(LibraryStore::readRecordOfReadConnection(statement.get(), shared));
        }
        if (order != nullptr)
            applyOrder(order->sortedRows(), rows);
        return rows;
    }

private:
    std::string mSql;
    std::vector<Value> mValues;
};

juce::String containsPattern(const juce::String& text)
{
    return "%" + escapeLikePattern(text) + "%";
}

// The trimmed, non-empty elements.
std::vector<juce::String> trimmedValues(const std::vector<juce::String>& values)
{
    std::vector<juce::String> kept;
    for (const auto& value : values)
        if (const auto trimmed = value.trim(); trimmed.isNotEmpty())
            kept.push_back(trimmed);
    return kept;
}

std::string selectRecordsFromSamples()
{
    return std::string("SELECT ") + LibraryStore::kRecordColumns + " FROM samples WHERE ";
}
} // namespace

std::vector<LibraryStore::Record> LibraryStore::queryRecords(const Query& query) const
{
    if (!mIsOpen)
        return {};
    QueryBuilder q(selectRecordsFromSamples());
    q.with("analysis_status <> ?", juce::String("duplicate"));

    if (const auto search = query.search.trim(); search.isNotEmpty())
    {
        const auto pattern = containsPattern(search);
        q.with(" AND (name LIKE ? ESCAPE '\\' OR tags LIKE ? ESCAPE '\\')", pattern, pattern);
    }

    if (const auto words = trimmedValues(query.nameWords); !words.empty())
    {
        q.text(" AND (");
        for (size_t i = 0; i < words.size(); ++i)
        {
            const auto pattern = containsPattern(words[i]);
            if (i > 0)
                q.text(" OR ");
            q.with("name LIKE ? ESCAPE '\\' OR tags LIKE ? ESCAPE '\\' OR (tags IS NULL AND path LIKE ? "
                   "ESCAPE '\\')",
                   pattern, pattern, pattern);
        }
        if (const auto orClass = query.orClass.trim(); orClass.isNotEmpty())
            q.with(" OR class = ?", orClass);
        q.text(")");
    }

    if (query.bpmMin)
        q.with(" AND bpm >= ?", *query.bpmMin);
    if (query.bpmMax)
        q.with(" AND bpm <= ?", *query.bpmMax);
    if (query.keyPc)
        q.with(" AND key_pc = ?", *query.keyPc);
    if (query.keyMode)
        q.with(" AND key_mode = ?", *query.keyMode);
    if (query.durationMin)
        q.with(" AND duration_seconds >= ?", *query.durationMin);
    if (query.durationMax)
        q.with(" AND duration_seconds <= ?", *query.durationMax);
    if (query.favoritesOnly)
        q.text(" AND favorite = 1");
    if (query.collectionId)
        q.with(" AND id IN (SELECT sample_id FROM collection_members WHERE collection_id = ?)",
               *query.collectionId);
    if (query.folder && query.folder->isNotEmpty())
        q.with(" AND (tags = ? OR tags LIKE ? ESCAPE '\\')", *query.folder,
               escapeLikePattern(*query.folder) + "/%");
    if (query.tag && query.tag->isNotEmpty())
        q.with(" AND tags = ?", *query.tag);
    if (const auto classes = trimmedValues(query.classes); !classes.empty())
        q.inList(" AND class IN (", classes);
    if (query.tonalOnly)
        q.text(" AND tonal = 1");

    // A whole list is sorted in memory, in the order this ORDER BY gives (SQLite's sort of every
    // record is the slowest part of listing a large library); a limited one by SQLite, which
    // keeps only the first rows while it reads.
    if (query.limit <= 0)
    {
        LibraryRecordOrder order(query.sortField, query.sortDescending);
        const auto read = readConnection();
        // The whole library (All Samples) is read again at every refresh: room for as many rows
        // as last time spares the list's growth.
        const bool wholeLibrary = q.sql() == selectRecordsFromSamples() + "analysis_status <> ?";
        auto rows = q.run(read.db, &order, wholeLibrary ? mWholeLibraryRows : 0);
        if (wholeLibrary)
            mWholeLibraryRows = rows.size();
        return rows;
    }
    q.with(" ORDER BY (analysis_status <> ?) ASC, ", juce::String("done"));
    const bool descending = query.sortDescending;
    switch (query.sortField)
    {
        case SortField::CreatedAt:
            q.text(descending ? "created_at DESC" : "created_at ASC");
            break;
        case SortField::Bpm:
            q.text(descending ? "(bpm IS NULL) ASC, bpm DESC" : "(bpm IS NULL) ASC, bpm ASC");
            break;
        case SortField::Key:
            q.text(descending ? "(key_pc IS NULL) ASC, key_pc DESC, key_mode DESC"
                              : "(key_pc IS NULL) ASC, key_pc ASC, key_mode ASC");
            break;
        case SortField::Duration:
            q.text(descending ? "(duration_seconds IS NULL) ASC, duration_seconds DESC"
                              : "(duration_seconds IS NULL) ASC, duration_seconds ASC");
            break;
        case SortField::Name:
        default:
            q.text(descending ? "name COLLATE OVRA_NATURAL DESC" : "name COLLATE OVRA_NATURAL ASC");
            break;
    }
    q.text(", name COLLATE OVRA_NATURAL ASC, id ASC");
    q.with(" LIMIT ?", query.limit);
    const auto read = readConnection();
    return q.run(read.db);
}

std::vector<LibraryStore::Record> LibraryStore::queryMatchCandidates(const MatchPrefilter& filter) const
{
    if (!mIsOpen)
        return {};
    QueryBuilder q(selectRecordsFromSamples());
    q.with("analysis_status = 'done' AND present = 1 AND id <> ?", filter.excludeId);
    if (!filter.includeLoops)
        q.text(" AND (class IS NULL OR class <> 'loop')");
    if (filter.scope == MatchPrefilter::Scope::Tonal)
        q.text(" AND tonal = 1");
    else if (filter.scope == MatchPrefilter::Scope::Drums)
        q.text(" AND class IN ('kick','snare','hat','perc')");
    if (filter.bpmMin && filter.bpmMax)
        q.with(" AND ((bpm BETWEEN ? AND ?) OR bpm IS NULL)", *filter.bpmMin, *filter.bpmMax);
    q.text(" LIMIT 5000");
    const auto read = readConnection();
    return q.run(read.db);
}

std::vector<juce::String> LibraryStore::listDistinctTags() const
{
    std::vector<juce::String> tags;
    if (!mIsOpen)
        return tags;
    // Every row's label, the repeated ones dropped here by their bytes (as DISTINCT compares
    // them): SQLite's DISTINCT builds a tree of its own over the whole library for a few hundred
    // labels.
    const auto read = readConnection();
    SqliteStatement select(read.db, "SELECT tags FROM samples WHERE tags IS NOT NULL AND analysis_status <> ?");
    if (!select.isValid())
        return tags;
    select.bindText(1, "duplicate");
    SharedRowTexts seen;
    while (select.step() == SQLITE_ROW)
        if (seen.isNew(sqlite3_column_blob(select.get(), 0), sqlite3_column_bytes(select.get(), 0)))
            tags.push_back(select.row().columnText(0));
    return tags;
}
} // namespace ovra::library
