// The browser's organisation actions: each packs its change into a write that the library's
// import thread runs (holding copies of its arguments only, so that the rows and the view model
// may be rebuilt or gone by then), and the favourite, type, tempo and key also change the rows
// at once. Also the check of a tempo typed by the user.
#include "ui/library/LibraryBrowserViewModel.h"

#include "library/ILibraryWriter.h"
#include "library/SmartQueryJson.h"

#include <utility>

using ovra::library::writeSmartQueryJson;

namespace ovra::ui::libraryui
{
// Applies the change to the rows in mRows that show this sample, and does not stop at the first
// hit, so a sample listed twice changes in both places. It runs the change before it returns, so a
// change passed here may capture the caller's arguments by reference. No row is added, removed or
// moved.
template <typename Change>
void LibraryBrowserViewModel::changeSampleRows(int64_t sampleId, Change&& change)
{
    // A message row is passed over even when its kind is Sample, so its record stays as it is.
    for (auto& row : mRows)
        if (row.kind == RowKind::Sample && !row.isMessage && row.record.id == sampleId)
            change(row.record);
}

// The one way from these actions to the store. With no writer, the write and the completion are
// both dropped: nothing is stored and the completion does not run, so a caller must not count on
// being called back.
void LibraryBrowserViewModel::submit(std::function<void(library::LibraryStore&)> write, Completion completion)
{
    if (mWriter != nullptr)
        mWriter->submitWrite(std::move(write), std::move(completion));
}

// The new state comes from the caller's argument, not from the rows. With currentlyFavorite false
// the rows get 1 and the store gets true; submitting the same call twice sets the same state again
// and does not flip it back.
void LibraryBrowserViewModel::toggleFavorite(int64_t sampleId, bool currentlyFavorite, Completion completion)
{
    const bool favorite = !currentlyFavorite;
    changeSampleRows(sampleId,
                     [favorite](library::LibraryStore::Record& r) { r.favorite = favorite ? 1 : 0; });
    submit([sampleId, favorite](library::LibraryStore& store) { store.setFavorite(sampleId, favorite); },
           std::move(completion));
}

void LibraryBrowserViewModel::setUserClass(int64_t sampleId, const juce::String& classWord,
                                           Completion completion)
{
    // The word is captured by reference here because this change runs at once; the write below
    // runs later and therefore keeps its own copy.
    changeSampleRows(sampleId,
                     [&classWord](library::LibraryStore::Record& r)
                     {
                         r.sampleClass = classWord;
                         // A choice made by the user counts with full confidence, as in
                         // setUserKey.
                         r.classConfidence = 1.0;
                     });
    submit([sampleId, classWord](library::LibraryStore& store) { store.setUserClass(sampleId, classWord); },
           std::move(completion));
}

// The tempo is not checked here. The caller has to pass a usable number, as promptSetBpm does by
// sending only what parseUserBpm returned.
void LibraryBrowserViewModel::setUserBpm(int64_t sampleId, double bpm, Completion completion)
{
    changeSampleRows(sampleId, [bpm](library::LibraryStore::Record& r) { r.bpm = bpm; });
    submit([sampleId, bpm](library::LibraryStore& store) { store.setUserBpm(sampleId, bpm); },
           std::move(completion));
}

// An empty pitchClass means that the sample has no key. The rows then ignore the mode, although
// the store is still given it.
void LibraryBrowserViewModel::setUserKey(int64_t sampleId, std::optional<int> pitchClass, int mode,
                                         Completion completion)
{
    changeSampleRows(sampleId,
                     [pitchClass, mode](library::LibraryStore::Record& r)
                     {
                         if (pitchClass)
                         {
                             r.keyPc = *pitchClass;
                             r.keyMode = mode;
                             r.keyConfidence = 1.0;
                             // The sample menu ticks a key only if the record is also tonal.
                             // Without this line a sample marked as not tonal would go on showing
                             // "No Key" after the user had set one.
                             r.tonal = 1;
                         }
                         else
                         {
                             // The tonal mark is left alone: with keyPc empty, the menu already
                             // reads the sample as having no key.
                             r.keyPc.reset();
                             r.keyMode.reset();
                             r.keyConfidence.reset();
                         }
                     });
    submit([sampleId, pitchClass, mode](library::LibraryStore& store)
           { store.setUserKey(sampleId, pitchClass, mode); },
           std::move(completion));
}

// The rows are not touched, so the new collection appears only once the list is refreshed, which
// is the work of the completion passed in.
void LibraryBrowserViewModel::createCollectionAction(const juce::String& name, Completion completion)
{
    submit([name](library::LibraryStore& store) { store.createCollection(name); }, std::move(completion));
}

// Both steps share one write because the new collection's id is known only after the store has
// created it.
void LibraryBrowserViewModel::createCollectionAndAdd(const juce::String& name, int64_t sampleId,
                                                     Completion completion)
{
    submit(
        [name, sampleId](library::LibraryStore& store)
        {
            const auto collectionId = store.createCollection(name);
            // An id of 0 or less is taken to mean that no collection was made, and the sample is
            // then not added anywhere.
            if (collectionId > 0)
                store.addToCollection(collectionId, sampleId);
        },
        std::move(completion));
}

// The list keeps showing the old name until it is refreshed; only the store is changed here.
void LibraryBrowserViewModel::renameCollectionAction(int64_t collectionId, const juce::String& name,
                                                     Completion completion)
{
    submit([collectionId, name](library::LibraryStore& store) { store.renameCollection(collectionId, name); },
           std::move(completion));
}

void LibraryBrowserViewModel::deleteCollectionAction(int64_t collectionId, Completion completion)
{
    submit([collectionId](library::LibraryStore& store) { store.deleteCollection(collectionId); },
           std::move(completion));
}

void LibraryBrowserViewModel::addSampleToCollection(int64_t collectionId, int64_t sampleId,
                                                    Completion completion)
{
    submit([collectionId, sampleId](library::LibraryStore& store)
           { store.addToCollection(collectionId, sampleId); },
           std::move(completion));
}

void LibraryBrowserViewModel::removeSampleFromCollection(int64_t collectionId, int64_t sampleId,
                                                         Completion completion)
{
    submit([collectionId, sampleId](library::LibraryStore& store)
           { store.removeFromCollection(collectionId, sampleId); },
           std::move(completion));
}

// The sample's row stays in the list until the next refresh, so it can still be clicked while the
// write is waiting.
void LibraryBrowserViewModel::deleteSampleAction(int64_t sampleId, Completion completion)
{
    submit([sampleId](library::LibraryStore& store) { store.deleteSample(sampleId); }, std::move(completion));
}

// An empty rootName removes the folder alone. A name given as well also removes the root of that
// name, in the same write and before the folder.
void LibraryBrowserViewModel::deleteFolderAction(const juce::String& folderPath, Completion completion,
                                                 const juce::String& rootName)
{
    submit(
        [folderPath, rootName](library::LibraryStore& store)
        {
            if (rootName.isNotEmpty())
                store.removeRoot(rootName);
            store.deleteFolder(folderPath);
        },
        std::move(completion));
}

// Describes what the list shows now, either as a match or as a search with filters, never as both.
juce::String LibraryBrowserViewModel::currentSmartQueryJson() const
{
    library::SmartQuery query;
    // While a match is active, the search text, filters and sorting are left out of the saved
    // query, and those fields keep the defaults of SmartQuery.
    if (mMatchSeed)
    {
        query.kind = 1;
        query.seedId = mMatchSeed->id;
        query.seedHash = mMatchSeed->hash;
        query.match = mMatchSettings;
    }
    else
    {
        query.search = mSearchText;
        query.bpmMin = mBpmMin;
        query.bpmMax = mBpmMax;
        query.keyPc = mKeyPc;
        query.keyMode = mKeyMode;
        query.durMin = mDurMin;
        query.durMax = mDurMax;
        query.sortField = mSortField;
        query.sortDesc = mSortDescending;
    }
    return writeSmartQueryJson(query);
}

void LibraryBrowserViewModel::saveSmartCollection(const juce::String& name, Completion completion)
{
    // The query is turned into text before the write is queued, so the saved search holds the
    // filters of this moment even if the user changes them before the write runs.
    const auto json = currentSmartQueryJson();
    submit([name, json](library::LibraryStore& store) { store.createSmartCollection(name, json); },
           std::move(completion));
}

void LibraryBrowserViewModel::renameSmartCollectionAction(int64_t smartCollectionId, const juce::String& name,
                                                          Completion completion)
{
    submit([smartCollectionId, name](library::LibraryStore& store)
           { store.renameSmartCollection(smartCollectionId, name); },
           std::move(completion));
}

void LibraryBrowserViewModel::deleteSmartCollectionAction(int64_t smartCollectionId, Completion completion)
{
    submit([smartCollectionId](library::LibraryStore& store)
           { store.deleteSmartCollection(smartCollectionId); },
           std::move(completion));
}

// Reads a typed tempo, or returns nothing if it is not plainly one. " 128,5 BPM" is trimmed and
// lowered to "128,5 bpm", loses its unit, becomes "128.5" and gives 128.5.
std::optional<double> LibraryBrowserViewModel::parseUserBpm(const juce::String& text)
{
    auto t = text.trim().toLowerCase();
    // The second trim matters: "120 bpm" without its unit is "120 ", and the blank would fail the
    // check of characters below.
    if (t.endsWith("bpm"))
        t = t.dropLastCharacters(3).trim();
    // The number reader further down ignores what follows a number, so "120x" would pass as 120
    // without this check. It also keeps out signs and exponents.
    if (t.isEmpty() || !t.containsOnly("0123456789.,"))
        return std::nullopt;
    t = t.replaceCharacter(',', '.');
    // Commas are already dots here, so "1,234.5" has two dots and is refused, not read as 1.234. A
    // lone "." has no digit and is refused too.
    if (t.indexOfChar('.') != t.lastIndexOfChar('.') || !t.containsAnyOf("0123456789"))
        return std::nullopt;
    const double value = t.getDoubleValue();
    // Both ends are allowed: 20 and 999 pass, 19.9 and 1000 do not.
    if (!(value >= 20.0 && value <= 999.0))
        return std::nullopt;
    return value;
}
} // namespace ovra::ui::libraryui
