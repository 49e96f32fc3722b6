// The rows' menus: the sample menu (favourite, collections, audition, matches, type, tempo and
// key, re-analysis, removal) and the small menus of folders, collections and saved searches.
// Each is shown asynchronously; its handler keeps copies of what it acts on and a weak
// reference to the panel, so a menu outliving its rows or the panel acts on nothing stale.
#include "ui/library/LibraryBrowserComponent.h"

#include "dsp/KeyNames.h"
#include "engine/IPadAuditionOverlay.h"
#include "engine/IPreviewPlayback.h"
#include "library/LibraryImportService.h"

namespace ovra::ui
{
// The order is part of the menu's numbering: an entry's position is added to firstTypeItem, so
// "Hihat", the third, is firstTypeItem + 2. buildSampleMenu and sampleMenuChosen both read this
// table and so agree. The first word of an entry is what gets stored, the second is what the menu
// shows.
const std::array<LibraryBrowserComponent::SampleType, 8>& LibraryBrowserComponent::sampleTypes()
{
    static const std::array<SampleType, 8> types{{
        {"kick", "Kick"},
        {"snare", "Snare"},
        {"hat", "Hihat"},
        {"perc", "Perc"},
        {"loop", "Loop"},
        {"vocal", "Vocal"},
        {"tonal", "Tonal"},
        {"one-shot", "One-shot"},
    }};
    return types;
}

// Shows the menu at a single point of the screen and returns at once. The handlers in this file
// capture the bare panel pointer, which is valid because the weak reference is checked before they
// are called.
void LibraryBrowserComponent::showMenu(juce::PopupMenu menu, juce::Point<int> screenPosition,
                                       std::function<void(int)> handler)
{
    menu.setLookAndFeel(&mLookAndFeel);
    const juce::WeakReference<LibraryBrowserComponent> weak(this);
    menu.showMenuAsync(
        juce::PopupMenu::Options().withTargetScreenArea({screenPosition.x, screenPosition.y, 1, 1}),
        [weak, handler = std::move(handler)](int result)
        {
            // Result 0 means that the menu was dismissed without a choice, so no item may use that
            // number.
            if (weak != nullptr && result != 0)
                handler(result);
        });
}

// Returns true when the row had something to open and false when there is no such row, it is a
// message, or its kind has no menu.
bool LibraryBrowserComponent::showSampleContextMenu(int row, juce::Point<int> screenPosition)
{
    const auto* r = rowAt(row);
    if (r == nullptr || r->isMessage)
        return false;
    switch (r->kind)
    {
        case RowKind::Favorites:
        case RowKind::AllSamples:
        case RowKind::MatchGroup:
        case RowKind::BuiltIn:
            return false;
        case RowKind::CollectionsHeader:
            // The header has no menu of its own; it goes straight to the prompt for a new
            // collection.
            promptCreateCollection();
            return true;
        case RowKind::Collection:
            if (r->isSmart)
                showSmartCollectionContextMenu(r->id, r->label, screenPosition);
            else
                showCollectionContextMenu(r->id, r->label, screenPosition);
            return true;
        case RowKind::Folder:
            showFolderContextMenu(r->nodeRef, screenPosition);
            return true;
        case RowKind::Sample:
        {
            // Filled while the menu is built and then copied into the handler, so the choice does
            // not depend on the row, which may have been replaced by then. The menu has to be
            // built before the handler is made, or the copy would be empty.
            SampleMenuContext kept;
            auto menu = buildSampleMenu(row, kept);
            showMenu(std::move(menu), screenPosition,
                     [this, kept](int result) { sampleMenuChosen(kept, result); });
            return true;
        }
    }
    return false;
}

// Builds the menu and, alongside it, the record of what its items refer to. For a row that is not
// a sample the menu comes back empty and kept is not touched.
juce::PopupMenu LibraryBrowserComponent::buildSampleMenu(int row, SampleMenuContext& kept) const
{
    juce::PopupMenu menu;
    const auto* r = rowAt(row);
    if (r == nullptr || r->kind != RowKind::Sample || r->isMessage)
        return menu;
    const auto& record = r->record;
    // Clears what a reused context may hold; old collection ids would otherwise shift the item
    // numbers given out below.
    kept = {};
    kept.id = record.id;
    kept.name = record.name;
    kept.path = record.path;
    kept.analysed = record.analysisStatus == "done";
    kept.favorite = record.favorite != 0;
    kept.bpm = record.bpm;
    // The row lies in a user collection when the first shallower row above it is one.
    const auto& rows = mViewModel.rows();
    // With a collection at depth 1 and its samples at depth 2, the walk up passes the sibling
    // samples and stops at the collection.
    for (int i = row - 1; i >= 0; --i)
    {
        const auto& above = rows[static_cast<size_t>(i)];
        if (above.depth < r->depth)
        {
            if (above.kind == RowKind::Collection && !above.isSmart)
                kept.userCollection = above.id;
            // Stops at the first shallower row whatever its kind is. Going on could reach a
            // collection higher up the list that does not hold this sample.
            break;
        }
    }

    menu.addItem(favoriteItem, kept.favorite ? "Unfavorite" : "Favorite");

    juce::PopupMenu collections;
    for (const auto& collection : mViewModel.collections())
    {
        // The number is the size of the list before the id is added, so the third collection gets
        // firstCollectionItem + 2 and its id is found at index 2.
        collections.addItem(firstCollectionItem + static_cast<int>(kept.collectionIds.size()),
                            collection.name);
        kept.collectionIds.push_back(collection.id);
    }
    if (!kept.collectionIds.empty())
        collections.addSeparator();
    collections.addItem(newCollectionItem, "New Collection...");
    menu.addSubMenu("Add to Collection", collections);

    // Offered only in a collection that the user fills by hand; under a saved search there is no
    // such collection to take the sample out of.
    if (kept.userCollection)
        menu.addItem(removeFromCollectionItem, "Remove from Collection");

    const bool available = libraryAvailable();
    if (mAudition != nullptr && available)
    {
        // The audition is identified by the sample's id, so only the sample now being auditioned
        // gets the item that stops it, whatever the selected pad is.
        if (mAudition->isAuditioning() && mAudition->auditionToken() == kept.id)
        {
            menu.addSeparator();
            menu.addItem(auditionItem, "Stop audition");
        }
        else if (!selectedPadInMultiMode() && !selectedPadHostsInstrument())
        {
            menu.addSeparator();
            menu.addItem(auditionItem, "Audition on selected pad");
        }
    }

    // Matches, type, tempo and key are left out when the library is not available, while the
    // favourite, collection and removal items stay.
    if (available)
    {
        menu.addSeparator();
        juce::PopupMenu matches;
        // The distance from firstMatchItem, 0 to 2, is what startMatch receives, so the order of
        // these three items carries meaning.
        matches.addItem(firstMatchItem, "Matching drums");
        matches.addItem(firstMatchItem + 1, "Key-compatible melodics/bass");
        matches.addItem(firstMatchItem + 2, "Similar sounds");
        menu.addSubMenu("Find matches", matches);

        menu.addSeparator();
        juce::PopupMenu types;
        const auto& table = sampleTypes();
        // The ticked type is the one whose stored word equals the sample's class. With no class,
        // or a word that is not in the table, none is ticked.
        for (size_t t = 0; t < table.size(); ++t)
            types.addItem(firstTypeItem + static_cast<int>(t), table[t].label, true,
                          record.sampleClass.has_value() && *record.sampleClass == table[t].classWord);
        menu.addSubMenu("Set Type", types);
        menu.addItem(setBpmItem, "Set BPM...");

        std::optional<int> pitchClass;
        // A key counts only if the sample is also marked tonal; a pitch class without that mark
        // shows as "No Key".
        if (record.keyPc && record.tonal && *record.tonal != 0)
            pitchClass = *record.keyPc;
        // A key stored without a mode is shown as major.
        const int mode = record.keyMode.value_or(0);
        juce::PopupMenu major;
        juce::PopupMenu minor;
        for (int p = 0; p < 12; ++p)
        {
            // An empty pitchClass equals no number, so without a key neither list has a tick. Both
            // the key and the submenu holding it are ticked otherwise.
            major.addItem(firstMajorKeyItem + p, keyName(p, false), true, pitchClass == p && mode == 0);
            minor.addItem(firstMinorKeyItem + p, keyName(p, true), true, pitchClass == p && mode == 1);
        }
        juce::PopupMenu keys;
        keys.addSubMenu("Major", major, true, juce::Image(), pitchClass.has_value() && mode == 0);
        keys.addSubMenu("Minor", minor, true, juce::Image(), pitchClass.has_value() && mode == 1);
        keys.addSeparator();
        keys.addItem(noKeyItem, "No Key", true, !pitchClass.has_value());
        menu.addSubMenu("Set Key", keys);
    }

    menu.addSeparator();
    menu.addItem(reanalyzeItem, "Re-analyze");
    menu.addItem(removeFromLibraryItem, "Remove from Library");
    return menu;
}

// Turns the chosen number back into an action. The numbered ranges are tried first and the single
// items after them, so the ranges and the single numbers must not overlap. It works from the kept
// copies and does not look at the row again.
void LibraryBrowserComponent::sampleMenuChosen(const SampleMenuContext& kept, int result)
{
    const auto id = kept.id;
    if (result >= firstTypeItem && result < firstTypeItem + static_cast<int>(sampleTypes().size()))
    {
        const auto& type = sampleTypes()[static_cast<size_t>(result - firstTypeItem)];
        mViewModel.setUserClass(id, type.classWord, makeOrgWriteCompletion());
        mList->repaint();
        return;
    }
    // The 24 keys form one run, twelve major and then twelve minor. This needs firstMinorKeyItem
    // to be exactly twelve above firstMajorKeyItem.
    if ((result >= firstMajorKeyItem && result < firstMajorKeyItem + 24) || result == noKeyItem)
    {
        std::optional<int> pitchClass;
        int mode = 0;
        if (result != noKeyItem)
        {
            // For an offset of 14, 14 % 12 gives pitch class 2, and 14 being at least 12 gives
            // mode 1, the minor one. "No Key" skips this and leaves pitchClass empty, which
            // setUserKey takes as clearing the key.
            const int k = result - firstMajorKeyItem;
            pitchClass = k % 12;
            mode = k >= 12 ? 1 : 0;
        }
        mViewModel.setUserKey(id, pitchClass, mode, makeOrgWriteCompletion());
        mList->repaint();
        return;
    }
    if (result >= firstMatchItem && result < firstMatchItem + 3)
    {
        // The record is read again from the store, so the match starts from the sample's present
        // data. If there is no store or the sample has gone, nothing happens.
        if (const auto* store = mServices.store)
            if (const auto record = store->getRecord(id))
                mViewModel.startMatch(*record, result - firstMatchItem);
        return;
    }
    if (result >= firstCollectionItem &&
        result < firstCollectionItem + static_cast<int>(kept.collectionIds.size()))
    {
        const auto collectionId = kept.collectionIds[static_cast<size_t>(result - firstCollectionItem)];
        // The collection may have been deleted while the menu was open; the sample is added only
        // if the view model still lists it.
        for (const auto& collection : mViewModel.collections())
            if (collection.id == collectionId)
            {
                mViewModel.addSampleToCollection(collectionId, id, makeOrgWriteCompletion());
                return;
            }
        return;
    }
    switch (result)
    {
        case favoriteItem:
            // Passes the state that the menu showed, so the item does what its label said even if
            // the favourite was changed in the meantime.
            mViewModel.toggleFavorite(id, kept.favorite, makeOrgWriteCompletion());
            mList->repaint();
            return;
        case newCollectionItem:
            promptNewCollectionAndAdd(id);
            return;
        case removeFromCollectionItem:
            if (kept.userCollection)
                mViewModel.removeSampleFromCollection(*kept.userCollection, id, makeOrgWriteCompletion());
            return;
        case removeFromLibraryItem:
            confirmRemoveSample(id, kept.name);
            return;
        case reanalyzeItem:
            // Asked again here because this item is shown even when the library is not available.
            if (libraryAvailable())
                mServices.importer->reanalyze(id, kept.path, makeOrgWriteCompletion(),
                                                                kept.analysed);
            return;
        case auditionItem:
            // Checked anew, since the audition may have ended or begun while the menu was open:
            // the present state decides between stopping and toggling, not the label.
            if (mAudition != nullptr && mAudition->isAuditioning() && mAudition->auditionToken() == id)
                stopAudition();
            else
                toggleAuditionForRow(id, kept.path, kept.name);
            return;
        case setBpmItem:
            // The prompt starts with the tempo the sample had when the menu was built.
            promptSetBpm(id, kept.bpm);
            return;
        default:
            return;
    }
}

void LibraryBrowserComponent::showFolderContextMenu(const juce::String& folderPath,
                                                    juce::Point<int> screenPosition)
{
    juce::PopupMenu menu;
    menu.addItem(1, "Remove Folder from Library");
    // The path is copied into the handler because the folder's row may be gone when the user
    // chooses. Choosing the item only asks; the removal waits for the answer to
    // confirmRemoveFolder.
    showMenu(std::move(menu), screenPosition,
             [this, folderPath](int result)
             {
                 if (result == 1)
                     confirmRemoveFolder(folderPath);
             });
}

void LibraryBrowserComponent::showCollectionContextMenu(int64_t collectionId, const juce::String& name,
                                                        juce::Point<int> screenPosition)
{
    juce::PopupMenu menu;
    menu.addItem(1, "Rename...");
    menu.addItem(2, "Delete...");
    // Both items lead to a box first, so nothing is written until the user has answered it. The
    // name is kept to fill in the rename field and to word the question.
    showMenu(std::move(menu), screenPosition,
             [this, collectionId, name](int result)
             {
                 if (result == 1)
                     promptRenameCollection(collectionId, name);
                 else if (result == 2)
                     confirmDeleteCollection(collectionId, name);
             });
}

void LibraryBrowserComponent::showSmartCollectionContextMenu(int64_t smartCollectionId,
                                                             const juce::String& name,
                                                             juce::Point<int> screenPosition)
{
    juce::PopupMenu menu;
    menu.addItem(1, "Rename...");
    menu.addItem(2, "Delete...");
    // The same numbers as in the menu of ordinary collections, but they lead to the saved search's
    // own prompt and question, since the id belongs to a saved search.
    showMenu(std::move(menu), screenPosition,
             [this, smartCollectionId, name](int result)
             {
                 if (result == 1)
                     promptRenameSmartCollection(smartCollectionId, name);
                 else if (result == 2)
                     confirmDeleteSmartCollection(smartCollectionId, name);
             });
}
} // namespace ovra::ui
