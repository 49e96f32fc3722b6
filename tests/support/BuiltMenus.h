#pragma once

#include "ui/editor/AppMenuBarModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ovra::test
{
// An item a built menu offers: the menu it is in, the submenus above it ("File > Open Recent"),
// its text and id.
struct BuiltMenuItem
{
    juce::String menu;
    juce::String path;
    juce::String text;
    int id = 0;

    juce::String describe() const { return path + " > " + text + " (id " + juce::String(id) + ")"; }
};

// Every enabled item of a built menu and its submenus that chooses something (submenu rows,
// separators and headers left out).
inline void collectEnabledItems(const juce::PopupMenu& menu, const juce::String& menuName, const juce::String& path,
                                std::vector<BuiltMenuItem>& out)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            collectEnabledItems(*item.subMenu, menuName, path + " > " + item.text, out);
            continue;
        }
        if (item.isSeparator || !item.isEnabled || item.itemID == 0 || item.isSectionHeader)
            continue;
        out.push_back({menuName, path, item.text, item.itemID});
    }
}

inline std::vector<BuiltMenuItem> enabledItemsOf(const juce::PopupMenu& menu, const juce::String& menuName)
{
    std::vector<BuiltMenuItem> items;
    collectEnabledItems(menu, menuName, menuName, items);
    return items;
}

// Every enabled item of every menu of a menu bar's model, as the model builds them now.
inline std::vector<BuiltMenuItem> enabledItemsOf(juce::MenuBarModel& model)
{
    std::vector<BuiltMenuItem> items;
    const auto names = model.getMenuBarNames();
    for (int i = 0; i < names.size(); ++i)
        collectEnabledItems(model.getMenuForIndex(i, names[i]), names[i], names[i], items);
    return items;
}

// An item of the application's menus as a row names it: by its id, with the lists the menus
// fill (recent projects, undo steps, redo steps) each one item, whatever entries they show.
inline juce::String appMenuKey(const BuiltMenuItem& item)
{
    using Menu = ovra::ui::AppMenuBarModel;
    if (item.id >= Menu::firstRecentId && item.id < Menu::firstRecentId + Menu::maxRecentShown)
        return "a recent project";
    if (item.id >= Menu::firstUndoStepId && item.id < Menu::firstUndoStepId + Menu::maxHistoryShown)
        return "an undo step";
    if (item.id >= Menu::firstRedoStepId && item.id < Menu::firstRedoStepId + Menu::maxHistoryShown)
        return "a redo step";
    return "id " + juce::String(item.id);
}

// The enabled item of a built menu (its submenus too) with that text, or with that id.
inline std::optional<BuiltMenuItem> findEnabledItem(const std::vector<BuiltMenuItem>& items, const juce::String& menu,
                                                    const juce::String& text)
{
    for (const auto& item : items)
        if (item.menu == menu && item.text == text)
            return item;
    return std::nullopt;
}
inline std::optional<BuiltMenuItem> findEnabledItem(const std::vector<BuiltMenuItem>& items, int id)
{
    for (const auto& item : items)
        if (item.id == id)
            return item;
    return std::nullopt;
}

// The items a menu table met in the states its rows arranged, kept with the first state that
// offered each; at the end every one must be an item some row chose.
class MenuTableCoverage
{
public:
    // `key` names an item as the table's rows name it (its text, or its id).
    using Key = std::function<juce::String(const BuiltMenuItem&)>;

    explicit MenuTableCoverage(Key key)
        : mKey(std::move(key))
    {
    }

    void offered(const std::vector<BuiltMenuItem>& items, const juce::String& state)
    {
        for (const auto& item : items)
            mOffered.emplace(mKey(item), std::make_pair(item, state));
    }
    void chosen(const juce::String& key) { mChosen.insert({key, true}); }

    // Fails for each enabled item that no row chose.
    void expectEveryItemHasARow() const
    {
        EXPECT_GT(mOffered.size(), 0u) << "no menu was read";
        for (const auto& [key, entry] : mOffered)
            EXPECT_TRUE(mChosen.count(key) > 0)
                << "no row chooses " << entry.first.describe() << ", offered after \"" << entry.second << "\"";
    }
    size_t offeredCount() const { return mOffered.size(); }

private:
    Key mKey;
    std::map<juce::String, std::pair<BuiltMenuItem, juce::String>> mOffered;
    std::map<juce::String, bool> mChosen;
};
} // namespace ovra::test
