#pragma once

#include <algorithm>
#include <vector>

// The machine's four menus: which one is open (0 none, 1 set-up, 2 disk, 3 MIDI, 4 sample)
// and the listeners told when a menu opens or closes, the highlight moves or an item is
// chosen. Message thread only.
class MenuNavigationManager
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

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void menuChanged(MenuId menu) = 0;
        virtual void highlightChanged(MenuId menu, int index) = 0;
        virtual void submenuSelected(MenuId menu, int itemNumber) = 0;
    };

    MenuId openMenu = noMenu;
    std::vector<Listener*> listeners;

    // Stores the open menu (noMenu closes it) and tells every listener.
    void setOpenMenu(MenuId menu)
    {
        openMenu = menu;
        for (auto* listener : std::vector<Listener*>(listeners))
            listener->menuChanged(menu);
    }

    void addListener(Listener* listener) { listeners.push_back(listener); }
    void removeListener(Listener* listener)
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
};
