// The sample rows of the library store: batch and single inserts, analysis results, presence and
// status, and the look-ups by id, path and content hash.
#include "library/LibraryStore.h"

#include "library/SqliteStatement.h"

#include <sqlite3.h>

#include <map>

namespace ovra::library
{
namespace
{
// Puts sample rows into the `samples` table, moves them through their analysis states and looks
// them up again. A new row starts as "pending", `listPending` hands such rows out, and
// `updateAnalysis` or the two mark methods change the state afterwards. Writes, the two lists,
// `findByHash` and `findIdByPathForWriter` run on `mWriteDb`, while the remaining look-ups take a
// connection from `readConnection`. On a closed store each method returns its failure or empty
// value without running any SQL.
constexpr const char* kInsertSample =
    "INSERT OR IGNORE INTO samples (path, name, format, file_size, mtime, created_at, analysis_status, tags) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";

// The bind positions follow the column list of `kInsertSample`, so a column added or moved there
// must be changed here too. Both insert methods bind through this function.
void bindNewSample(SqliteStatement& insert, const LibraryStore::NewSample& sample, int64_t createdAt)
{
    insert.bindText(1, sample.path);
    insert.bindText(2, sample.name);
    // An unknown format is stored as NULL rather than as an empty string.
    if (sample.format.isEmpty())
        insert.bindNull(3);
    else
        insert.bindText(3, sample.format);
    insert.bindInt64(4, sample.fileSize);
    insert.bindInt64(5, sample.mtime);
    insert.bindInt64(6, createdAt);
    insert.bindText(7, "pending");
    insert.bindOptional(8, sample.tags);
}

} // namespace

// Returns one id per input, in input order, or an empty array when anything fails, since the whole
// batch is one transaction. Paths already in the table yield their existing ids and their rows
// stay unchanged. With A stored as id 7 and B new as id 12, the input A, B, A gives 7, 12, 7.
juce::Array<int64_t> LibraryStore::insertPaths(const juce::Array<NewSample>& samples)
{
    if (!mIsOpen || samples.isEmpty())
        return {};
    const auto batchTime = libraryNowMs();
    if (!execSql(mWriteDb, "BEGIN"))
        return {};
    auto fail = [this]
    {
        execSql(mWriteDb, "ROLLBACK");
        return juce::Array<int64_t>();
    };

    juce::Array<int64_t> ids;
    {
        // Both statements live in this inner block so that they are gone before COMMIT runs.
        SqliteStatement insert(mWriteDb, kInsertSample);
        SqliteStatement select(mWriteDb, "SELECT id FROM samples WHERE path = ?");
        if (!insert.isValid() || !select.isValid())
            return fail();

        std::map<juce::String, int64_t> handled;
        ids.ensureStorageAllocated(samples.size());
        for (const auto& sample : samples)
        {
            // NOT NULL in the table accepts an empty string, so empty paths and names are refused
            // here. One such sample rolls back the whole batch.
            if (sample.path.isEmpty() || sample.name.isEmpty())
                return fail();
            // A path repeated within the batch reuses the first one's id; the other fields of the
            // repeat are ignored.
            if (const auto known = handled.find(sample.path); known != handled.end())
            {
                ids.add(known->second);
                continue;
            }
            // SQLite refuses new bindings on a statement that has been stepped until it is reset.
            // Clearing them also keeps the previous sample's values out of this row.
            insert.reset();
            insert.clearBindings();
            bindNewSample(insert, sample, batchTime);
            if (insert.step() != SQLITE_DONE)
                return fail();
            int64_t id = 0;
            // OR IGNORE reports success even when the path already exists, so the change count
            // tells the cases apart. The last insert rowid is only meaningful after a real insert;
            // otherwise it still belongs to an earlier row.
            if (sqlite3_changes(mWriteDb) > 0)
            {
                id = static_cast<int64_t>(sqlite3_last_insert_rowid(mWriteDb));
            }
            else
            {
                select.reset();
                select.bindText(1, sample.path);
                if (select.step() != SQLITE_ROW)
                    return fail();
                id = select.row().columnInt64(0);
            }
            handled.emplace(sample.path, id);
            ids.add(id);
        }
    }
    // A COMMIT that fails, for example because the database is busy, can leave the transaction
    // open, hence the rollback here as well.
    if (!execSql(mWriteDb, "COMMIT"))
        return fail();
    return ids;
}

// Returns the new row's id, 0 when the insert was ignored because the row conflicts with an
// existing one, and -1 on failure. Unlike `insertPaths`, it does not look up the existing id.
int64_t LibraryStore::insertSample(const NewSample& sample)
{
    if (!mIsOpen || sample.path.isEmpty() || sample.name.isEmpty())
        return -1;
    SqliteStatement insert(mWriteDb, kInsertSample);
    if (!insert.isValid())
        return -1;
    bindNewSample(insert, sample, libraryNowMs());
    if (insert.step() != SQLITE_DONE)
        return -1;
    return sqlite3_changes(mWriteDb) > 0 ? static_cast<int64_t>(sqlite3_last_insert_rowid(mWriteDb)) : 0;
}

// Overwrites all fourteen analysis columns at once, so `update` must carry the complete result,
// not just the changed fields.
LibraryStore::WriteStatus LibraryStore::updateAnalysis(int64_t id, const AnalysisUpdate& update)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    SqliteStatement statement(
        mWriteDb, "UPDATE samples SET hash = ?, analysis_status = ?, duration_seconds = ?, sample_rate = ?, "
                  "num_channels = ?, bpm = ?, key_pc = ?, key_mode = ?, tonal = ?, key_confidence = ?, "
                  "centroid = ?, energy = ?, class = ?, class_confidence = ? WHERE id = ?");
    if (!statement.isValid())
        return WriteStatus::Failed;
    statement.bindOptional(1, update.hash);
    statement.bindText(2, update.analysisStatus);
    statement.bindOptional(3, update.durationSeconds);
    statement.bindOptional(4, update.sampleRate);
    statement.bindOptional(5, update.numChannels);
    statement.bindOptional(6, update.bpm);
    statement.bindOptional(7, update.keyPc);
    statement.bindOptional(8, update.keyMode);
    statement.bindOptional(9, update.tonal);
    statement.bindOptional(10, update.keyConfidence);
    statement.bindOptional(11, update.centroid);
    statement.bindOptional(12, update.energy);
    statement.bindOptional(13, update.sampleClass);
    statement.bindOptional(14, update.classConfidence);
    statement.bindInt64(15, id);
    const int rc = statement.step();
    // The low byte is the primary result code, so extended codes match too:
    // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT. The `hash`
    // column is UNIQUE, so content already recorded under another row ends up here.
    if ((rc & 0xff) == SQLITE_CONSTRAINT)
        return WriteStatus::Conflict;
    return mapSingleRowStep(mWriteDb, rc);
}

LibraryStore::WriteStatus LibraryStore::setPresent(int64_t id, bool present)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    SqliteStatement update(mWriteDb, "UPDATE samples SET present = ? WHERE id = ?");
    update.bindInt(1, present ? 1 : 0);
    update.bindInt64(2, id);
    return stepSingleRow(update);
}

namespace
{
constexpr const char* kSetStatus = "UPDATE samples SET analysis_status = ? WHERE id = ?";
} // namespace

// Makes the row appear in `listPending` again, whatever its status was; earlier analysis values
// stay in place.
LibraryStore::WriteStatus LibraryStore::markAnalysisPending(int64_t id)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    SqliteStatement update(mWriteDb, kSetStatus);
    update.bindText(1, "pending");
    update.bindInt64(2, id);
    return stepSingleRow(update);
}

LibraryStore::WriteStatus LibraryStore::markAnalysisDone(int64_t id)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    SqliteStatement update(mWriteDb, kSetStatus);
    update.bindText(1, "done");
    update.bindInt64(2, id);
    return stepSingleRow(update);
}

// Oldest first. Rows from one `insertPaths` call share a `created_at`, so their order among
// themselves is not fixed.
juce::Array<LibraryStore::PendingSample> LibraryStore::listPending() const
{
    juce::Array<PendingSample> rows;
    if (!mIsOpen)
        return rows;
    SqliteStatement select(
        mWriteDb,
        "SELECT id, path, created_at FROM samples WHERE analysis_status = ? ORDER BY created_at ASC");
    if (!select.isValid())
        return rows;
    select.bindText(1, "pending");
    while (select.step() == SQLITE_ROW)
    {
        const auto row = select.row();
        rows.add({row.columnInt64(0), row.columnText(1), row.columnInt64(2)});
    }
    return rows;
}

std::vector<LibraryStore::PresenceRow> LibraryStore::listPresence() const
{
    std::vector<PresenceRow> rows;
    if (!mIsOpen)
        return rows;
    SqliteStatement select(mWriteDb, "SELECT id, path, present FROM samples");
    if (!select.isValid())
        return rows;
    while (select.step() == SQLITE_ROW)
    {
        const auto row = select.row();
        rows.push_back({row.columnInt64(0), row.columnText(1), row.columnInt(2)});
    }
    return rows;
}

// `hash` is UNIQUE, so one step is enough. Rows without a hash hold NULL, which never equals a
// bound number.
std::optional<LibraryStore::SampleRef> LibraryStore::findByHash(int64_t hash) const
{
    if (!mIsOpen)
        return std::nullopt;
    SqliteStatement select(mWriteDb, "SELECT id, path FROM samples WHERE hash = ?");
    if (!select.isValid())
        return std::nullopt;
    select.bindInt64(1, hash);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    const auto row = select.row();
    return SampleRef{row.columnInt64(0), row.columnText(1)};
}

namespace
{
std::optional<int64_t> idOfPath(sqlite3* db, const juce::String& path)
{
    if (path.isEmpty())
        return std::nullopt;
    SqliteStatement select(db, "SELECT id FROM samples WHERE path = ?");
    if (!select.isValid())
        return std::nullopt;
    select.bindText(1, path);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    return select.row().columnInt64(0);
}
} // namespace

// Searching on the write connection also finds rows inserted by a transaction still open there.
std::optional<int64_t> LibraryStore::findIdByPathForWriter(const juce::String& path) const
{
    return mIsOpen ? idOfPath(mWriteDb, path) : std::nullopt;
}

std::optional<int64_t> LibraryStore::findIdByPath(const juce::String& path) const
{
    if (!mIsOpen)
        return std::nullopt;
    const auto read = readConnection();
    return idOfPath(read.db, path);
}

std::optional<LibraryStore::Record> LibraryStore::getRecord(int64_t id) const
{
    if (!mIsOpen)
        return std::nullopt;
    const auto sql = juce::String("SELECT ") + kRecordColumns + " FROM samples WHERE id = ?";
    // Declared before `select` so that it is destroyed after the statement that uses its
    // connection.
    const auto read = readConnection();
    SqliteStatement select(read.db, sql.toRawUTF8());
    if (!select.isValid())
        return std::nullopt;
    select.bindInt64(1, id);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    return readRecord(select.get());
}

std::optional<int64_t> LibraryStore::findIdByHash(int64_t hash) const
{
    if (!mIsOpen)
        return std::nullopt;
    const auto read = readConnection();
    SqliteStatement select(read.db, "SELECT id FROM samples WHERE hash = ?");
    if (!select.isValid())
        return std::nullopt;
    select.bindInt64(1, hash);
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    return select.row().columnInt64(0);
}

// Two separate reads: if the row disappears between them, `getRecord` finds nothing and the answer
// is empty. The open check is left to `findIdByHash`.
std::optional<juce::String> LibraryStore::findPathByHash(int64_t hash) const
{
    const auto id = findIdByHash(hash);
    if (!id)
        return std::nullopt;
    const auto record = getRecord(*id);
    if (!record || record->path.isEmpty())
        return std::nullopt;
    return record->path;
}
} // namespace ovra::library
