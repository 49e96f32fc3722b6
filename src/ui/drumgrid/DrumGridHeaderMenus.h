#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui::drumgrid
{
// The header's popup menus as their read-outs open them, each item ticked where the view is,
// drawn with the look given. Their items' ids: the bank menu's 1..4 for banks A..D and 100 for
// all 32 pads; the pad menu's 1..32 for the pads, in a sub-menu per bank; the division menu's
// 1..n for the divisions; the swing menu's 1..6 for the machine's swing values and 100 for a
// value typed in (not offered where the machine's values are the only ones).
class HeaderMenus
{
public:
    static constexpr int allPadsItem = 100;
    static constexpr int manualSwingItem = 100;

    explicit HeaderMenus(juce::LookAndFeel& look) noexcept
        : mLook(look)
    {
    }

    juce::PopupMenu bank(bool allPads, int shownBank) const;
    // padName: the name shown after a pad's label (empty: none).
    juce::PopupMenu pad(int current, const std::function<juce::String(int)>& padName) const;
    juce::PopupMenu division(int current) const;
    juce::PopupMenu swing(int currentPercent, bool manualEntry) const;

private:
    juce::LookAndFeel& mLook;
};
} // namespace ovra::ui::drumgrid
