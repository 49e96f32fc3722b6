// The browser's list: state, node keys, the rebuild of the rows with its sections, the folder
// rows and the listeners.
#include "ui/library/LibraryBrowserViewModel.h"

#include "platform/LogLine.h"
#include "platform/WritableJson.h"

#include <algorithm>
#include <utility>

namespace ovra::ui::libraryui
{
namespace
{
// The number at the front of the text after a key's prefix ("c:12" gives 12), 0 when none.
int64_t keyIdentifier(const juce::String& key)
{
    return key.substring(2).getLargeIntValue();
}

// Three characters long, so keyIdentifier, which skips two, does not fit these keys. The text
// functions below use the prefix to leave match groups out.
constexpr const char* matchGroupKeyPrefix = "mg:";
} // namespace

LibraryBrowserViewModel::LibraryBrowserViewModel(library::LibraryStore* store)
    : mStore(store)
{
    mMatchSettings.preset = Similar;
}

void LibraryBrowserViewModel::addListener(Listener* listener)
{
    // Null and repeated registrations are ignored, so a listener is called once per notification.
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void LibraryBrowserViewModel::removeListener(Listener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void LibraryBrowserViewModel::notifyListeners()
{
    // Iterates over a copy, because a callback may add or remove listeners and so invalidate
    // iterators into mListeners.
    const auto listeners = mListeners;
    for (auto* listener : listeners)
        if (listener != nullptr)
            listener->libraryRowsChanged();
}

// The order matters: rows are built from the collections, the folder tree and the pruned open
// keys, and listeners must find the finished rows.
void LibraryBrowserViewModel::refresh()
{
    reloadFolders();
    reloadRows();
    notifyListeners();
}

void LibraryBrowserViewModel::reloadFolders()
{
    mCollections.clear();
    mSmartCollections.clear();
    if (mStore != nullptr)
    {
        mCollections = mStore->listCollections();
        mSmartCollections = mStore->listSmartCollections();
    }
    // Runs after both lists are read, because the pruning compares the open keys with them. On
    // empty lists it would close every collection and saved search.
    refreshFolders();
}

void LibraryBrowserViewModel::refreshFolders()
{
    mFolders = buildFolderTree(mStore != nullptr ? mStore->listDistinctTags() : std::vector<juce::String>{});
    pruneExpandedKeys();
}

std::vector<FolderNode> LibraryBrowserViewModel::buildFolderTree(const std::vector<juce::String>& tags)
{
    // The full qualification picks the free function; the plain name would find this member and
    // recurse without end.
    return ovra::ui::libraryui::buildFolderTree(tags);
}

// Forgets open nodes whose folder, collection or saved search is gone. Only "f:", "c:" and "s:"
// keys are tested; "fav", "all", "b:" and "mg:" keys stay.
void LibraryBrowserViewModel::pruneExpandedKeys()
{
    std::set<int64_t> collectionIds;
    for (const auto& c : mCollections)
        collectionIds.insert(c.id);
    std::set<int64_t> smartIds;
    for (const auto& s : mSmartCollections)
        smartIds.insert(s.id);

    for (auto it = mExpandedKeys.begin(); it != mExpandedKeys.end();)
    {
        const auto& key = *it;
        bool keep = true;
        if (key.startsWith("f:"))
            keep = containsFolderPath(mFolders, key.substring(2));
        else if (key.startsWith("c:"))
            keep = collectionIds.count(keyIdentifier(key)) != 0;
        else if (key.startsWith("s:"))
            keep = smartIds.count(keyIdentifier(key)) != 0;
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns. key
        // refers into the set and may not be read after this.
        it = keep ? std::next(it) : mExpandedKeys.erase(it);
    }
    // Keeps the opening order in step with the set: both must hold the same keys.
    std::erase_if(mExpandedOrder, [this](const juce::String& key) { return mExpandedKeys.count(key) == 0; });
}

juce::String LibraryBrowserViewModel::nodeKey(const Row& row)
{
    // Tested before the kind, because a saved search is a Collection row too: collection 5 is
    // "c:5" and saved search 5 is "s:5", so opening one leaves the other closed.
    if (row.isSmart)
        return "s:" + juce::String(row.id);
    switch (row.kind)
    {
        case RowKind::Favorites:
            return "fav";
        case RowKind::AllSamples:
            return "all";
        case RowKind::Collection:
            return "c:" + juce::String(row.id);
        case RowKind::Folder:
            return "f:" + row.nodeRef;
        case RowKind::MatchGroup:
            return matchGroupKeyPrefix + row.nodeRef;
        case RowKind::BuiltIn:
            return "b:" + row.nodeRef;
        case RowKind::CollectionsHeader:
        case RowKind::Sample:
            break;
    }
    // The empty key marks rows that cannot be opened; toggleExpanded and isExpanded both turn it
    // away.
    return {};
}

void LibraryBrowserViewModel::toggleExpanded(const Row& row)
{
    const auto key = nodeKey(row);
    if (key.isEmpty())
        return;
    // erase returns the number of keys removed: 0 means the node was closed and is opened now, at
    // the newest end of the order.
    if (mExpandedKeys.erase(key) == 0)
    {
        mExpandedKeys.insert(key);
        mExpandedOrder.push_back(key);
    }
    else
    {
        std::erase(mExpandedOrder, key);
    }
    // row may refer into mRows, which is cleared here, so nothing below may read it.
    reloadRows();
    notifyListeners();
    if (onExpandedKeysChanged)
        onExpandedKeysChanged();
}

void LibraryBrowserViewModel::restoreExpandedKeys(const std::vector<juce::String>& keysOldestFirst)
{
    // A key that is already open keeps its place in the order, and the set and the order grow
    // together.
    for (const auto& key : keysOldestFirst)
        if (key.isNotEmpty() && mExpandedKeys.insert(key).second)
            mExpandedOrder.push_back(key);
}

juce::String LibraryBrowserViewModel::expandedKeysText(const std::vector<juce::String>& keysOldestFirst)
{
    // The newest first, while they fit; then written the oldest first again.
    std::vector<juce::String> kept;
    std::set<juce::String> seen;
    int bytes = 0;
    for (auto key = keysOldestFirst.rbegin(); key != keysOldestFirst.rend() && kept.size() < maxKeptOpenNodes; ++key)
    {
        // Going from the newest, the latest place of a repeated key wins. Skipped keys count
        // towards neither limit.
        if (key->isEmpty() || key->startsWith(matchGroupKeyPrefix) || !seen.insert(*key).second)
            continue;
        // The key that passes the limit ends the loop, and all older ones go with it. With 65530
        // bytes kept, a 10 byte key makes 65540, over 65536, and is dropped even if a shorter,
        // older key would still fit.
        bytes += key->getNumBytesAsUTF8();
        if (bytes > maxKeptOpenNodeBytes)
            break;
        kept.push_back(*key);
    }
    juce::Array<juce::var> list;
    for (auto key = kept.rbegin(); key != kept.rend(); ++key)
        list.add(*key);
    return platform::jsonText(juce::var(list), platform::JsonLayout::oneLine);
}

namespace
{
// Far more than the keys kept (maxKeptOpenNodeBytes) can take as JSON text, escapes and all.
constexpr std::int64_t maxOpenNodesTextBytes = std::int64_t{16} << 20;
} // namespace

std::vector<juce::String> LibraryBrowserViewModel::expandedKeyListFromText(const juce::String& text)
{
    std::vector<juce::String> keys;
    // One level of nesting is all a key list has; the check keeps deeper text from the parser.
    // Key by key: one that cannot be read is left out, not the others.
    if (text.isEmpty())
        return keys;
    std::vector<platform::LeftOutJson> leftOut;
    // Text that cannot be parsed at all becomes a void value, whose getArray is null, so the
    // result is an empty list.
    const auto parsed = platform::parseJsonTextLeavingOut(text, 1, maxOpenNodesTextBytes, 1, leftOut)
                            .value_or(juce::var());
    if (!leftOut.empty())
        platform::logLine("Library", "Some open folders of the library browser could not be read: "
                                         + platform::describeLeftOut(leftOut));
    // The first place of a repeated key counts here, and match group keys are refused on reading
    // as well as on writing.
    std::set<juce::String> seen;
    if (const auto* list = parsed.getArray())
        for (const auto& element : *list)
            if (element.isString() && element.toString().isNotEmpty() &&
                !element.toString().startsWith(matchGroupKeyPrefix) && seen.insert(element.toString()).second)
                keys.push_back(element.toString());
    return keys;
}

// For callers that only test membership; the opening order is lost in the set.
std::set<juce::String> LibraryBrowserViewModel::expandedKeysFromText(const juce::String& text)
{
    const auto keys = expandedKeyListFromText(text);
    return {keys.begin(), keys.end()};
}

bool LibraryBrowserViewModel::isExpanded(const juce::String& key) const
{
    return key.isNotEmpty() && mExpandedKeys.count(key) != 0;
}

library::LibraryStore::Query LibraryBrowserViewModel::sortedQuery() const
{
    library::LibraryStore::Query query;
    // Clamped before the cast, so a number outside the range still gives a valid field: -1 becomes
    // 0 and 7 becomes 4.
    query.sortField = static_cast<library::LibraryStore::SortField>(juce::jlimit(0, 4, mSortField));
    query.sortDescending = mSortDescending;
    return query;
}

bool LibraryBrowserViewModel::hasFilterBounds() const
{
    // Tests whether a value is present, not what it is, so pitch class 0 counts as a bound. The
    // key mode alone does not.
    return mBpmMin || mBpmMax || mKeyPc || mDurMin || mDurMax;
}

bool LibraryBrowserViewModel::isFilterActive() const
{
    return mSearchText.trim().isNotEmpty() || hasFilterBounds();
}

//==============================================================================
void LibraryBrowserViewModel::reloadRows()
{
    // Builds exactly one of three lists: a match seed wins over the filters, and the filters win
    // over the sections. Listeners are not told; callers do that.
    mRows.clear();
    if (mMatchSeed)
    {
        // A copy: the rows may not alias the state they are built from.
        const auto seed = *mMatchSeed;
        matchRows(seed, mMatchSettings, 0);
        return;
    }
    if (isFilterActive())
        return appendFlatList();
    appendSections();
}

// Appends the sections in their fixed order. A closed node adds only its own row and costs no
// sample query.
void LibraryBrowserViewModel::appendSections()
{
    if (addNodeRow(RowKind::Favorites, "Favorites", -1, 0))
    {
        auto query = sortedQuery();
        query.favoritesOnly = true;
        runQuery(query, 1);
    }
    if (addNodeRow(RowKind::AllSamples, "All Samples", -1, 0))
        runQuery(sortedQuery(), 1);
    builtInCollectionRows(builtInCollections(), 0);
    addNodeRow(RowKind::CollectionsHeader, "Collections", -1, 0);
    for (const auto& collection : mCollections)
        if (addNodeRow(RowKind::Collection, collection.name, collection.id, collection.memberCount))
        {
            auto query = sortedQuery();
            query.collectionId = collection.id;
            runQuery(query, 1);
        }
    // Copies: opening a saved match reads the store, which may not touch this list.
    const auto saved = mSmartCollections;
    for (const auto& entry : saved)
        smartCollectionRows(entry);
    folderRows(mFolders, 0);
}

bool LibraryBrowserViewModel::addNodeRow(RowKind kind, const juce::String& label, int64_t id, int count)
{
    Row row;
    row.kind = kind;
    row.label = label;
    row.id = id;
    row.count = count;
    row.expandable = kind != RowKind::CollectionsHeader;
    // nodeKey reads the kind and the id, so both must be set before this line. The collections
    // header has an empty key and therefore never reads as expanded.
    row.expanded = isExpanded(nodeKey(row));
    mRows.push_back(std::move(row));
    // row has been moved from, so the answer is read from the stored copy.
    return mRows.back().expanded;
}

void LibraryBrowserViewModel::runQuery(const library::LibraryStore::Query& query, int depth)
{
    if (mStore == nullptr)
        return;
    auto records = mStore->queryRecords(query);
    mRows.reserve(mRows.size() + records.size());
    for (auto& record : records)
    {
        Row row;
        row.kind = RowKind::Sample;
        row.depth = depth;
        // Records can be large, so each is moved out of the query result, which is not used again.
        row.record = std::move(record);
        mRows.push_back(std::move(row));
    }
}

void LibraryBrowserViewModel::addMessageRow(const juce::String& text)
{
    Row row;
    row.kind = RowKind::Sample;
    // The row shares the Sample kind with real samples, so code that acts on a sample has to check
    // this flag before using the record.
    row.isMessage = true;
    row.label = text;
    row.depth = 1;
    mRows.push_back(std::move(row));
}

// With "Drums" open and its child "Kicks" closed, the rows are Drums at depth 0, Kicks at depth 1,
// then the samples of Drums at depth 1.
void LibraryBrowserViewModel::folderRows(const std::vector<FolderNode>& nodes, int depth)
{
    // Depth first with a stack of levels: a folder's row, then (when open) its sub-folders, then
    // its own samples once the sub-folders are done.
    struct Level
    {
        const std::vector<FolderNode>* nodes;
        size_t next;
        int depth;
        const FolderNode* owner; // the open folder whose samples follow this level
    };
    std::vector<Level> stack{{&nodes, 0, depth, nullptr}};
    while (!stack.empty())
    {
        auto& level = stack.back();
        if (level.next < level.nodes->size())
        {
            const auto& node = (*level.nodes)[level.next++];
            // Copied because the push below may reallocate the stack and leave level dangling.
            // node stays valid, as it refers into the folder tree.
            const int rowDepth = level.depth;
            Row row;
            row.kind = RowKind::Folder;
            row.label = node.name;
            row.nodeRef = node.path();
            row.depth = rowDepth;
            row.expandable = true;
            row.expanded = isExpanded("f:" + row.nodeRef);
            const bool open = row.expanded;
            mRows.push_back(std::move(row));
            if (open)
                stack.push_back({&node.children, 0, rowDepth + 1, &node});
            continue;
        }
        // Both values are taken before pop_back destroys the level they live in.
        const auto* owner = level.owner;
        const int ownerDepth = level.depth;
        stack.pop_back();
        // The outermost level has no owner, so no samples follow it. For the others the level's
        // depth is one below the folder's own row, which puts its samples in line with its
        // sub-folders.
        if (owner != nullptr)
        {
            auto query = sortedQuery();
            query.tag = owner->path();
            runQuery(query, ownerDepth);
        }
    }
}
} // namespace ovra::ui::libraryui
