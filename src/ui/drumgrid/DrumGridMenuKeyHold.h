#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace ovra::ui::drumgrid
{
// The keys that reach the grid from the moment one of its menus shows until the menu's choice
// has been applied, held in order to be passed on then. No window; message thread only.
class MenuKeyHold
{
public:
    // A menu shows (one without items never does, and its choice never comes).
    void begin(const juce::PopupMenu& menu)
    {
        mPending = menu.getNumItems() > 0;
        mKeys.clear();
    }
    // Holds the key while a choice is pending; false when it is not held.
    bool hold(const juce::KeyPress& key)
    {
        if (!mPending)
            return false;
        mKeys.push_back(key);
        return true;
    }
    // The choice was applied: the held keys, in the order they came.
    std::vector<juce::KeyPress> release()
    {
        mPending = false;
        return std::exchange(mKeys, {});
    }
    void drop() noexcept
    {
        mPending = false;
        mKeys.clear();
    }

private:
    bool mPending = false;
    std::vector<juce::KeyPress> mKeys;
};
} // namespace ovra::ui::drumgrid
