#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ovra::library
{
class SharedRowTexts;

class SqliteStatement;

// The sample library's catalogue: one SQLite file, "library.db" beside the settings file, with
// every known sound file, its analysis and the user's organisation of the library (favourites,
// hand-set values, collections, stored searches, root folders).
//
// Two connections: the write connection belongs to the library's import thread (every write and
// the reads that thread needs), the read-only one to the message thread (the browser's lists and
// the look-up of a path by content hash). WAL lets the reader see the last commit while the
// import thread writes. Operations never throw and never report text: single-row writes answer a
// WriteStatus, row-creating and counting ones -1 on failure, reads an empty list or nothing.
//
// A file SQLite cannot read (not a database, damaged pages, shorter than a database header) or
// another program's database (any schema but exactly the store's own: see
// schema::inspectOwnSchema) is never left to hide
// the library, nor written into: it is moved aside with its -wal and -shm files as
// "library-damaged-<time>.db" and a fresh library starts; openNotice() then tells the user where
// the old file is. A file written by a newer schema, or one that is busy or cannot be opened, is
// left untouched and the store stays closed.
class LibraryStore
{
public:
    static constexpr int kSchemaVersion = 3;

    enum class WriteStatus : uint8_t
    {
        Ok = 0,       // done (and changed a row where one had to change)
        Conflict = 1, // a UNIQUE constraint refused the write (updateAnalysis only)
        Busy = 2,     // the database stayed busy or locked past the timeout
        Failed = 3,   // closed store, refused argument, unprepared statement, no row changed...
    };

    // The analysis columns of one row; absent values store NULL.
    struct AnalysisColumns
    {
        std::optional<int64_t> hash;
        juce::String analysisStatus;
        std::optional<double> durationSeconds;
        std::optional<int> sampleRate;
        std::optional<int> numChannels;
        std::optional<double> bpm;
        std::optional<int> keyPc;
        std::optional<int> keyMode;
        std::optional<int> tonal;
        std::optional<double> keyConfidence;
        std::optional<double> centroid;
        std::optional<double> energy;
        std::optional<juce::String> sampleClass;
        std::optional<double> classConfidence;
    };
    // What updateAnalysis writes.
    using AnalysisUpdate = AnalysisColumns;

    // One row of `samples` (never with its waveform blob): the file, its analysis columns and the
    // user's marks.
    struct Record : AnalysisColumns
    {
        int64_t id = -1;
        juce::String path;
        juce::String name;
        juce::String format;
        int64_t fileSize = 0;
        int64_t mtime = 0;
        int64_t createdAt = 0;
        int favorite = 0;
        std::optional<juce::String> tags;
        int present = 1;
    };

    // A file about to become a row.
    struct NewSample
    {
        juce::String path;   // must not be empty
        juce::String name;   // must not be empty
        juce::String format; // empty: unknown
        int64_t fileSize = 0;
        int64_t mtime = 0; // ms since 1970
        std::optional<juce::String> tags;
    };

    struct PendingSample
    {
        int64_t id = -1;
        juce::String path;
        int64_t createdAt = 0;
    };

    struct SampleRef
    {
        int64_t id = -1;
        juce::String path;
    };

    struct PresenceRow
    {
        int64_t id = -1;
        juce::String path;
        int present = 1;
    };

    struct CollectionInfo
    {
        int64_t id = -1;
        juce::String name;
        int64_t createdAt = 0;
        int memberCount = 0;
    };

    struct SmartCollectionInfo
    {
        int64_t id = -1;
        juce::String name;
        juce::String queryJson;
        int64_t createdAt = 0;
    };

    struct RootInfo
    {
        int64_t id = -1;
        juce::String path;
        int64_t addedAt = 0;
    };

    enum class SortField : uint32_t
    {
        Name = 0,
        CreatedAt = 1,
        Bpm = 2,
        Key = 3,
        Duration = 4,
    };

    // The browser's list: filters joined by AND, one sort key, analysed rows first.
    struct Query
    {
        juce::String search;
        std::optional<double> bpmMin;
        std::optional<double> bpmMax;
        std::optional<int> keyPc;
        std::optional<int> keyMode;
        std::optional<double> durationMin;
        std::optional<double> durationMax;
        bool favoritesOnly = false;
        std::optional<int64_t> collectionId;
        std::optional<juce::String> folder; // this folder label and every label below it
        std::optional<juce::String> tag;    // exactly this label
        std::vector<juce::String> classes;
        bool tonalOnly = false;
        std::vector<juce::String> nameWords; // at least one must occur
        juce::String orClass;                // also satisfies the word condition
        SortField sortField = SortField::Name;
        bool sortDescending = false;
        int limit = 0; // 0 or less: no limit
    };

    // The candidates of a match query, before scoring.
    struct MatchPrefilter
    {
        enum class Scope : int32_t
        {
            Any = 0,
            Drums = 1,
            Tonal = 2,
        };

        int64_t excludeId = -1;
        std::optional<double> bpmMin;
        std::optional<double> bpmMax;
        bool includeLoops = false;
        Scope scope = Scope::Any;
    };

    // Opens "library.db" in the settings folder (platform::settingsFolder()).
    LibraryStore();
    // Opens the given file (tests, benchmarks and tools name their own).
    explicit LibraryStore(const juce::File& databaseFile);
    ~LibraryStore();

    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;

    bool isOpen() const noexcept { return mIsOpen; }
    const juce::String& getDatabasePath() const noexcept { return mDbPath; }
    // What the user should hear about this opening (a damaged file set aside, a library that
    // stays closed); empty when the library opened normally. Never changes after construction.
    const juce::String& openNotice() const noexcept { return mOpenNotice; }

    // ---- Sample rows (write connection unless marked read) ----
    // One id per element in input order, or empty when anything failed (nothing is kept then).
    juce::Array<int64_t> insertPaths(const juce::Array<NewSample>& samples);
    // The new id; 0 when the path was already stored; -1 on failure.
    int64_t insertSample(const NewSample& sample);
    WriteStatus updateAnalysis(int64_t id, const AnalysisUpdate& update);
    WriteStatus setPresent(int64_t id, bool present);
    WriteStatus markAnalysisPending(int64_t id);
    WriteStatus markAnalysisDone(int64_t id);
    juce::Array<PendingSample> listPending() const;
    std::vector<PresenceRow> listPresence() const;
    std::optional<SampleRef> findByHash(int64_t hash) const;
    // As findIdByPath, on the write connection (the import thread's own reads).
    std::optional<int64_t> findIdByPathForWriter(const juce::String& path) const;
    std::optional<Record> getRecord(int64_t id) const;                   // read
    std::optional<int64_t> findIdByHash(int64_t hash) const;             // read
    std::optional<int64_t> findIdByPath(const juce::String& path) const; // read
    std::optional<juce::String> findPathByHash(int64_t hash) const;      // read

    // ---- Organisation (write connection unless marked read) ----
    WriteStatus setFavorite(int64_t id, bool favorite);
    WriteStatus setUserBpm(int64_t id, std::optional<double> bpm);
    WriteStatus setUserKey(int64_t id, std::optional<int> keyPc, int keyMode);
    WriteStatus setUserClass(int64_t id, std::optional<juce::String> sampleClass);

    int64_t createCollection(const juce::String& name);
    WriteStatus renameCollection(int64_t id, const juce::String& name);
    WriteStatus deleteCollection(int64_t id);
    WriteStatus addToCollection(int64_t collectionId, int64_t sampleId);
    WriteStatus removeFromCollection(int64_t collectionId, int64_t sampleId);
    std::vector<CollectionInfo> listCollections() const; // read

    int64_t createSmartCollection(const juce::String& name, const juce::String& queryJson);
    WriteStatus renameSmartCollection(int64_t id, const juce::String& name);
    WriteStatus deleteSmartCollection(int64_t id);
    std::vector<SmartCollectionInfo> listSmartCollections() const; // read

    // A root's path is kept as every store keeps a path (platform/StoredPath.h): the system's
    // path, escaped where it is not text. The rows of its files hold the paths the framework
    // uses for them (below a folder link for a root whose folder's name is not text).
    int64_t addRoot(const juce::String& path);
    std::vector<RootInfo> listRoots() const;
    WriteStatus removeRootById(int64_t id);
    WriteStatus removeRootByPath(const juce::String& path);
    // Every root whose folder has this name, as it is shown (the name form; see removeRootFolder).
    WriteStatus removeRoot(const juce::String& folderName);
    // The path form: removes the root stored under exactly this path and the rows of the files
    // below it, with their memberships, in one transaction; other roots of the same folder name
    // keep theirs. The number of rows deleted, -1 on failure.
    int removeRootFolder(const juce::String& rootPath);

    WriteStatus deleteSample(int64_t id);
    // Rows whose folder label is the label or lies below it; the number deleted, -1 on failure.
    int deleteFolder(const juce::String& label);
    // Rows by id; the number deleted, 0 for an empty list, -1 on failure.
    int purgeSample(const std::vector<int64_t>& ids);
    // The row targetId takes over the file facts of sourceId, which goes away.
    WriteStatus relocateSample(int64_t sourceId, int64_t targetId);

    WriteStatus setWaveformBlob(int64_t id, const std::vector<uint8_t>& blob);
    std::optional<std::vector<uint8_t>> getWaveformBlob(int64_t id) const; // read
    std::vector<SampleRef> listThumbnailQueue(int limit, const std::vector<int64_t>& excludeIds) const;
    std::optional<SampleRef> getThumbnailCandidate(int64_t id) const;

    // ---- Queries (read connection) ----
    std::vector<Record> queryRecords(const Query& query) const;
    std::vector<Record> queryMatchCandidates(const MatchPrefilter& filter) const;
    std::vector<juce::String> listDistinctTags() const;

    // Prepares the text on the connection, lets the binder bind, steps once and maps the result
    // (SQLITE_DONE with a changed row: Ok; busy or locked: Busy; anything else: Failed).
    WriteStatus runUpdate(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& binder);

    // The current row of a statement that selected the standard column list.
    static Record readRecord(sqlite3_stmt* statement);
    // The same, for one row of many of the read connection (its reader holds it alone): the
    // texts rows share are read once (see SharedRowTexts).
    static Record readRecordOfReadConnection(sqlite3_stmt* statement, SharedRowTexts& shared);

    // The standard column list of every query that yields records.
    static const char* const kRecordColumns;

    // The write connection's handle, for the import thread's own transactions in tests and tools;
    // null when closed.
    sqlite3* writeConnection() const noexcept { return mWriteDb; }

private:
    enum class OpenOutcome
    {
        opened,
        damaged,     // SQLite refused the file as damaged or not a database
        foreign,     // a database, but not a library: its schema is not exactly the store's
        newer,       // written by a newer schema: left untouched
        unavailable, // busy, locked, unreadable or otherwise not to be touched
    };

    void open(const juce::File& databaseFile);
    // Opens the connections and brings the schema to the current version.
    OpenOutcome ensureSchema(const juce::File& databaseFile);
    bool createOrUpgradeTables(int version);
    // The upgrade from version 1, after its new column: the rows of a path but its first go,
    // with their memberships, and paths become unique.
    bool removeVersionOneDuplicates();
    void closeConnections();
    // Busy or locked: Busy; SQLITE_DONE with a changed row: Ok; anything else: Failed.
    static WriteStatus mapSingleRowStep(sqlite3* db, int rc);
    // Steps a bound single-row write of the write connection once and maps the result as above;
    // an unprepared statement gives Failed.
    WriteStatus stepSingleRow(SqliteStatement& statement) const;

    // The read connection, held for one read. It runs without SQLite's own mutex (which would
    // be taken and released for every column of every row), so a read holds this lock for the
    // life of its statements instead: declare it before them.
    struct ReadConnection
    {
        std::unique_lock<std::mutex> lock;
        sqlite3* db;
    };
    ReadConnection readConnection() const { return {std::unique_lock<std::mutex>(mReadMutex), mReadDb}; }

    sqlite3* mWriteDb = nullptr;
    sqlite3* mReadDb = nullptr;
    mutable std::mutex mReadMutex;
    mutable size_t mWholeLibraryRows = 0; // rows of the last read of the whole library; under the read lock
    juce::String mDbPath;
    bool mIsOpen = false;
    juce::String mOpenNotice;
    // Why the library's file could not be opened, for the notice.
    juce::String mOpenFailure;
};

// Escapes backslash, "%" and "_" for a LIKE pattern written with ESCAPE '\'.
juce::String escapeLikePattern(const juce::String& text);

// Wall-clock milliseconds since 1970, as the store writes created_at and added_at.
int64_t libraryNowMs();
} // namespace ovra::library
