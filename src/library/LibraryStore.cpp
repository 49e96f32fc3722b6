#include "library/LibraryStore.h"

#include "library/DamagedLibraryFile.h"
#include "library/LibraryRecordOrder.h"
#include "library/LibraryStoreSchema.h"
#include "library/SharedRowTexts.h"
#include "library/SqliteStatement.h"
#include "platform/LogLine.h"
#include "platform/Utf8Text.h"
#include "platform/SettingsFolder.h"
#include "platform/WritableFolder.h"

#include <sqlite3.h>

#include <chrono>

namespace ovra::library
{
namespace
{
constexpr const char* kLogArea = "Library";
constexpr int kBusyTimeoutMs = 5000;
// The size of SQLite's file header: every database file is at least this long.
constexpr juce::int64 kSqliteHeaderBytes = 100;
// The version whose upgrade made paths unique.
constexpr int kUniquePathsSince = 2;

// The result codes that mean the file itself is damaged or not a database; busy, locked,
// unreadable and full disks are not damage and never cost the user the file.
bool isDamageCode(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite's guards for a file from outside: no statement may change the schema's text or the
// file's pages by hand, and a function named in the schema (a default, an index, a check) runs
// only when it can do no harm. The schema check refuses every such object before any row is
// read; these hold for what a check cannot see.
void distrustTheFilesSchema(sqlite3* db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

// Runs a pragma that answers one row and returns the step's result code; `text` gets column 0.
int queryPragmaText(sqlite3* db, const char* sql, juce::String& text)
{
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc == SQLITE_OK)
    {
        rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW)
            text = SqliteRow(raw).columnText(0);
    }
    sqlite3_finalize(raw);
    return rc;
}
} // namespace

const char* const LibraryStore::kRecordColumns =
    "id, path, name, format, file_size, mtime, created_at, hash, analysis_status, duration_seconds, "
    "sample_rate, num_channels, bpm, key_pc, key_mode, tonal, key_confidence, centroid, energy, class, "
    "favorite, tags, present, class_confidence";

int64_t libraryNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LibraryStore::LibraryStore()
{
    open(platform::settingsFolder().getChildFile("library.db"));
}

LibraryStore::LibraryStore(const juce::File& databaseFile)
{
    open(databaseFile);
}

LibraryStore::~LibraryStore()
{
    closeConnections();
    mDbPath = {};
}

void LibraryStore::closeConnections()
{
    sqlite3_close_v2(mReadDb);
    mReadDb = nullptr;
    sqlite3_close_v2(mWriteDb);
    mWriteDb = nullptr;
    mIsOpen = false;
}

void LibraryStore::open(const juce::File& databaseFile)
{
    mDbPath = databaseFile.getFullPathName();
    // A file shorter than a database header holds no library, yet SQLite would write a fresh one
    // over it without a word: it is set aside as a damaged one is, and the user is told.
    auto outcome = databaseFile.existsAsFile() && databaseFile.getSize() < kSqliteHeaderBytes
                       ? OpenOutcome::damaged
                       : ensureSchema(databaseFile);
    if (outcome == OpenOutcome::damaged || outcome == OpenOutcome::foreign)
    {
        closeConnections();
        const auto aside = moveDamagedLibraryAside(databaseFile, juce::Time::getCurrentTime());
        if (!aside)
        {
            mOpenNotice =
                "The sample library could not be read, and it could not be set aside to start a fresh "
                "one; it was left as it is and the library stays closed.";
            platform::logLine(kLogArea,
                          "damaged library could not be moved aside: " + databaseFile.getFullPathName());
            return;
        }
        mOpenNotice =
            "The sample library could not be read and was started afresh; the old file was kept as " +
            aside->getFileName() + ".";
        const juce::String what = outcome == OpenOutcome::foreign ? "another program's database" : "damaged library";
        platform::logLine(kLogArea, what + " moved aside to " + aside->getFullPathName());
        outcome = ensureSchema(databaseFile);
    }
    if (outcome == OpenOutcome::opened)
        return;
    closeConnections();
    if (outcome == OpenOutcome::newer)
    {
        mOpenNotice =
            "The sample library was written by a newer version of Ovra; it was left untouched and the "
            "library stays closed.";
        platform::logLine(kLogArea,
                      "library written by a newer schema left closed: " + databaseFile.getFullPathName());
    }
    else if (mOpenNotice.isEmpty())
    {
        mOpenNotice = "The sample library could not be opened: " +
                      (mOpenFailure.isEmpty() ? juce::String("no reason was given") : mOpenFailure) + " (" +
                      databaseFile.getFullPathName() + "). It was left as it is and the library stays closed.";
        platform::logLine(kLogArea, "library could not be opened: " + databaseFile.getFullPathName());
    }
}

LibraryStore::OpenOutcome LibraryStore::ensureSchema(const juce::File& databaseFile)
{
    const auto folder = databaseFile.getParentDirectory();
    // Why the file could not be used, in the user's words: a folder that takes no writing, else
    // SQLite's reason (a full disk among them).
    auto classify = [this, folder](int rc)
    {
        if (!isDamageCode(rc))
            mOpenFailure = folder.isDirectory() && !platform::canWriteInto(folder)
                               ? "the folder " + folder.getFullPathName() + " is read-only"
                               : juce::String(sqlite3_errstr(rc));
        return isDamageCode(rc) ? OpenOutcome::damaged : OpenOutcome::unavailable;
    };

    mDbPath = databaseFile.getFullPathName();
    if (const auto made = folder.createDirectory(); made.failed())
    {
        mOpenFailure = "the folder " + folder.getFullPathName() + " could not be made (" + made.getErrorMessage() + ")";
        return OpenOutcome::unavailable;
    }

    int rc =
        sqlite3_open_v2(mDbPath.toRawUTF8(), &mWriteDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return classify(rc);
    distrustTheFilesSchema(mWriteDb);
    sqlite3_busy_timeout(mWriteDb, kBusyTimeoutMs);
    installNaturalNameOrder(mWriteDb);
    // Until the file has passed its checks, closing must not fold a write-ahead log into it: a
    // damaged library is set aside exactly as it was found.
    sqlite3_db_config(mWriteDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The version first, before anything writes: a newer library stays byte for byte as it was.
    juce::String text;
    rc = queryPragmaText(mWriteDb, "PRAGMA user_version", text);
    if (rc != SQLITE_ROW)
        return classify(rc);
    const int version = text.getIntValue();
    if (version < 0 || version > kSchemaVersion)
        return OpenOutcome::newer;

    // The schema before any row: another's schema may run its own statements (a view, a trigger,
    // a default, a check that the page check itself evaluates) once its tables are read.
    bool ours = false;
    rc = schema::inspectOwnSchema(mWriteDb, version, ours);
    if (rc != SQLITE_DONE)
        return classify(rc);
    if (!ours)
        return OpenOutcome::foreign;
    // Damaged pages show here, not when the file opens.
    rc = queryPragmaText(mWriteDb, "PRAGMA quick_check", text);
    if (rc != SQLITE_ROW)
        return classify(rc);
    if (text != "ok")
        return OpenOutcome::damaged;
    sqlite3_db_config(mWriteDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    rc = queryPragmaText(mWriteDb, "PRAGMA journal_mode=WAL", text);
    if (rc != SQLITE_ROW)
        return classify(rc);
    if (!text.equalsIgnoreCase("wal"))
        platform::logLine(kLogArea, "the library runs without write-ahead log (journal mode " + text + ")");
    // A commit is flushed at checkpoints, not at every commit; a killed process still leaves
    // every committed transaction whole (a power cut may lose the last few).
    execSql(mWriteDb, "PRAGMA synchronous=NORMAL");

    if (!createOrUpgradeTables(version))
        return classify(sqlite3_errcode(mWriteDb));
    schema::createIndexesAndSideTables(mWriteDb);

    // Without SQLite's mutex: every read holds the store's read lock instead (readConnection).
    rc = sqlite3_open_v2(mDbPath.toRawUTF8(), &mReadDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return classify(rc);
    distrustTheFilesSchema(mReadDb);
    sqlite3_busy_timeout(mReadDb, kBusyTimeoutMs);
    if (!installNaturalNameOrder(mReadDb))
        return classify(SQLITE_ERROR);
    // The browser's lists read their rows from one index, the look-ups by id rows all over a
    // table whose rows carry their thumbnails: mapped pages spare a copy per page and a system
    // call per read.
    execSql(mReadDb, "PRAGMA mmap_size=268435456");
    mIsOpen = true;
    return OpenOutcome::opened;
}

bool LibraryStore::createOrUpgradeTables(int version)
{
    if (version == kSchemaVersion)
        return true;
    if (!execSql(mWriteDb, "BEGIN"))
        return false;

    auto fail = [this]
    {
        execSql(mWriteDb, "ROLLBACK");
        return false;
    };

    if (version == 0)
    {
        if (!schema::createSamplesTable(mWriteDb))
            return fail();
    }
    else
    {
        for (const auto& column : schema::kAddedSampleColumns)
        {
            if (column.since <= version)
                continue;
            if (!schema::addSampleColumn(mWriteDb, column))
                return fail();
            if (column.since == kUniquePathsSince && !removeVersionOneDuplicates())
                return fail();
        }
    }
    const auto setVersion = "PRAGMA user_version=" + juce::String(kSchemaVersion);
    if (!execSql(mWriteDb, setVersion.toRawUTF8()))
        return fail();
    if (!execSql(mWriteDb, "COMMIT"))
        return fail();
    return true;
}

bool LibraryStore::removeVersionOneDuplicates()
{
    if (!execSql(mWriteDb, "DELETE FROM samples WHERE id NOT IN (SELECT MIN(id) FROM samples GROUP BY path)"))
        return false;
    SqliteStatement exists(mWriteDb, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (!exists.isValid())
        return false;
    exists.bindText(1, "collection_members");
    const int rc = exists.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return false;
    if (rc == SQLITE_ROW &&
        !execSql(mWriteDb, "DELETE FROM collection_members WHERE sample_id NOT IN (SELECT id FROM samples)"))
        return false;
    return schema::createPathUniqueIndex(mWriteDb);
}

LibraryStore::WriteStatus LibraryStore::mapSingleRowStep(sqlite3* db, int rc)
{
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return WriteStatus::Busy;
    if (rc == SQLITE_DONE)
        return sqlite3_changes(db) != 0 ? WriteStatus::Ok : WriteStatus::Failed;
    return WriteStatus::Failed;
}

LibraryStore::WriteStatus LibraryStore::stepSingleRow(SqliteStatement& statement) const
{
    if (!statement.isValid())
        return WriteStatus::Failed;
    return mapSingleRowStep(mWriteDb, statement.step());
}

LibraryStore::WriteStatus LibraryStore::runUpdate(sqlite3* db, const char* sql,
                                                  const std::function<void(sqlite3_stmt*)>& binder)
{
    if (!mIsOpen || db == nullptr)
        return WriteStatus::Failed;
    SqliteStatement statement(db, sql);
    if (!statement.isValid())
        return WriteStatus::Failed;
    if (binder)
        binder(statement.get());
    return mapSingleRowStep(db, statement.step());
}

namespace
{
// The current row read through its values: one call into SQLite per column, not two or three
// (each call into the statement takes and leaves the connection). Only for the read
// connection, which runs without SQLite's mutex and which a read holds alone.
class RowValues
{
public:
    RowValues(sqlite3_stmt* statement, SharedRowTexts& shared)
        : mStatement(statement)
        , mShared(shared)
    {
    }

    sqlite3_value* at(int column) const { return sqlite3_column_value(mStatement, column); }
    bool isNull(sqlite3_value* v) const { return sqlite3_value_type(v) == SQLITE_NULL; }

    int64_t columnInt64(int column) const { return sqlite3_value_int64(at(column)); }
    int columnInt(int column) const { return sqlite3_value_int(at(column)); }
    juce::String columnText(int column) const
    {
        auto* v = at(column);
        const auto* text = sqlite3_value_text(v);
        if (text == nullptr)
            return {};
        const int bytes = sqlite3_value_bytes(v);
        return platform::utf8TextFromBytes(text, static_cast<size_t>(bytes > 0 ? bytes : 0)).value_or(juce::String());
    }
    juce::String sharedText(int column) const
    {
        auto* v = at(column);
        const auto* text = sqlite3_value_text(v);
        return mShared.text(text, sqlite3_value_bytes(v));
    }
    std::optional<juce::String> optionalSharedText(int column) const
    {
        auto* v = at(column);
        if (isNull(v))
            return std::nullopt;
        const auto* text = sqlite3_value_text(v);
        return mShared.text(text, sqlite3_value_bytes(v));
    }
    std::optional<int64_t> optionalInt64(int column) const
    {
        auto* v = at(column);
        return isNull(v) ? std::nullopt : std::optional<int64_t>(sqlite3_value_int64(v));
    }
    std::optional<int> optionalInt(int column) const
    {
        auto* v = at(column);
        return isNull(v) ? std::nullopt : std::optional<int>(sqlite3_value_int(v));
    }
    std::optional<double> optionalDouble(int column) const
    {
        auto* v = at(column);
        return isNull(v) ? std::nullopt : std::optional<double>(sqlite3_value_double(v));
    }

private:
    sqlite3_stmt* mStatement;
    SharedRowTexts& mShared;
};

// SqliteRow with the shared texts' names, for the reads of one row.
class RowColumns : public SqliteRow
{
public:
    explicit RowColumns(sqlite3_stmt* statement)
        : SqliteRow(statement)
    {
    }
    juce::String sharedText(int column) const { return columnText(column); }
    std::optional<juce::String> optionalSharedText(int column) const { return optionalText(column); }
};

template <typename Row>
LibraryStore::Record recordOfRow(const Row& row)
{
    LibraryStore::Record r;
    r.id = row.columnInt64(0);
    r.path = row.columnText(1);
    r.name = row.columnText(2);
    r.format = row.sharedText(3);
    r.fileSize = row.columnInt64(4);
    r.mtime = row.columnInt64(5);
    r.createdAt = row.columnInt64(6);
    r.hash = row.optionalInt64(7);
    r.analysisStatus = row.sharedText(8);
    r.durationSeconds = row.optionalDouble(9);
    r.sampleRate = row.optionalInt(10);
    r.numChannels = row.optionalInt(11);
    r.bpm = row.optionalDouble(12);
    r.keyPc = row.optionalInt(13);
    r.keyMode = row.optionalInt(14);
    r.tonal = row.optionalInt(15);
    r.keyConfidence = row.optionalDouble(16);
    r.centroid = row.optionalDouble(17);
    r.energy = row.optionalDouble(18);
    r.sampleClass = row.optionalSharedText(19);
    r.favorite = row.columnInt(20);
    r.tags = row.optionalSharedText(21);
    r.present = row.columnInt(22);
    r.classConfidence = row.optionalDouble(23);
    return r;
}
} // namespace

LibraryStore::Record LibraryStore::readRecord(sqlite3_stmt* statement)
{
    return recordOfRow(RowColumns(statement));
}

LibraryStore::Record LibraryStore::readRecordOfReadConnection(sqlite3_stmt* statement, SharedRowTexts& shared)
{
    return recordOfRow(RowValues(statement, shared));
}

juce::String escapeLikePattern(const juce::String& text)
{
    return text.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
}
} // namespace ovra::library
