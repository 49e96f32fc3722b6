#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra
{
class IPadManager;
} // namespace ovra

namespace ovra::ui
{
// Names pads for other views and lets the user pick one of the pads that hold a sample from a
// popup menu grouped by bank ("C5 - Kick"). In a bank whose multi mode is on every pad stands
// for the bank's source pad: the sample test and the name follow the source, ids and ticks
// stay with the pad itself. Message thread.
namespace PadSelectorMenu
{
// Empty for a pad outside 0..31 or whose effective pad holds no sample; else displayName.
juce::String itemName(const IPadManager& padManager, int pad);
// The effective pad's name, or the label of its sample's source when it has none.
juce::String displayName(const IPadManager& padManager, int pad);
// The menu: one submenu per bank with listed pads ("Bank A"...), or, flat, a section header per
// bank followed by its pads. An item's result id is the pad + 1; currentPad is ticked.
juce::PopupMenu build(const IPadManager& padManager, bool flat, juce::LookAndFeel* look, int currentPad);
} // namespace PadSelectorMenu
} // namespace ovra::ui
