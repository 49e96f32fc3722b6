#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The width a menu takes on screen with a look: its widest item as the look sizes it, and the
// look's border on both sides (one column; headers are sized as items, as the framework does).
int popupMenuWidth(const juce::PopupMenu& menu, juce::LookAndFeel& look, const juce::PopupMenu::Options& options);

// The target area to open a menu of `menuWidth` at so that it stays inside `window` (both in
// screen pixels): the menu opens at the target's left edge, so a target too near the window's
// right edge moves left until the menu's right edge is inside, never past the window's left
// edge. An empty window leaves the target as it is.
juce::Rectangle<int> menuTargetInside(juce::Rectangle<int> target, int menuWidth, juce::Rectangle<int> window);
} // namespace ovra::ui
