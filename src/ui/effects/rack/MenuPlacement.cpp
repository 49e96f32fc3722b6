/*
 * Measures a popup menu through its look and moves the area it opens at, the measured width being
 * what the second function needs to keep the menu inside a window.
 */
#include "ui/effects/rack/MenuPlacement.h"

namespace ovra::ui
{
int popupMenuWidth(const juce::PopupMenu& menu, juce::LookAndFeel& look, const juce::PopupMenu::Options& options)
{
    const int standardHeight = options.getStandardItemHeight();
    int widest = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        int w = 0;
        int h = 0;
        // A custom component gives its own size; only plain items are measured by the look.
        if (item.customComponent != nullptr)
            item.customComponent->getIdealSize(w, h);
        else
            look.getIdealPopupMenuItemSizeWithOptions(item.text, item.isSeparator, standardHeight, w, h, options);
        widest = juce::jmax(widest, w);
    }
    return widest + 2 * look.getPopupMenuBorderSizeWithOptions(options);
}

juce::Rectangle<int> menuTargetInside(juce::Rectangle<int> target, int menuWidth, juce::Rectangle<int> window)
{
    if (window.isEmpty())
        return target;
    // The framework keeps a few pixels between a menu and the edge it would cross.
    constexpr int edge = 8;
    const int latestX = window.getRight() - menuWidth - edge;
    // With a window from 0 to 1000 and a menu 200 wide, latestX is 792, so a target at 900 moves
    // there. The outer jmax lets the left edge win when the menu is too wide.
    const int x = juce::jmax(window.getX(), juce::jmin(target.getX(), latestX));
    return target.withX(x);
}
} // namespace ovra::ui
