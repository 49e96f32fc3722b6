/*
 * Checks how the menu manager turns digits, arrows, row clicks and yes/no answers into
 * notifications, and what state it is in while and after it sends them. MenuLog listens to a
 * manager and writes each notification as a short text, so a test compares both the content and
 * the order of what was told. The tests usually open a menu, clear the log, act, and then compare.
 * Choosing an item moves the highlight first if needed, then tells the selection, and may close
 * the menu afterwards.
 */
#include "frontpanel/MenuNavigationManager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace
{
using Menu = ovra::frontpanel::MenuNavigationManager;

// Records every notification as text, and what the flags were while it was being told.
struct MenuLog : ovra::frontpanel::MenuNavigationManager::Listener
{
    // Registers itself and unregisters in the destructor, so the manager must outlive the log.
    // Declaring the manager first in a test ensures that, since locals are destroyed in reverse
    // order.
    explicit MenuLog(ovra::frontpanel::MenuNavigationManager& m)
        : menus(m)
    {
        menus.addListener(this);
    }
    ~MenuLog() override { menus.removeListener(this); }

    void menuChanged(Menu::MenuId menu) override { events.push_back("menu " + std::to_string(menu)); }
    void highlightChanged(Menu::MenuId menu, int index) override
    {
        events.push_back("highlight " + std::to_string(menu) + " " + std::to_string(index));
    }
    void submenuSelected(Menu::MenuId menu, int number) override
    {
        events.push_back("select " + std::to_string(menu) + " " + std::to_string(number));
        // Both flags are read inside the callback because they describe the choice being told;
        // after the call the manager has moved on.
        pendingWhileSelected.push_back(menus.isChoicePending());
        confirmedWhileSelected.push_back(menus.isSelectionInProgress());
        // Runs after the event is recorded, so anything it triggers, such as closing the menu,
        // appears behind the selection in the log.
        if (onSelect)
            onSelect();
    }

    ovra::frontpanel::MenuNavigationManager& menus;
    std::vector<std::string> events;
    std::vector<bool> pendingWhileSelected;
    std::vector<bool> confirmedWhileSelected;
    // Empty by default; a test sets it to act on the manager in the middle of a notification.
    std::function<void()> onSelect;
};

} // namespace

TEST(MenuNavigationManager, TablesHoldTheFourMenus)
{
    ovra::frontpanel::MenuNavigationManager menus;
    struct Row
    {
        Menu::MenuId id;
        const char* title;
        int min, max;
        std::size_t count;
    };
    // Numbers run without gaps, so the count is max - min + 1: 21 - 10 + 1 = 12 for set-up.
    for (const auto& row :
         {Row{Menu::setupMenu, "Set-up Function?", 10, 21, 12},
          Row{Menu::diskMenu, "Disk Function?", 1, 15, 15}, Row{Menu::midiMenu, "MIDI Function?", 1, 6, 6},
          Row{Menu::sampleMenu, "Sample Mode", 1, 5, 5}})
    {
        const auto* menu = menus.menu(row.id);
        // Must stop the test here, since the pointer is dereferenced next.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title, row.title);
        EXPECT_EQ(menu->minNumber, row.min);
        EXPECT_EQ(menu->maxNumber, row.max);
        EXPECT_EQ(menu->items.size(), row.count);
    }
    // Set-up numbers start at 10, so index 9 is item 19.
    const auto& truncate = menus.menu(Menu::setupMenu)->items[9];
    EXPECT_EQ(truncate.label, "Truncate");
    EXPECT_EQ(truncate.prompt, "Truncate Pad?");
    EXPECT_TRUE(truncate.needsConfirm);
    EXPECT_EQ(menus.menu(Menu::midiMenu)->items.back().label, "Bluetooth MIDI");
    EXPECT_EQ(menus.menu(Menu::noMenu), nullptr);

    // The disk menu's clearing items go by their names: 6, 7 and 8 on the panel, asked first.
    const auto& disk = menus.menu(Menu::diskMenu)->items;
    for (const auto& [number, label] :
         {std::pair{Menu::clearBankItem, "Clear Bank"}, std::pair{Menu::clearAllBanksItem, "Clear All Banks"},
          std::pair{Menu::clearSegmentsAndSongsItem, "Clear Seg/Songs"}})
    {
        // Disk items are numbered from 1, so item 6 is at index 5. at() throws if a table ever
        // becomes too short, instead of reading past it.
        const auto& item = disk.at(static_cast<std::size_t>(number - 1));
        EXPECT_EQ(item.number, number);
        EXPECT_EQ(item.label, label);
        EXPECT_TRUE(item.needsConfirm) << label;
    }
    EXPECT_EQ(Menu::clearBankItem, 6);
    EXPECT_EQ(Menu::clearAllBanksItem, 7);
}

TEST(MenuNavigationManager, TypedNumbersChooseWithinEachMenusBounds)
{
    struct Case
    {
        Menu::MenuId menu;
        std::vector<int> digits;
        std::vector<std::string> expected;
    };
    // The highlight is an index, the selection a panel number: 15 in set-up is index 15 - 10 = 5.
    // A refused digit tells nothing and keeps what was typed, so in 2, 5, 9, 1 the 2 waits through
    // the refusals and the 1 completes 21. The disk menu takes a single digit although it has 15
    // items: 1 chooses item 1 at once.
    const std::vector<Case> cases{
        {Menu::setupMenu, {1, 5}, {"highlight 1 5", "select 1 15"}},
        {Menu::setupMenu, {0, 3, 9}, {}},                                   // first digit 0 or 3..9 refused
        {Menu::setupMenu, {2, 5, 9, 1}, {"highlight 1 11", "select 1 21"}}, // after 2 only 0 or 1
        {Menu::diskMenu, {0, 1}, {"highlight 2 0", "select 2 1"}},
        {Menu::midiMenu, {0, 7, 8, 9, 6}, {"highlight 3 5", "select 3 6"}},
        {Menu::sampleMenu, {6, 5}, {"highlight 4 4", "select 4 5"}},
    };
    for (const auto& c : cases)
    {
        ovra::frontpanel::MenuNavigationManager menus;
        MenuLog log(menus);
        menus.openMenu(c.menu);
        // Drops the event of opening the menu, so the table lists only what the digits cause.
        log.events.clear();
        for (int d : c.digits)
            menus.handleDigit(d);
        EXPECT_EQ(log.events, c.expected) << "menu " << c.menu;
        EXPECT_TRUE(menus.numpad().isActive()) << "the entry is armed again for the next number";
        EXPECT_EQ(menus.numpad().getDigitCount(), 0);
    }
}

TEST(MenuNavigationManager, NumpadRefusesDigitsThatCannotCompleteAndCommitsTheLast)
{
    ovra::frontpanel::NumpadInputManager numpad;
    // Accepts two-digit numbers from 10 to 21.
    numpad.configure(10, 21, 2);
    // No number from 30 to 39 is in range, so the digit is refused before a second one is typed.
    EXPECT_EQ(numpad.pushDigit(3), ovra::frontpanel::NumpadInputManager::refused);
    EXPECT_EQ(numpad.pushDigit(2), ovra::frontpanel::NumpadInputManager::accepted);
    // 22 is above 21. The refusal keeps the 2, which is why the 0 below still commits 20.
    EXPECT_EQ(numpad.pushDigit(2), ovra::frontpanel::NumpadInputManager::refused);
    EXPECT_EQ(numpad.pushDigit(0), ovra::frontpanel::NumpadInputManager::committed);
    EXPECT_EQ(numpad.pushDigit(1), ovra::frontpanel::NumpadInputManager::refused)
        << "a full entry waits to be armed again";
    EXPECT_EQ(numpad.pushDigit(12), ovra::frontpanel::NumpadInputManager::refused);
    // After cancel() even a digit that would fit is refused, because the entry is no longer armed.
    numpad.cancel();
    EXPECT_EQ(numpad.pushDigit(1), ovra::frontpanel::NumpadInputManager::refused);
}

TEST(MenuNavigationManager, ArrowsWrapInSetUpAndSampleAndStopInDiskAndMidi)
{
    ovra::frontpanel::MenuNavigationManager menus;
    MenuLog log(menus);
    menus.openMenu(Menu::diskMenu);
    menus.highlightPrevious();
    EXPECT_EQ(menus.getHighlightIndex(), 0);
    // More steps than there are items, so the highlight must hit the end and stay there.
    for (int i = 0; i < 20; ++i)
        menus.highlightNext();
    EXPECT_EQ(menus.getHighlightIndex(), 14) << "the right arrow stops at the last disk item";

    // Opening another menu switches to it directly and starts at the first item again: the
    // highlight was at 14, and 11 steps now lead to 11.
    menus.openMenu(Menu::setupMenu);
    for (int i = 0; i < 11; ++i)
        menus.highlightNext();
    EXPECT_EQ(menus.getHighlightIndex(), 11);
    log.events.clear();
    menus.highlightNext();
    EXPECT_EQ(menus.getHighlightIndex(), 0) << "set-up wraps to Multi-Chop";
    // Wrapping is told as one move to index 0, with no events for the items between.
    EXPECT_EQ(log.events, (std::vector<std::string>{"highlight 1 0"}));
    menus.highlightPrevious();
    EXPECT_EQ(menus.getHighlightIndex(), 11);
}

TEST(MenuNavigationManager, PendingChoicesAreAnsweredWithNineAndSeven)
{
    {
        ovra::frontpanel::MenuNavigationManager menus;
        MenuLog log(menus);
        menus.openMenu(Menu::diskMenu);
        // Five steps lead from item 1 to item 6 and leave a choice pending. Without a pending
        // choice, 9 would be taken as a typed item number.
        for (int i = 0; i < 5; ++i)
            menus.highlightNext(); // "Clear Bank"
        log.events.clear();
        menus.handleDigit(9);
        // The choice is told before the menu closes, so a listener still finds the menu open while
        // handling it.
        EXPECT_EQ(log.events, (std::vector<std::string>{"select 2 6", "menu 0"}));
        // This flag is how a listener can tell an answered "yes" from a number that was merely
        // typed.
        EXPECT_EQ(log.confirmedWhileSelected, (std::vector<bool>{true}));
        EXPECT_EQ(menus.getCurrentMenu(), Menu::noMenu);
    }
    {
        ovra::frontpanel::MenuNavigationManager menus;
        MenuLog log(menus);
        menus.openMenu(Menu::diskMenu);
        for (int i = 0; i < 5; ++i)
            menus.highlightNext();
        log.events.clear();
        menus.handleDigit(7);
        EXPECT_EQ(log.events, (std::vector<std::string>{"menu 0"})) << "7 closes without choosing";
    }
    {
        ovra::frontpanel::MenuNavigationManager menus;
        MenuLog log(menus);
        menus.openMenu(Menu::setupMenu);
        // One step forward and one back return to the first item but leave its choice pending,
        // which simply opening the menu would not do.
        menus.highlightNext();
        menus.highlightPrevious(); // "Multi-Chop", no confirmation
        log.events.clear();
        menus.handleDigit(9);
        EXPECT_EQ(log.events, (std::vector<std::string>{"select 1 10"}));
        EXPECT_EQ(menus.getCurrentMenu(), Menu::setupMenu) << "9 chooses and keeps the set-up menu open";
    }
    {
        ovra::frontpanel::MenuNavigationManager menus;
        MenuLog log(menus);
        menus.openMenu(Menu::setupMenu);
        for (int i = 0; i < 9; ++i)
            menus.highlightNext(); // "Truncate", with a prompt
        log.events.clear();
        // Has the effect of answering 9: the selection is told with the confirmed flag set.
        menus.confirmHighlighted();
        EXPECT_EQ(log.events, (std::vector<std::string>{"select 1 19"}));
        EXPECT_EQ(log.confirmedWhileSelected, (std::vector<bool>{true}));
        EXPECT_EQ(menus.getCurrentMenu(), Menu::setupMenu) << "an item with a prompt leaves the menu open";
        // The flag holds only while the listeners are being told and must not colour the next
        // choice.
        EXPECT_FALSE(menus.isSelectionInProgress());
    }
}

// A typed number or a clicked row is a choice of its own: while it is told, no yes/no answer
// may look pending, or the panel would take it as a confirmed "yes".
TEST(MenuNavigationManager, TypedNumbersAndRowClicksAreNotMistakenForAPendingYes)
{
    ovra::frontpanel::MenuNavigationManager menus;
    MenuLog log(menus);
    menus.openMenu(Menu::diskMenu);
    menus.highlightNext();
    // Since this item asks for no confirmation, 7 is not a "no" here and stays available as a
    // number.
    menus.highlightPrevious(); // choice pending on "Save Project" (no confirmation)
    ASSERT_TRUE(menus.isChoicePending());
    log.events.clear();
    menus.handleDigit(7);
    EXPECT_EQ(log.events, (std::vector<std::string>{"highlight 2 6", "select 2 7"})) << "7 goes to the entry";
    // The pending state must already be cleared when the listeners are called, not afterwards.
    // Item 7 does need a confirmation, and a listener that saw the old state would skip asking.
    EXPECT_EQ(log.pendingWhileSelected, (std::vector<bool>{false}));
    EXPECT_EQ(log.confirmedWhileSelected, (std::vector<bool>{false}));

    menus.highlightNext();
    ASSERT_TRUE(menus.isChoicePending());
    // Both arguments count from 0: menu 2 is the third table, the MIDI menu, and row 3 its fourth
    // item.
    menus.openMenuAt(2, 3);
    EXPECT_EQ(log.pendingWhileSelected.back(), false);
    EXPECT_FALSE(menus.isChoicePending());
}

TEST(MenuNavigationManager, OpeningAndClosingNotifiesOnceAndRowClicksOpenTheirMenu)
{
    ovra::frontpanel::MenuNavigationManager menus;
    MenuLog log(menus);
    menus.openMenu(Menu::diskMenu);
    // Asking for the open menu closes it, so calling openMenu() twice is not the same as calling
    // it once.
    menus.openMenu(Menu::diskMenu);
    EXPECT_EQ(log.events, (std::vector<std::string>{"menu 2", "menu 0"}))
        << "the same button closes its menu";
    EXPECT_FALSE(menus.numpad().isActive());

    log.events.clear();
    // Menu 0 is set-up, whose id is 1, and row 4 is number 10 + 4 = 14. The menu is opened,
    // highlighted and chosen in that order.
    menus.openMenuAt(0, 4);
    EXPECT_EQ(log.events, (std::vector<std::string>{"menu 1", "highlight 1 4", "select 1 14"}));
    log.events.clear();
    // The first index past each limit: there are four menus, 0 to 3, and the disk menu has rows 0
    // to 14.
    menus.openMenuAt(4, 0);
    menus.openMenuAt(1, 15);
    EXPECT_TRUE(log.events.empty()) << "rows outside the tables are ignored";
    menus.closeMenu();
    // With no menu open, digits, arrows and selection have nothing to act on and must tell
    // nothing.
    menus.handleDigit(1);
    menus.highlightNext();
    menus.selectHighlighted();
    EXPECT_EQ(log.events, (std::vector<std::string>{"menu 0"}));
}

TEST(MenuNavigationManager, ListenersCanCloseTheMenuFromAChoiceAndLeaveDuringACall)
{
    ovra::frontpanel::MenuNavigationManager menus;
    MenuLog first(menus);
    MenuLog second(menus);
    menus.openMenu(Menu::diskMenu);
    // Closes the menu while handleDigit() is still telling the choice. The manager must look at
    // its state again afterwards; arming the entry for the next number regardless would leave it
    // active without a menu.
    first.onSelect = [&menus] { menus.closeMenu(); };
    menus.handleDigit(3);
    EXPECT_EQ(menus.getCurrentMenu(), Menu::noMenu);
    EXPECT_FALSE(menus.numpad().isActive()) << "a menu closed by a listener leaves the entry off";

    // A listener removed while the others are told is not called any more.
    menus.openMenu(Menu::diskMenu);
    // first was registered earlier and is told first, so it removes second before second's turn.
    // The loop over the listeners must allow for the list changing under it. MenuLog's destructor
    // removes second once more at the end, so a repeated removal has to do nothing.
    first.onSelect = [&menus, &second] { menus.removeListener(&second); };
    second.events.clear();
    menus.handleDigit(2);
    // The highlight was told to both before the selection began, so that event still arrives.
    EXPECT_EQ(second.events, (std::vector<std::string>{"highlight 2 1"}))
        << "removed before the choice was told";
}
