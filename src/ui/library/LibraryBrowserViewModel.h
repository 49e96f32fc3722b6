#pragma once

#include "library/LibraryStore.h"
#include "library/MatchScore.h"
#include "ui/library/LibraryFolderTree.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace ovra::library
{
class ILibraryWriter;
} // namespace ovra::library

namespace ovra::ui::libraryui
{
// The library browser's list: one flat, indented list of node rows (sections, collections,
// saved searches, built-in smart collections, folders, match groups) and sample rows, rebuilt
// from the library store whenever the browser's state changes. An open node is followed by its
// children and its samples one level deeper. Besides the rows it keeps the search text, the
// filter bounds, the sort, the match seed with its settings, the folder tree and the set of open
// nodes. It only reads the library (synchronously, on the store's read connection); edits go
// through the library writer. Message thread only.
class LibraryBrowserViewModel
{
public:
    using FolderNode = ovra::ui::libraryui::FolderNode;

    enum class RowKind : int32_t
    {
        Favorites = 0,
        AllSamples = 1,
        CollectionsHeader = 2,
        Collection = 3,
        Folder = 4,
        MatchGroup = 5,
        BuiltIn = 6,
        Sample = 7,
    };

    // What a match looks for; the preset of MatchOptions.
    enum MatchPreset : int
    {
        Drums = 0,
        KeyCompatible = 1,
        Similar = 2,
    };

    struct Row
    {
        RowKind kind = RowKind::Sample;
        juce::String label; // a node's text or a message; empty on sample rows
        int depth = 0;
        bool expandable = false;
        bool expanded = false;
        int64_t id = -1;      // collection or saved-search id
        juce::String nodeRef; // folder path, built-in id or class word of a match group
        int count = 0;        // members of a collection, results of a match group
        library::LibraryStore::Record record;
        bool isSmart = false;   // a Collection row that stands for a saved search
        bool isMessage = false; // a Sample row that only carries a message in label
    };

    // The display texts of a sample row.
    struct RowTexts
    {
        juce::String name;
        juce::String bpm;
        juce::String key;
        juce::String duration;
        bool analysisPending = false;
        // The import could not read the file: no sound is known, the row is marked.
        bool unreadable = false;
        juce::String className;
        bool lowConfidence = false;
    };
    // The mark a row of a file the import could not read carries at the end of its name.
    static constexpr const char* unreadableTag = "can't read";

    // One built-in smart collection and its sub-collections.
    struct BuiltInCollection
    {
        juce::String id;
        juce::String name;
        std::vector<juce::String> classes;
        bool tonal = false;
        bool vocal = false;
        std::vector<BuiltInCollection> children;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void libraryRowsChanged() = 0;
    };

    // The store may be null (a build without a library): every read then yields nothing.
    explicit LibraryBrowserViewModel(library::LibraryStore* store);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Re-reads collections, saved searches and folders, rebuilds and notifies.
    void refresh();
    void reloadFolders();
    void refreshFolders();
    void reloadRows();
    void notifyListeners();

    static juce::String nodeKey(const Row& row);
    void toggleExpanded(const Row& row);
    // Called after a toggle opened or closed a node.
    std::function<void()> onExpandedKeysChanged;
    // Opens the nodes of the keys, the oldest opened first (those the library lacks go at the
    // next refresh); rebuilds nothing.
    void restoreExpandedKeys(const std::vector<juce::String>& keysOldestFirst);
    // The open nodes as text to keep between runs, and back: a JSON array of the keys, the
    // oldest opened first, without the groups of a match (a match does not outlive the panel).
    // At most the newest maxKeptOpenNodes keys of at most maxKeptOpenNodeBytes in all are kept:
    // the oldest opened are dropped, so that the settings file stays one that reads back
    // quickly whatever the user opened. Text that is not such an array gives no keys; an
    // element that is not a key text is skipped.
    static constexpr size_t maxKeptOpenNodes = 256;
    static constexpr int maxKeptOpenNodeBytes = 64 * 1024;
    static juce::String expandedKeysText(const std::vector<juce::String>& keysOldestFirst);
    static std::vector<juce::String> expandedKeyListFromText(const juce::String& text);
    static std::set<juce::String> expandedKeysFromText(const juce::String& text);

    static std::vector<FolderNode> buildFolderTree(const std::vector<juce::String>& tags);
    static RowTexts formatRowTexts(const library::LibraryStore::Record& record);
    // The type tag a row shows after the name: the class, "?" added when its confidence is low;
    // empty without a class.
    static juce::String classTagText(const RowTexts& texts);

    // Filters and sort. Each setter stores its value and rebuilds only when it changes.
    void setSearchText(const juce::String& text);
    void setBpmRange(std::optional<double> low, std::optional<double> high);
    void setKeyFilter(std::optional<int> pitchClass, std::optional<int> mode);
    void setDurationRange(std::optional<double> low, std::optional<double> high);
    // Ascending, descending, then no chosen column; rebuilds every time.
    void cycleSort(int field);
    void setFiltersVisible(bool visible) noexcept { mFiltersVisible = visible; }
    // A search text (trimmed) or one of the five bounds is set: the flat list replaces the
    // sections.
    bool isFilterActive() const;
    // One of the five bounds is set (the search text does not count).
    bool hasFilterBounds() const;

    // Sound matching.
    void startMatch(const library::LibraryStore::Record& seed, int preset);
    void clearMatch();
    void setStrictKey(bool strict);
    void setIncludeLoops(bool include);
    void matchRows(const library::LibraryStore::Record& seed, const library::MatchOptions& settings,
                   int depth);
    static const std::vector<BuiltInCollection>& builtInCollections();
    void builtInCollectionRows(const std::vector<BuiltInCollection>& entries, int depth);

    // Organisation actions. Each hands a write holding copies of its arguments, with the
    // completion, to the library writer (its import thread stores it; the completion comes back
    // on the message thread); without a writer nothing is stored and the completion is dropped.
    // The favourite, type, tempo and key change every row of the sample at once (a sample may be
    // listed in several sections), so that the list shows them before the store has them.
    using Completion = std::function<void()>;
    void toggleFavorite(int64_t sampleId, bool currentlyFavorite, Completion completion);
    void setUserClass(int64_t sampleId, const juce::String& classWord, Completion completion);
    void setUserBpm(int64_t sampleId, double bpm, Completion completion);
    void setUserKey(int64_t sampleId, std::optional<int> pitchClass, int mode, Completion completion);
    void createCollectionAction(const juce::String& name, Completion completion);
    void createCollectionAndAdd(const juce::String& name, int64_t sampleId, Completion completion);
    void renameCollectionAction(int64_t collectionId, const juce::String& name, Completion completion);
    void deleteCollectionAction(int64_t collectionId, Completion completion);
    void addSampleToCollection(int64_t collectionId, int64_t sampleId, Completion completion);
    void removeSampleFromCollection(int64_t collectionId, int64_t sampleId, Completion completion);
    void deleteSampleAction(int64_t sampleId, Completion completion);
    // Removes the samples of the folder and of every folder below it. With a root name (a
    // top-level folder, named like the library roots it merges), those roots go first.
    void deleteFolderAction(const juce::String& folderPath, Completion completion,
                            const juce::String& rootName);
    // Saves the current match, or else the current search and bounds with the sort.
    void saveSmartCollection(const juce::String& name, Completion completion);
    void renameSmartCollectionAction(int64_t smartCollectionId, const juce::String& name,
                                     Completion completion);
    void deleteSmartCollectionAction(int64_t smartCollectionId, Completion completion);
    // What saveSmartCollection stores for the current state.
    juce::String currentSmartQueryJson() const;

    // A tempo typed by the user: blanks around it, an optional "bpm" after it, a decimal comma
    // or point; 20 to 999. Nothing for any other text.
    static std::optional<double> parseUserBpm(const juce::String& text);

    void setWriter(library::ILibraryWriter* writer) noexcept { mWriter = writer; }

    const std::vector<Row>& rows() const noexcept { return mRows; }
    const std::vector<library::LibraryStore::CollectionInfo>& collections() const noexcept
    {
        return mCollections;
    }
    const std::vector<library::LibraryStore::SmartCollectionInfo>& smartCollections() const noexcept
    {
        return mSmartCollections;
    }
    const std::vector<FolderNode>& folders() const noexcept { return mFolders; }
    const std::set<juce::String>& expandedKeys() const noexcept { return mExpandedKeys; }
    // The same keys in the order they were opened, the oldest first.
    const std::vector<juce::String>& expandedKeysInOpeningOrder() const noexcept { return mExpandedOrder; }
    const juce::String& searchText() const noexcept { return mSearchText; }
    std::optional<double> bpmMin() const noexcept { return mBpmMin; }
    std::optional<double> bpmMax() const noexcept { return mBpmMax; }
    std::optional<int> keyPc() const noexcept { return mKeyPc; }
    std::optional<int> keyMode() const noexcept { return mKeyMode; }
    std::optional<double> durMin() const noexcept { return mDurMin; }
    std::optional<double> durMax() const noexcept { return mDurMax; }
    int sortField() const noexcept { return mSortField; }
    bool sortDescending() const noexcept { return mSortDescending; }
    bool sortActive() const noexcept { return mSortActive; }
    bool filtersVisible() const noexcept { return mFiltersVisible; }
    const std::optional<library::LibraryStore::Record>& matchSeed() const noexcept { return mMatchSeed; }
    const library::MatchOptions& matchSettings() const noexcept { return mMatchSettings; }
    library::ILibraryWriter* writer() const noexcept { return mWriter; }
    library::LibraryStore* store() const noexcept { return mStore; }

    // At most this many scored candidates are listed per match.
    static constexpr size_t maxMatchRows = 200;

private:
    bool addNodeRow(RowKind kind, const juce::String& label, int64_t id, int count);
    void runQuery(const library::LibraryStore::Query& query, int depth);
    void folderRows(const std::vector<FolderNode>& nodes, int depth);
    void addMessageRow(const juce::String& text);
    void smartCollectionRows(const library::LibraryStore::SmartCollectionInfo& entry);
    template <typename Change>
    void changeSampleRows(int64_t sampleId, Change&& change);
    void submit(std::function<void(library::LibraryStore&)> write, Completion completion);
    void vocalRows(int depth);
    void appendFlatList();
    void appendSections();
    // A default query carrying only the browser's sort.
    library::LibraryStore::Query sortedQuery() const;
    bool isExpanded(const juce::String& key) const;
    void pruneExpandedKeys();

    library::LibraryStore* mStore = nullptr;
    juce::String mSearchText;
    std::optional<double> mBpmMin;
    std::optional<double> mBpmMax;
    std::optional<int> mKeyPc;
    std::optional<int> mKeyMode;
    std::optional<double> mDurMin;
    std::optional<double> mDurMax;
    int mSortField = 0;
    bool mSortDescending = false;
    bool mSortActive = false;
    bool mFiltersVisible = false;
    library::ILibraryWriter* mWriter = nullptr;
    std::vector<library::LibraryStore::CollectionInfo> mCollections;
    std::vector<FolderNode> mFolders;
    std::set<juce::String> mExpandedKeys;
    // mExpandedKeys in the order they were opened (the oldest first).
    std::vector<juce::String> mExpandedOrder;
    std::optional<library::LibraryStore::Record> mMatchSeed;
    library::MatchOptions mMatchSettings;
    std::vector<library::LibraryStore::SmartCollectionInfo> mSmartCollections;
    std::vector<Row> mRows;
    std::vector<Listener*> mListeners;
};
} // namespace ovra::ui::libraryui
