/*
 * Runs the panel's four list menus, of which at most one is open, and reports to listeners what is
 * opened, highlighted and chosen. An entry can be reached by arrow steps, by a number typed on the
 * numpad or by a click, and each way ends in submenuSelected. The open menu, the highlight index
 * and the pending-choice flag are the shared state; the flag decides whether 7 and 9 answer a
 * question or count as typed digits. The numpad is armed with the open menu's range and calls
 * valueCommitted when a number is complete, after which it is armed again or cancelled.
 */
#include "frontpanel/MenuNavigationManager.h"

namespace ovra::frontpanel
{
namespace
{
using MenuItem = MenuNavigationManager::MenuItem;

MenuNavigationManager::Menu makeMenu(MenuNavigationManager::MenuId id, const char* title, int minNumber,
                                     std::vector<MenuItem> items)
{
    MenuNavigationManager::Menu menu;
    menu.id = id;
    menu.title = title;
    menu.minNumber = minNumber;
    // Taken from the last item, so items must be listed in ascending order of number.
    menu.maxNumber = items.empty() ? minNumber : items.back().number;
    menu.items = std::move(items);
    return menu;
}

// The entry's range for a menu: set-up takes two digits, the others one.
struct EntryRange
{
    int minValue;
    int maxValue;
    int digits;
};

EntryRange entryRangeOf(const MenuNavigationManager::Menu& menu)
{
    // These limits are what the numpad is configured with, apart from the menu's own minNumber and
    // maxNumber, which valueCommitted checks afterwards. An item added to a menu with fixed limits
    // can be typed only if its number lies within them.
    switch (menu.id)
    {
        case MenuNavigationManager::setupMenu:
            return {10, 21, 2};
        case MenuNavigationManager::diskMenu:
            return {1, 9, 1}; // items 10..15 only by arrow keys or a click
        case MenuNavigationManager::midiMenu:
            return {1, menu.maxNumber, 1};
        default:
            return {1, 5, 1};
    }
}
} // namespace

MenuNavigationManager::MenuNavigationManager()
{
    // The menus must stand in the order of their ids, because menu() finds one at id - 1. In each
    // item the third value is the prompt and the last is needsConfirm. They act separately:
    // needsConfirm makes 7 and 9 answer no and yes, while a prompt keeps the menu open after the
    // yes. "Filters" has both, "Exit Multi" only the first.
    mMenus[0] = makeMenu(setupMenu, "Set-up Function?", multiChopItem,
                         {
                             {multiChopItem, "Multi-Chop", {}, false},
                             {multiPitchItem, "Multi-Pitch", {}, false},
                             {multiLevelItem, "Multi-Level", {}, false},
                             {exitMultiItem, "Exit Multi", {}, true},
                             {filtersItem, "Filters", "Access Filters?", true},
                             {masterEffectsItem, "Master FX", "Access Master FX?", true},
                             {padEffectsItem, "Per-Pad FX", "Access Per-Pad FX?", true},
                             {channelAssignItem, "Channel Assign", "Assign Channels?", true},
                             {envelopeItem, "Envelope", "Access Envelope?", true},
                             {truncateItem, "Truncate", "Truncate Pad?", true},
                             {deleteSoundItem, "Delete Sound", {}, true},
                             {machineModeItem, "SP-1200 Mode", {}, false},
                         });
    mMenus[1] = makeMenu(diskMenu, "Disk Function?", 1,
                         {
                             {saveProjectItem, "Save Project", {}, false},
                             {loadProjectItem, "Load Project", {}, false},
                             {exportPadItem, "Export Pad", {}, false},
                             {recordBeatItem, "Record Beat", {}, false},
                             {exportStemsItem, "Export Stems", {}, false},
                             {clearBankItem, "Clear Bank", {}, true},
                             {clearAllBanksItem, "Clear All Banks", {}, true},
                             {clearSegmentsAndSongsItem, "Clear Seg/Songs", {}, true},
                             {defineMixItem, "Define Mix", "Define Mix?", true},
                             {selectMixItem, "Select Mix", "Select Mix?", true},
                             {newProjectItem, "New Project", {}, false},
                             {importSp1200Item, "Import SP-1200", {}, false},
                             {exportSp1200Item, "Export SP-1200", {}, false},
                             {exportHfeItem, "Export HFE", {}, false},
                             {undoHistoryItem, "Undo History", {}, false},
                         });
    mMenus[2] = makeMenu(midiMenu, "MIDI Function?", 1,
                         {
                             {midiAssignItem, "MIDI Assign", {}, false},
                             {saveMappingItem, "Save Mapping", {}, false},
                             {loadMappingItem, "Load Mapping", {}, false},
                             {clearMappingItem, "Clear Mapping", {}, false},
                             {midiSyncItem, "MIDI Sync", {}, false},
                         });
    mMenus[2].items.push_back({bluetoothMidiItem, "Bluetooth MIDI", {}, false});
    // makeMenu set the maximum before this item was added, so it is renewed here. The size serves
    // as the highest number only while the items are numbered from 1 without gaps.
    mMenus[2].maxNumber = static_cast<int>(mMenus[2].items.size());
    mMenus[3] = makeMenu(sampleMenu, "Sample Mode", 1,
                         {
                             {1, "Sample from Input", {}, false},
                             {2, "Sample from File", {}, false},
                             {3, "Set Level", {}, false},
                             {4, "Set Threshold", {}, false},
                             {5, "Sample Length", {}, false},
                         });
    mNumpad.addListener(this);
}

MenuNavigationManager::~MenuNavigationManager()
{
    mNumpad.removeListener(this);
}

const MenuNavigationManager::Menu* MenuNavigationManager::menu(MenuId id) const noexcept
{
    if (id < setupMenu || id > sampleMenu)
        return nullptr;
    return &mMenus[static_cast<std::size_t>(id - 1)];
}

const MenuNavigationManager::MenuItem* MenuNavigationManager::highlightedItem() const noexcept
{
    const auto* open = menu(mCurrentMenu);
    if (open == nullptr || mHighlightIndex < 0 || mHighlightIndex >= static_cast<int>(open->items.size()))
        return nullptr;
    return &open->items[static_cast<std::size_t>(mHighlightIndex)];
}

void MenuNavigationManager::armEntry()
{
    if (const auto* open = menu(mCurrentMenu))
    {
        const auto range = entryRangeOf(*open);
        mNumpad.configure(range.minValue, range.maxValue, range.digits);
    }
}

void MenuNavigationManager::openMenu(MenuId id)
{
    // Asking for the menu that is already open closes it, so one key can both open and close a
    // menu.
    if (id == noMenu || id == mCurrentMenu || menu(id) == nullptr)
    {
        closeMenu();
        return;
    }
    mCurrentMenu = id;
    mHighlightIndex = 0;
    mChoicePending = false;
    armEntry();
    // State and numpad are set up before the listeners run, so a listener that asks for the
    // current menu sees the new one.
    mListeners.call([id](Listener& l) { l.menuChanged(id); });
}

void MenuNavigationManager::closeMenu()
{
    mChoicePending = false;
    mCurrentMenu = noMenu;
    mHighlightIndex = 0;
    mNumpad.cancel();
    mListeners.call([](Listener& l) { l.menuChanged(noMenu); });
}

void MenuNavigationManager::moveHighlight(bool forward)
{
    const auto* open = menu(mCurrentMenu);
    if (open == nullptr || open->items.empty())
        return;
    const int count = static_cast<int>(open->items.size());
    // Set-up and sample go round: with 12 items, one step back from index 0 gives (0 + 12 - 1) %
    // 12 = 11. The disk and MIDI lists stop at their ends.
    const bool wraps = mCurrentMenu == setupMenu || mCurrentMenu == sampleMenu;
    int next = mHighlightIndex;
    if (wraps)
        next = forward ? (mHighlightIndex + 1) % count : (mHighlightIndex + count - 1) % count;
    else if (forward && mHighlightIndex < count - 1)
        ++next;
    else if (!forward && mHighlightIndex > 0)
        --next;
    // A step against the end of a list changes nothing: no choice becomes pending, the numpad is
    // left alone and no listener is called.
    if (next == mHighlightIndex)
        return;

    mHighlightIndex = next;
    // Stepping onto an entry makes it a pending choice. handleDigit takes 7 and 9 as answers only
    // while no digit is typed, hence the reset before arming.
    mChoicePending = true;
    mNumpad.reset();
    armEntry();
    // The id and index are copied, so every listener gets the same event even if an earlier one
    // changes the menu.
    const auto id = mCurrentMenu;
    mListeners.call([id, next](Listener& l) { l.highlightChanged(id, next); });
}

void MenuNavigationManager::highlightNext()
{
    moveHighlight(true);
}

void MenuNavigationManager::highlightPrevious()
{
    moveHighlight(false);
}

void MenuNavigationManager::selectHighlighted()
{
    const auto* item = highlightedItem();
    if (!isMenuOpen() || item == nullptr)
        return;
    const auto id = mCurrentMenu;
    const int number = item->number;
    mListeners.call([id, number](Listener& l) { l.submenuSelected(id, number); });
}

// Goes back to the first entry without calling the listeners, so the caller has to redraw the list
// itself.
void MenuNavigationManager::resetHighlight()
{
    if (!isMenuOpen())
        return;
    mHighlightIndex = 0;
    mChoicePending = false;
    armEntry();
}

// Makes the highlighted entry pending without moving to it. A menu that has just been opened has
// no pending choice, so without this call or an arrow step 7 and 9 would go to the numpad as
// digits.
void MenuNavigationManager::beginConfirm()
{
    if (!isMenuOpen())
        return;
    mChoicePending = true;
    mNumpad.reset();
    armEntry();
}

// Takes zero-based positions, not ids or item numbers, and ignores a bad one before touching any
// state. Unlike openMenu it leaves an open menu open, and then sends only the highlight and the
// selection.
void MenuNavigationManager::openMenuAt(int menuIndex, int itemIndex)
{
    if (menuIndex < 0 || menuIndex > 3)
        return;
    const auto id = static_cast<MenuId>(menuIndex + 1);
    const auto& target = mMenus[static_cast<std::size_t>(menuIndex)];
    if (itemIndex < 0 || itemIndex >= static_cast<int>(target.items.size()))
        return;

    // A click chooses the row itself: no yes/no answer is pending for it.
    mChoicePending = false;
    if (mCurrentMenu != id)
    {
        mCurrentMenu = id;
        armEntry();
        mListeners.call([id](Listener& l) { l.menuChanged(id); });
    }
    mHighlightIndex = itemIndex;
    const int number = target.items[static_cast<std::size_t>(itemIndex)].number;
    mListeners.call([id, itemIndex](Listener& l) { l.highlightChanged(id, itemIndex); });
    mListeners.call([id, number](Listener& l) { l.submenuSelected(id, number); });
}

bool MenuNavigationManager::highlightedItemFlag() const
{
    const auto* item = highlightedItem();
    return mChoicePending && item != nullptr && item->needsConfirm;
}

void MenuNavigationManager::confirmHighlighted()
{
    const auto* item = highlightedItem();
    // Read before the listeners run, since they may move the highlight or change the menu.
    const bool hasPrompt = item != nullptr && item->prompt.isNotEmpty();

    mSelectionInProgress = true;
    if (isMenuOpen() && item != nullptr)
    {
        const auto id = mCurrentMenu;
        const int number = item->number;
        mListeners.call([id, number](Listener& l) { l.submenuSelected(id, number); });
    }
    // Without a prompt the choice is finished and the menu closes. mSelectionInProgress is still
    // true during that closing, so menuChanged(noMenu) arrives while the flag is set.
    if (!hasPrompt)
        closeMenu();
    mSelectionInProgress = false;
}

void MenuNavigationManager::handleDigit(int digit)
{
    if (mCurrentMenu == noMenu)
        return;
    // An answer is possible only before the first digit: on a pending set-up entry 9 means yes,
    // but 1 followed by 9 types 19. On disk and MIDI entries that need no confirmation, 7 and 9
    // remain ordinary digits. Any digit that is not an answer falls through to the numpad.
    if (mChoicePending && mNumpad.getDigitCount() == 0 && isMenuOpen())
    {
        const auto* item = highlightedItem();
        if (item != nullptr && item->needsConfirm)
        {
            if (digit == 7)
                return closeMenu();
            if (digit == 9)
                return confirmHighlighted();
        }
        else if (mCurrentMenu == setupMenu)
        {
            if (digit == 7)
                return closeMenu();
            // Unlike confirmHighlighted this only reports the selection; the menu stays open
            // unless a listener closes it.
            if (digit == 9)
                return selectHighlighted();
        }
    }
    if (mNumpad.isActive())
        mNumpad.pushDigit(digit);
}

void MenuNavigationManager::valueCommitted(int value)
{
    if (const auto* open = menu(mCurrentMenu);
        open != nullptr && value >= open->minNumber && value <= open->maxNumber)
    {
        // Searched by number because the index differs from it: set-up numbers are typed from 10,
        // while the list starts at index 0.
        for (int index = 0; index < static_cast<int>(open->items.size()); ++index)
        {
            if (open->items[static_cast<std::size_t>(index)].number != value)
                continue;
            // A typed number is a choice of its own, not the answer to a pending one.
            mChoicePending = false;
            mHighlightIndex = index;
            const auto id = mCurrentMenu;
            mListeners.call([id, index](Listener& l) { l.highlightChanged(id, index); });
            mListeners.call([id, value](Listener& l) { l.submenuSelected(id, value); });
            break;
        }
    }
    // The current menu is read again because a listener may have closed or switched it during the
    // selection. A closed menu must not leave the numpad waiting, and a newly opened one gets its
    // own range.
    if (mCurrentMenu == noMenu)
        mNumpad.cancel();
    else
        armEntry();
}
} // namespace ovra::frontpanel
