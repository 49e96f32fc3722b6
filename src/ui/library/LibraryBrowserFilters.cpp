// The browser's search, bounds and sort, the flat filtered list and the rows of saved searches.
#include "ui/library/LibraryBrowserViewModel.h"

#include "library/SmartQueryJson.h"

#include <cmath>
#include <utility>

using ovra::library::readSmartQueryJson;

namespace ovra::ui::libraryui
{
namespace
{
// Equal when both are absent or both hold equal values; a NaN equals nothing.
template <typename T>
bool sameBound(const std::optional<T>& a, const std::optional<T>& b)
{
    // After this test both sides are present or both absent, so the line below can read b once it
    // knows that a has a value. Two open bounds count as equal, which lets a setter skip the
    // reload when an empty field is applied again.
    if (a.has_value() != b.has_value())
        return false;
    return !a.has_value() || *a == *b;
}
} // namespace

// The setters share one pattern: leave when nothing changed, store, rebuild the rows, then notify.
// Notifying last means that listeners which read the rows see the new ones.
void LibraryBrowserViewModel::setSearchText(const juce::String& text)
{
    if (text == mSearchText)
        return;
    mSearchText = text;
    reloadRows();
    notifyListeners();
}

void LibraryBrowserViewModel::setBpmRange(std::optional<double> low, std::optional<double> high)
{
    if (sameBound(low, mBpmMin) && sameBound(high, mBpmMax))
        return;
    mBpmMin = low;
    mBpmMax = high;
    reloadRows();
    notifyListeners();
}

// Pitch class and mode are compared and stored as a pair, so a change in either reloads the list.
// Two empty values remove the key filter.
void LibraryBrowserViewModel::setKeyFilter(std::optional<int> pitchClass, std::optional<int> mode)
{
    if (sameBound(pitchClass, mKeyPc) && sameBound(mode, mKeyMode))
        return;
    mKeyPc = pitchClass;
    mKeyMode = mode;
    reloadRows();
    notifyListeners();
}

void LibraryBrowserViewModel::setDurationRange(std::optional<double> low, std::optional<double> high)
{
    if (sameBound(low, mDurMin) && sameBound(high, mDurMax))
        return;
    mDurMin = low;
    mDurMax = high;
    reloadRows();
    notifyListeners();
}

// Repeated clicks on one column go ascending, descending, then unsorted. Choosing another column
// starts it ascending: from BPM descending, a click on Key gives Key ascending, not descending.
void LibraryBrowserViewModel::cycleSort(int field)
{
    if (!mSortActive || mSortField != field)
    {
        mSortField = field;
        mSortDescending = false;
        mSortActive = true;
    }
    else if (!mSortDescending)
    {
        mSortDescending = true;
    }
    else
    {
        // Field 0 is also the number of the Name column, so mSortActive alone tells "no sort" from
        // "sorted by name". Code that asks for the field must ask for the flag too.
        mSortField = 0;
        mSortDescending = false;
        mSortActive = false;
    }
    reloadRows();
    notifyListeners();
}

// The sort comes from sortedQuery(), the search and the bounds from the panel's current state. A
// new filter has to be copied here as well, or it would be stored without narrowing this list.
void LibraryBrowserViewModel::appendFlatList()
{
    auto query = sortedQuery();
    query.search = mSearchText;
    query.bpmMin = mBpmMin;
    query.bpmMax = mBpmMax;
    query.keyPc = mKeyPc;
    query.keyMode = mKeyMode;
    query.durationMin = mDurMin;
    query.durationMax = mDurMax;
    runQuery(query, 0);
}

void LibraryBrowserViewModel::smartCollectionRows(const library::LibraryStore::SmartCollectionInfo& entry)
{
    Row row;
    row.kind = RowKind::Collection;
    row.isSmart = true;
    row.label = entry.name;
    row.id = entry.id;
    row.expandable = true;
    row.expanded = isExpanded(nodeKey(row));
    // The row is moved into mRows on the next line, so the flag is kept in a local instead of
    // being read from a moved-from object.
    const bool open = row.expanded;
    mRows.push_back(std::move(row));
    // A closed entry adds its own row and stops, so its saved JSON is neither parsed nor run.
    if (!open)
        return;

    const auto saved = readSmartQueryJson(entry.queryJson);
    if (!saved)
        return addMessageRow("(invalid saved query)");
    // Kind 1 is rebuilt from a seed record through matchRows(); other kinds go on to the plain
    // query below.
    if (saved->kind == 1)
    {
        if (mStore == nullptr)
            return;
        const auto seed = mStore->getRecord(saved->seedId);
        // The id alone is not enough: if both hashes are known and differ, the record now holds
        // other content and counts as gone. If either hash is missing, the id decides.
        if (!seed || (saved->seedHash && seed->hash && *saved->seedHash != *seed->hash))
            return addMessageRow("(seed no longer in library)");
        return matchRows(*seed, saved->match, 1);
    }
    // Search and bounds come from the saved entry, so what is typed in the panel does not narrow
    // these rows. The sort is taken from sortedQuery(), as in the flat list.
    auto query = sortedQuery();
    query.search = saved->search;
    query.bpmMin = saved->bpmMin;
    query.bpmMax = saved->bpmMax;
    query.keyPc = saved->keyPc;
    query.keyMode = saved->keyMode;
    query.durationMin = saved->durMin;
    query.durationMax = saved->durMax;
    query.favoritesOnly = saved->fav;
    runQuery(query, 1);
}
} // namespace ovra::ui::libraryui
