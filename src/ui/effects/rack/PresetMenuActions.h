#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
// A pop-up menu whose items are bound to callbacks, not to hand-numbered ids: the id of an
// action is its 1-based place in the list, so 0 (a dismissed menu) names none. The actions are
// shared with the menu's result callback and live until the menu has answered.
struct MenuActionList
{
    explicit MenuActionList(juce::PopupMenu& menuBeingBuilt)
        : menu(menuBeingBuilt)
    {
    }

    void addAction(const juce::String& text, std::function<void()> action)
    {
        actions->push_back(std::move(action));
        menu.addItem(static_cast<int>(actions->size()), text, true, false);
    }

    // Runs the chosen action once; any other id (0 when dismissed) runs nothing.
    std::function<void(int)> resultCallback() const
    {
        return [list = actions](int id)
        {
            if (id >= 1 && id <= static_cast<int>(list->size()) && (*list)[static_cast<size_t>(id - 1)])
                (*list)[static_cast<size_t>(id - 1)]();
        };
    }

    juce::PopupMenu& menu;
    std::shared_ptr<std::vector<std::function<void()>>> actions = std::make_shared<std::vector<std::function<void()>>>();
};
} // namespace ovra::ui
