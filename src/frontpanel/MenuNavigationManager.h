#pragma once

#include "frontpanel/FrontPanelListeners.h"
#include "frontpanel/NumpadInputManager.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace ovra::frontpanel
{
// The model of the machine's four function menus (set-up, disk, MIDI, sample): their fixed
// tables, which one is open, the highlighted item, whether a yes/no answer is awaited, and the
// bounded numeric entry through which an item is picked by its number. It draws nothing and
// performs no item; its listeners (the LCD panel, the on-screen menu lists, the control
// surface) are told what happened. Message thread only.
class MenuNavigationManager : private NumpadInputManager::Listener
{
public:
    enum MenuId : int
    {
        noMenu = 0,
        setupMenu = 1,
        diskMenu = 2,
        midiMenu = 3,
        sampleMenu = 4,
    };

    // The disk menu's items, by the number the user types.
    enum DiskItem : int
    {
        saveProjectItem = 1,
        loadProjectItem = 2,
        exportPadItem = 3,
        recordBeatItem = 4,
        exportStemsItem = 5,
        clearBankItem = 6,
        clearAllBanksItem = 7,
        clearSegmentsAndSongsItem = 8,
        defineMixItem = 9,
        selectMixItem = 10,
        newProjectItem = 11,
        importSp1200Item = 12,
        exportSp1200Item = 13,
        exportHfeItem = 14,
        undoHistoryItem = 15,
    };

    // The set-up menu's items, by the number the user types.
    enum SetupItem : int
    {
        multiChopItem = 10,
        multiPitchItem = 11,
        multiLevelItem = 12,
        exitMultiItem = 13,
        filtersItem = 14,
        masterEffectsItem = 15,
        padEffectsItem = 16,
        channelAssignItem = 17,
        envelopeItem = 18,
        truncateItem = 19,
        deleteSoundItem = 20,
        machineModeItem = 21,
    };

    // The MIDI menu's items, by the number the user types.
    enum MidiItem : int
    {
        midiAssignItem = 1,
        saveMappingItem = 2,
        loadMappingItem = 3,
        clearMappingItem = 4,
        midiSyncItem = 5,
        bluetoothMidiItem = 6,
    };

    struct MenuItem
    {
        int number = 0;
        juce::String label;
        // Asked before the item is performed; empty for most items.
        juce::String prompt;
        // While a choice is pending on the item, 9 confirms it and 7 closes the menu.
        bool needsConfirm = false;
    };

    struct Menu
    {
        MenuId id = noMenu;
        juce::String title;
        int minNumber = 0;
        int maxNumber = 0;
        std::vector<MenuItem> items;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A menu was opened, or noMenu when the open one closed.
        virtual void menuChanged(MenuId menu) = 0;
        virtual void highlightChanged(MenuId menu, int index) = 0;
        // An item was chosen (its number, not its index); the listener performs it.
        virtual void submenuSelected(MenuId menu, int itemNumber) = 0;
    };

    MenuNavigationManager();
    ~MenuNavigationManager() override;

    MenuNavigationManager(const MenuNavigationManager&) = delete;
    MenuNavigationManager& operator=(const MenuNavigationManager&) = delete;

    // Opens a menu; noMenu or the menu already open closes it instead.
    void openMenu(MenuId menu);
    void closeMenu();
    void highlightNext();
    void highlightPrevious();
    // Chooses the highlighted item; the menu stays open.
    void selectHighlighted();
    // Makes the next 9 or 7 (typed before any other digit) answer the highlighted item.
    void beginConfirm();
    // A click on a row of the on-screen lists: menu index 0..3, item index in that menu.
    void openMenuAt(int menuIndex, int itemIndex);
    // Back to the first item with no answer pending and a fresh numeric entry, as right after
    // the menu opened; tells no one (the caller redraws what it needs).
    void resetHighlight();
    // Whether Enter should confirm (true) rather than select the highlighted item.
    bool highlightedItemFlag() const;
    void confirmHighlighted();
    // Every numpad digit while a menu is open.
    void handleDigit(int digit);

    MenuId getCurrentMenu() const noexcept { return mCurrentMenu; }
    int getHighlightIndex() const noexcept { return mHighlightIndex; }
    bool isChoicePending() const noexcept { return mChoicePending; }
    bool isSelectionInProgress() const noexcept { return mSelectionInProgress; }
    // The table of menu 1..4; null for any other id.
    const Menu* menu(MenuId id) const noexcept;
    // The highlighted item of the open menu, or null.
    const MenuItem* highlightedItem() const noexcept;
    NumpadInputManager& numpad() noexcept { return mNumpad; }
    const NumpadInputManager& numpad() const noexcept { return mNumpad; }

    void addListener(Listener* listener) { mListeners.add(listener); }
    void removeListener(Listener* listener) { mListeners.remove(listener); }
    std::size_t listenerCount() const noexcept { return mListeners.size(); }

private:
    void digitAccepted(int, int) override {}
    void valueCommitted(int value) override;
    void entryCancelled() override {}
    void entryReset() override {}

    // Configures the entry with the range of the open menu.
    void armEntry();
    void moveHighlight(bool forward);
    bool isMenuOpen() const noexcept { return mCurrentMenu >= setupMenu && mCurrentMenu <= sampleMenu; }

    MenuId mCurrentMenu = noMenu;
    int mHighlightIndex = 0;
    bool mChoicePending = false;
    bool mSelectionInProgress = false;
    NumpadInputManager mNumpad;
    std::array<Menu, 4> mMenus;
    FrontPanelListeners<Listener> mListeners;
};
} // namespace ovra::frontpanel
