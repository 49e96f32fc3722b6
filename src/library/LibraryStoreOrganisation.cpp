// What the user decides about the library: favourites, hand-set tempo, key and class,
// collections, stored searches, root folders, removals, moved-file repair and thumbnails.
#include "library/LibraryStore.h"

#include "library/SqliteStatement.h"
#include "platform/StoredPath.h"

#include <sqlite3.h>

namespace ovra::library
{
namespace
{
// SQLite may return an extended code with detail in the upper bits, so the low byte is compared.
// SQLITE_BUSY_SNAPSHOT, for example, is 517, and 517 & 0xff is 5, which is SQLITE_BUSY.
bool isBusy(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A write that succeeds whether or not it changed a row.
LibraryStore::WriteStatus statusOfAnyChange(int rc)
{
    // Busy is told apart from Failed so that a caller can see that another user of the database
    // held the lock and the same write may work later.
    if (isBusy(rc))
        return LibraryStore::WriteStatus::Busy;
    return rc == SQLITE_DONE ? LibraryStore::WriteStatus::Ok : LibraryStore::WriteStatus::Failed;
}

// The id of a row just inserted, or -1 when the insert did not complete.
int64_t insertedId(sqlite3* db, SqliteStatement& insert)
{
    // The step result has to be checked first: sqlite3_last_insert_rowid keeps the id of the last
    // successful insert on the connection, so after a failed one it would name an unrelated row.
    if (!insert.isValid() || insert.step() != SQLITE_DONE)
        return -1;
    return static_cast<int64_t>(sqlite3_last_insert_rowid(db));
}

// Runs prepared statements inside one transaction on the write connection.
class WriteTransaction
{
public:
    // mBegun records whether this object opened the transaction. If BEGIN fails, as it does when
    // one is already open on the connection, the destructor leaves the connection alone and does
    // not roll back someone else's work.
    explicit WriteTransaction(sqlite3* db)
        : mDb(db)
        , mBegun(execSql(db, "BEGIN"))
    {
    }
    // Each early return in the methods below relies on this rollback. They declare the transaction
    // before their statements, and since locals are destroyed in reverse order, the statements are
    // gone by the time ROLLBACK runs.
    ~WriteTransaction()
    {
        if (mBegun && !mFinished)
            execSql(mDb, "ROLLBACK");
    }
    // A copy would send a second ROLLBACK for the same BEGIN.
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool begun() const noexcept { return mBegun; }
    // COMMIT; on failure the destructor rolls back.
    bool commit()
    {
        mFinished = execSql(mDb, "COMMIT");
        return mFinished;
    }

private:
    sqlite3* mDb;
    bool mBegun;
    bool mFinished = false;
};
} // namespace

LibraryStore::WriteStatus LibraryStore::setFavorite(int64_t id, bool favorite)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    SqliteStatement update(mWriteDb, "UPDATE samples SET favorite = ? WHERE id = ?");
    // Stored as exactly 1 or 0, because the browser's favourites filter compares with favorite =
    // 1.
    update.bindInt(1, favorite ? 1 : 0);
    update.bindInt64(2, id);
    return stepSingleRow(update);
}

LibraryStore::WriteStatus LibraryStore::setUserBpm(int64_t id, std::optional<double> bpm)
{
    // NaN fails both comparisons.
    if (bpm && !(*bpm > 0.0 && *bpm < 10000.0))
        return WriteStatus::Failed;
    return runUpdate(mWriteDb, "UPDATE samples SET bpm = ? WHERE id = ?",
                     [&](sqlite3_stmt* s)
                     {
                         bpm ? sqlite3_bind_double(s, 1, *bpm) : sqlite3_bind_null(s, 1);
                         sqlite3_bind_int64(s, 2, id);
                     });
}

LibraryStore::WriteStatus LibraryStore::setUserKey(int64_t id, std::optional<int> keyPc, int keyMode)
{
    // The cast folds two tests into one: -1 becomes a huge unsigned number, so just 0 and 1 pass.
    // The mode is checked even when the key is being cleared. The pitch class runs from 0 to 11,
    // so 12 is refused.
    if (static_cast<unsigned>(keyMode) > 1u || (keyPc && (*keyPc < 0 || *keyPc > 11)))
        return WriteStatus::Failed;
    // A key set by hand gets full confidence and also marks the sample as tonal; without that, the
    // tonal filters of the browser and of the match search could pass over a sample that has a
    // key.
    if (keyPc)
        return runUpdate(
            mWriteDb,
            "UPDATE samples SET key_pc = ?, key_mode = ?, key_confidence = 1.0, tonal = 1 WHERE id = ?",
            [&](sqlite3_stmt* s)
            {
                sqlite3_bind_int(s, 1, *keyPc);
                sqlite3_bind_int(s, 2, keyMode);
                sqlite3_bind_int64(s, 3, id);
            });
    // Clearing empties the three key columns and leaves tonal as it was, so keyMode has no effect
    // here beyond the range check above.
    return runUpdate(mWriteDb,
                     "UPDATE samples SET key_pc = NULL, key_mode = NULL, key_confidence = NULL WHERE id = ?",
                     [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, id); });
}

// Sets the class by hand with a confidence of 1.0, or clears class and confidence together, so
// that no confidence is left behind without a class.
LibraryStore::WriteStatus LibraryStore::setUserClass(int64_t id, std::optional<juce::String> sampleClass)
{
    // A name made of spaces counts as no class. The parameter is a copy, so resetting it does not
    // touch the caller's value.
    if (sampleClass && sampleClass->trim().isEmpty())
        sampleClass.reset();
    return runUpdate(mWriteDb, "UPDATE samples SET class = ?, class_confidence = ? WHERE id = ?",
                     [&](sqlite3_stmt* s)
                     {
                         if (sampleClass)
                         {
                             bindTextParameter(s, 1, *sampleClass);
                             sqlite3_bind_double(s, 2, 1.0);
                         }
                         else
                         {
                             sqlite3_bind_null(s, 1);
                             sqlite3_bind_null(s, 2);
                         }
                         sqlite3_bind_int64(s, 3, id);
                     });
}

// Returns the new id, or -1 when the store is closed, the name is blank or the insert fails. The
// name is stored without its outer spaces.
int64_t LibraryStore::createCollection(const juce::String& name)
{
    const auto trimmed = name.trim();
    if (!mIsOpen || trimmed.isEmpty())
        return -1;
    SqliteStatement insert(mWriteDb, "INSERT INTO collections (name, created_at) VALUES (?, ?)");
    insert.bindText(1, trimmed);
    insert.bindInt64(2, libraryNowMs());
    return insertedId(mWriteDb, insert);
}

LibraryStore::WriteStatus LibraryStore::renameCollection(int64_t id, const juce::String& name)
{
    const auto trimmed = name.trim();
    if (!mIsOpen || trimmed.isEmpty())
        return WriteStatus::Failed;
    SqliteStatement update(mWriteDb, "UPDATE collections SET name = ? WHERE id = ?");
    update.bindText(1, trimmed);
    update.bindInt64(2, id);
    return stepSingleRow(update);
}

// Deletes a collection with its memberships, or changes nothing. The samples themselves stay in
// the library.
LibraryStore::WriteStatus LibraryStore::deleteCollection(int64_t id)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    WriteTransaction transaction(mWriteDb);
    if (!transaction.begun())
        return WriteStatus::Failed;
    SqliteStatement members(mWriteDb, "DELETE FROM collection_members WHERE collection_id = ?");
    SqliteStatement collection(mWriteDb, "DELETE FROM collections WHERE id = ?");
    // Both statements are prepared before either runs, so bad SQL or a missing table shows up
    // before a row is touched.
    if (!members.isValid() || !collection.isValid())
        return WriteStatus::Failed;
    members.bindInt64(1, id);
    if (members.step() != SQLITE_DONE)
        return WriteStatus::Failed;
    collection.bindInt64(1, id);
    // sqlite3_changes counts the rows of the latest completed write, here the collection row and
    // not the memberships. For an unknown id it is 0, and leaving without a commit also undoes the
    // membership delete.
    if (collection.step() != SQLITE_DONE || sqlite3_changes(mWriteDb) == 0)
        return WriteStatus::Failed;
    return transaction.commit() ? WriteStatus::Ok : WriteStatus::Failed;
}

// Ok means the statement ran, not that a row was added. The SELECT gives one row when both the
// sample and the collection exist and none otherwise, so an unknown id cannot leave a dangling
// membership. A row that would break a uniqueness rule is skipped by OR IGNORE and is Ok too.
LibraryStore::WriteStatus LibraryStore::addToCollection(int64_t collectionId, int64_t sampleId)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    SqliteStatement insert(mWriteDb,
                           "INSERT OR IGNORE INTO collection_members (collection_id, sample_id, added_at) "
                           "SELECT ?, ?, ? WHERE EXISTS (SELECT 1 FROM samples WHERE id = ?) "
                           "AND EXISTS (SELECT 1 FROM collections WHERE id = ?)");
    if (!insert.isValid())
        return WriteStatus::Failed;
    insert.bindInt64(1, collectionId);
    insert.bindInt64(2, sampleId);
    insert.bindInt64(3, libraryNowMs());
    // The ids are bound a second time for the two EXISTS tests, in the opposite order: sample
    // first, then collection.
    insert.bindInt64(4, sampleId);
    insert.bindInt64(5, collectionId);
    return statusOfAnyChange(insert.step());
}

// Removing a sample that is not a member is Ok as well, so repeating the call does no harm.
LibraryStore::WriteStatus LibraryStore::removeFromCollection(int64_t collectionId, int64_t sampleId)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    SqliteStatement remove(mWriteDb,
                           "DELETE FROM collection_members WHERE collection_id = ? AND sample_id = ?");
    if (!remove.isValid())
        return WriteStatus::Failed;
    remove.bindInt64(1, collectionId);
    remove.bindInt64(2, sampleId);
    return statusOfAnyChange(remove.step());
}

// The LEFT JOIN keeps collections without members. For those m.sample_id is NULL, and COUNT over
// that column skips NULL and gives 0, where COUNT(*) would give 1. Names that differ only in
// letter case are put in order of id.
std::vector<LibraryStore::CollectionInfo> LibraryStore::listCollections() const
{
    std::vector<CollectionInfo> rows;
    if (!mIsOpen)
        return rows;
    // Held in a local declared before the statement, so it is destroyed after the statement that
    // reads through its connection.
    const auto read = readConnection();
    SqliteStatement select(read.db,
                           "SELECT c.id, c.name, c.created_at, COUNT(m.sample_id) FROM collections c "
                           "LEFT JOIN collection_members m ON m.collection_id = c.id GROUP BY c.id "
                           "ORDER BY c.name COLLATE NOCASE ASC, c.id ASC");
    while (select.isValid() && select.step() == SQLITE_ROW)
    {
        const auto row = select.row();
        rows.push_back({row.columnInt64(0), row.columnText(1), row.columnInt64(2), row.columnInt(3)});
    }
    return rows;
}

// The query text is refused when blank but is otherwise stored as given, neither trimmed nor
// parsed, so a malformed query is not noticed here.
int64_t LibraryStore::createSmartCollection(const juce::String& name, const juce::String& queryJson)
{
    const auto trimmed = name.trim();
    if (!mIsOpen || trimmed.isEmpty() || queryJson.trim().isEmpty())
        return -1;
    SqliteStatement insert(mWriteDb,
                           "INSERT INTO smart_collections (name, query_json, created_at) VALUES (?, ?, ?)");
    insert.bindText(1, trimmed);
    insert.bindText(2, queryJson);
    insert.bindInt64(3, libraryNowMs());
    return insertedId(mWriteDb, insert);
}

LibraryStore::WriteStatus LibraryStore::renameSmartCollection(int64_t id, const juce::String& name)
{
    const auto trimmed = name.trim();
    if (!mIsOpen || trimmed.isEmpty())
        return WriteStatus::Failed;
    SqliteStatement update(mWriteDb, "UPDATE smart_collections SET name = ? WHERE id = ?");
    update.bindText(1, trimmed);
    update.bindInt64(2, id);
    return stepSingleRow(update);
}

// One delete is enough, without a transaction: a smart collection holds a query and has no rows in
// collection_members.
LibraryStore::WriteStatus LibraryStore::deleteSmartCollection(int64_t id)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    SqliteStatement remove(mWriteDb, "DELETE FROM smart_collections WHERE id = ?");
    remove.bindInt64(1, id);
    return stepSingleRow(remove);
}

std::vector<LibraryStore::SmartCollectionInfo> LibraryStore::listSmartCollections() const
{
    std::vector<SmartCollectionInfo> rows;
    if (!mIsOpen)
        return rows;
    const auto read = readConnection();
    SqliteStatement select(read.db, "SELECT id, name, query_json, created_at FROM smart_collections "
                                    "ORDER BY name COLLATE NOCASE ASC, id ASC");
    while (select.isValid() && select.step() == SQLITE_ROW)
    {
        const auto row = select.row();
        rows.push_back({row.columnInt64(0), row.columnText(1), row.columnText(2), row.columnInt64(3)});
    }
    return rows;
}

// Can be called again for the same path: the first call inserts the root, later ones return the id
// it already has. The path is compared as given, with no trimming or normalising.
int64_t LibraryStore::addRoot(const juce::String& path)
{
    if (!mIsOpen || path.isEmpty())
        return -1;
    SqliteStatement insert(mWriteDb, "INSERT OR IGNORE INTO library_roots (path, added_at) VALUES (?, ?)");
    if (!insert.isValid())
        return -1;
    insert.bindText(1, path);
    insert.bindInt64(2, libraryNowMs());
    if (insert.step() != SQLITE_DONE)
        return -1;
    // Zero changes means OR IGNORE skipped the row. sqlite3_last_insert_rowid would then still
    // hold the id of some earlier insert, so the existing id is looked up by path instead.
    if (sqlite3_changes(mWriteDb) > 0)
        return static_cast<int64_t>(sqlite3_last_insert_rowid(mWriteDb));
    SqliteStatement select(mWriteDb, "SELECT id FROM library_roots WHERE path = ?");
    if (!select.isValid())
        return -1;
    select.bindText(1, path);
    return select.step() == SQLITE_ROW ? select.row().columnInt64(0) : -1;
}

std::vector<LibraryStore::RootInfo> LibraryStore::listRoots() const
{
    std::vector<RootInfo> rows;
    if (!mIsOpen)
        return rows;
    SqliteStatement select(mWriteDb, "SELECT id, path, added_at FROM library_roots ORDER BY id ASC");
    while (select.isValid() && select.step() == SQLITE_ROW)
    {
        const auto row = select.row();
        rows.push_back({row.columnInt64(0), row.columnText(1), row.columnInt64(2)});
    }
    return rows;
}

// Removes just the root's own row; the samples below it stay, unlike in removeRootFolder. An
// unknown id is Failed, whereas removeRootByPath answers Ok for a path that is not stored.
LibraryStore::WriteStatus LibraryStore::removeRootById(int64_t id)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    SqliteStatement remove(mWriteDb, "DELETE FROM library_roots WHERE id = ?");
    if (!remove.isValid())
        return WriteStatus::Failed;
    remove.bindInt64(1, id);
    if (remove.step() != SQLITE_DONE)
        return WriteStatus::Failed;
    return sqlite3_changes(mWriteDb) > 0 ? WriteStatus::Ok : WriteStatus::Failed;
}

LibraryStore::WriteStatus LibraryStore::removeRootByPath(const juce::String& path)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    SqliteStatement remove(mWriteDb, "DELETE FROM library_roots WHERE path = ?");
    if (!remove.isValid())
        return WriteStatus::Failed;
    remove.bindText(1, path);
    return remove.step() == SQLITE_DONE ? WriteStatus::Ok : WriteStatus::Failed;
}

// Removes each root whose last path part is folderName: "Kicks" matches both "/audio/Kicks" and
// "/backup/Kicks". No match at all is Ok.
LibraryStore::WriteStatus LibraryStore::removeRoot(const juce::String& folderName)
{
    if (!mIsOpen || folderName.isEmpty())
        return WriteStatus::Failed;
    auto result = WriteStatus::Ok;
    // listRoots hands back a finished list and its statement is already closed, so deleting rows
    // inside the loop does not disturb the iteration.
    for (const auto& root : listRoots())
    {
        if (platform::shownStoredPath(root.path).fromLastOccurrenceOf("/", false, false) != folderName)
            continue;
        // A failure is remembered and the loop goes on. There is no shared transaction, so roots
        // removed before or after the failing one stay removed.
        if (const auto status = removeRootById(root.id); status != WriteStatus::Ok)
            result = status;
    }
    return result;
}

// Removes a root, the samples below it and their memberships in one transaction, and returns the
// number of samples deleted. 0 is a valid result and -1 means failure. With the closing slash,
// "/audio/Drums" covers "/audio/Drums/a.wav" but not "/audio/Drums2/a.wav".
int LibraryStore::removeRootFolder(const juce::String& rootPath)
{
    if (!mIsOpen || rootPath.isEmpty())
        return -1;
    // Below the root exactly, whatever the case of the letters and whatever the path holds
    // ("%", "_", backslashes): a plain prefix comparison, not a LIKE pattern.
    const auto prefix = rootPath.trimCharactersAtEnd("/") + "/";
    WriteTransaction transaction(mWriteDb);
    if (!transaction.begun())
        return -1;
    // Has to run before the samples are deleted, because its subquery finds the memberships
    // through those sample rows.
    SqliteStatement members(mWriteDb, "DELETE FROM collection_members WHERE sample_id IN "
                                      "(SELECT id FROM samples WHERE substr(path, 1, length(?)) = ?)");
    SqliteStatement samples(mWriteDb, "DELETE FROM samples WHERE substr(path, 1, length(?)) = ?");
    SqliteStatement root(mWriteDb, "DELETE FROM library_roots WHERE path = ?");
    if (!members.isValid() || !samples.isValid() || !root.isValid())
        return -1;
    // Both statements have the same two placeholders, one for the length and one for the
    // comparison, and both take the prefix.
    for (auto* statement : {&members, &samples})
    {
        statement->bindText(1, prefix);
        statement->bindText(2, prefix);
    }
    if (members.step() != SQLITE_DONE || samples.step() != SQLITE_DONE)
        return -1;
    // Read between the two deletes: with 12 memberships, 5 samples and 1 root it is 5 here, and
    // would be 1 after the root's delete. A root row that is not found does not fail the call.
    const int deleted = sqlite3_changes(mWriteDb);
    root.bindText(1, rootPath);
    if (root.step() != SQLITE_DONE)
        return -1;
    return transaction.commit() ? deleted : -1;
}

// An unknown id returns Failed, yet the transaction is committed first, so leftover memberships of
// that id are still cleared. deleteCollection differs: it rolls back in that case.
LibraryStore::WriteStatus LibraryStore::deleteSample(int64_t id)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    WriteTransaction transaction(mWriteDb);
    if (!transaction.begun())
        return WriteStatus::Failed;
    SqliteStatement members(mWriteDb, "DELETE FROM collection_members WHERE sample_id = ?");
    SqliteStatement sample(mWriteDb, "DELETE FROM samples WHERE id = ?");
    if (!members.isValid() || !sample.isValid())
        return WriteStatus::Failed;
    members.bindInt64(1, id);
    sample.bindInt64(1, id);
    if (members.step() != SQLITE_DONE || sample.step() != SQLITE_DONE)
        return WriteStatus::Failed;
    // The memberships go even when the row itself was already gone.
    const bool deleted = sqlite3_changes(mWriteDb) > 0;
    if (!transaction.commit())
        return WriteStatus::Failed;
    return deleted ? WriteStatus::Ok : WriteStatus::Failed;
}

// Deletes the samples labelled with this folder or one below it, and returns their number or -1.
// "Drums" takes "Drums" and "Drums/Kicks" but not "Drums2", since the pattern requires the slash.
int LibraryStore::deleteFolder(const juce::String& label)
{
    if (!mIsOpen || label.isEmpty())
        return -1;
    // The label is escaped before "/%" is added, so the final % is the wildcard and a "_" or "%"
    // in a folder name stands for itself.
    const auto pattern = escapeLikePattern(label) + "/%";
    WriteTransaction transaction(mWriteDb);
    if (!transaction.begun())
        return -1;
    SqliteStatement members(mWriteDb, "DELETE FROM collection_members WHERE sample_id IN "
                                      "(SELECT id FROM samples WHERE tags = ? OR tags LIKE ? ESCAPE '\\')");
    SqliteStatement samples(mWriteDb, "DELETE FROM samples WHERE tags = ? OR tags LIKE ? ESCAPE '\\'");
    if (!members.isValid() || !samples.isValid())
        return -1;
    for (auto* statement : {&members, &samples})
    {
        statement->bindText(1, label);
        statement->bindText(2, pattern);
    }
    if (members.step() != SQLITE_DONE || samples.step() != SQLITE_DONE)
        return -1;
    const int deleted = sqlite3_changes(mWriteDb);
    return transaction.commit() ? deleted : -1;
}

// Deletes the listed samples in one transaction and returns how many rows went, or -1 with nothing
// deleted. Unknown and repeated ids add 0: for 7, 7, 9 with no row 9, the result is 1.
int LibraryStore::purgeSample(const std::vector<int64_t>& ids)
{
    if (!mIsOpen)
        return -1;
    if (ids.empty())
        return 0;
    WriteTransaction transaction(mWriteDb);
    if (!transaction.begun())
        return -1;
    SqliteStatement members(mWriteDb, "DELETE FROM collection_members WHERE sample_id = ?");
    SqliteStatement sample(mWriteDb, "DELETE FROM samples WHERE id = ?");
    if (!members.isValid() || !sample.isValid())
        return -1;
    int deleted = 0;
    for (const auto id : ids)
    {
        // SQLite refuses to bind to a statement that has been stepped and not reset, so both are
        // reset before each round.
        members.reset();
        sample.reset();
        members.bindInt64(1, id);
        sample.bindInt64(1, id);
        if (members.step() != SQLITE_DONE || sample.step() != SQLITE_DONE)
            return -1;
        // The sample delete ran last, so the memberships are not in this count.
        deleted += sqlite3_changes(mWriteDb);
    }
    return transaction.commit() ? deleted : -1;
}

// Gives the target row the file of the source row and drops the source. The target keeps its id,
// collections, favourite mark, tempo, key, class and thumbnail; path, times, size, format and tags
// come from the source. The source's own memberships are lost. Any failure leaves both rows as
// they were.
LibraryStore::WriteStatus LibraryStore::relocateSample(int64_t sourceId, int64_t targetId)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    WriteTransaction transaction(mWriteDb);
    if (!transaction.begun())
        return WriteStatus::Failed;

    SqliteStatement select(mWriteDb, "SELECT path, mtime, file_size, format, tags FROM samples WHERE id = ?");
    if (!select.isValid())
        return WriteStatus::Failed;
    select.bindInt64(1, sourceId);
    if (select.step() != SQLITE_ROW)
        return WriteStatus::Failed;
    // The values are taken into locals before the reset, after which the row can no longer be
    // read.
    const auto row = select.row();
    const auto path = row.columnText(0);
    const auto mtime = row.columnInt64(1);
    const auto fileSize = row.columnInt64(2);
    const auto format = row.columnText(3);
    const auto tags = row.optionalText(4);
    select.reset(); // no read left open when the transaction commits

    // The source goes before the target is updated, so two rows do not hold the same path at any
    // moment; a uniqueness rule on path would reject the other order.
    SqliteStatement members(mWriteDb, "DELETE FROM collection_members WHERE sample_id = ?");
    SqliteStatement source(mWriteDb, "DELETE FROM samples WHERE id = ?");
    if (!members.isValid() || !source.isValid())
        return WriteStatus::Failed;
    members.bindInt64(1, sourceId);
    source.bindInt64(1, sourceId);
    if (members.step() != SQLITE_DONE || source.step() != SQLITE_DONE)
        return WriteStatus::Failed;

    SqliteStatement update(mWriteDb,
                           "UPDATE samples SET path = ?, mtime = ?, file_size = ?, format = ?, tags = ?, "
                           "present = 1 WHERE id = ?");
    if (!update.isValid())
        return WriteStatus::Failed;
    update.bindText(1, path);
    update.bindInt64(2, mtime);
    update.bindInt64(3, fileSize);
    // An empty format is written as NULL. The tags stay optional, because a NULL label has its own
    // meaning in the queries: the name-word search then looks in the path, and listDistinctTags
    // skips the row.
    if (format.isEmpty())
        update.bindNull(4);
    else
        update.bindText(4, format);
    update.bindOptional(5, tags);
    update.bindInt64(6, targetId);
    // No changed row means the target does not exist, and the rollback brings the source back.
    // This also covers equal ids: the row was just deleted, the update finds nothing, and the row
    // is restored.
    if (update.step() != SQLITE_DONE || sqlite3_changes(mWriteDb) == 0)
        return WriteStatus::Failed;
    return transaction.commit() ? WriteStatus::Ok : WriteStatus::Failed;
}

// Storing a thumbnail also takes the sample out of listThumbnailQueue, which looks for rows whose
// waveform_blob is NULL.
LibraryStore::WriteStatus LibraryStore::setWaveformBlob(int64_t id, const std::vector<uint8_t>& blob)
{
    if (!mIsOpen)
        return WriteStatus::Failed;
    SqliteStatement update(mWriteDb, "UPDATE samples SET waveform_blob = ? WHERE id = ?");
    update.bindBlob(1, blob);
    update.bindInt64(2, id);
    return stepSingleRow(update);
}

// An empty result covers a closed store, an unknown id, a NULL column and a blob of zero length
// alike.
std::optional<std::vector<uint8_t>> LibraryStore::getWaveformBlob(int64_t id) const
{
    if (!mIsOpen)
        return std::nullopt;
    const auto read = readConnection();
    SqliteStatement select(read.db, "SELECT waveform_blob FROM samples WHERE id = ?");
    if (!select.isValid())
        return std::nullopt;
    select.bindInt64(1, id);
    if (select.step() != SQLITE_ROW || sqlite3_column_type(select.get(), 0) != SQLITE_BLOB)
        return std::nullopt;
    // The pointer belongs to the statement and is valid until it is stepped, reset or closed, so
    // the bytes are copied into the returned vector.
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(select.get(), 0));
    const int size = sqlite3_column_bytes(select.get(), 0);
    if (bytes == nullptr || size <= 0)
        return std::nullopt;
    return std::vector<uint8_t>(bytes, bytes + size);
}

// Lists up to limit samples that are analysed, present and without a thumbnail, oldest first. A
// caller can pass ids in excludeIds to keep them from coming back, such as ones it has already
// taken.
std::vector<LibraryStore::SampleRef>
LibraryStore::listThumbnailQueue(int limit, const std::vector<int64_t>& excludeIds) const
{
    std::vector<SampleRef> rows;
    if (!mIsOpen || limit < 1)
        return rows;
    std::string sql =
        "SELECT id, path FROM samples WHERE analysis_status = ? AND waveform_blob IS NULL AND present = 1";
    if (!excludeIds.empty())
    {
        // The first placeholder is written here and the loop starts at 1, so three ids give
        // "(?,?,?)". An empty list skips the whole clause.
        sql += " AND id NOT IN (?";
        for (size_t i = 1; i < excludeIds.size(); ++i)
            sql += ",?";
        sql += ")";
    }
    sql += " ORDER BY created_at ASC LIMIT ?";
    SqliteStatement select(mWriteDb, sql.c_str());
    if (!select.isValid())
        return rows;
    // The numbers follow the order of the placeholders in the text. With two excluded ids, the
    // status is 1, the ids are 2 and 3, and the limit is 4.
    int parameter = 1;
    select.bindText(parameter++, "done");
    for (const auto id : excludeIds)
        select.bindInt64(parameter++, id);
    select.bindInt(parameter, limit);
    while (select.step() == SQLITE_ROW)
    {
        const auto row = select.row();
        rows.push_back({row.columnInt64(0), row.columnText(1)});
    }
    return rows;
}

// Applies the conditions of listThumbnailQueue to a single id; a change to one has to be made in
// the other too. An unknown id and a sample that needs no thumbnail both give an empty result.
std::optional<LibraryStore::SampleRef> LibraryStore::getThumbnailCandidate(int64_t id) const
{
    if (!mIsOpen)
        return std::nullopt;
    SqliteStatement select(mWriteDb, "SELECT id, path FROM samples WHERE id = ? AND analysis_status = ? "
                                     "AND waveform_blob IS NULL AND present = 1");
    if (!select.isValid())
        return std::nullopt;
    select.bindInt64(1, id);
    select.bindText(2, "done");
    if (select.step() != SQLITE_ROW)
        return std::nullopt;
    const auto row = select.row();
    return SampleRef{row.columnInt64(0), row.columnText(1)};
}
} // namespace ovra::library
