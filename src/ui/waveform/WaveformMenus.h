#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra
{
class IPadManager;
class PadParameters;
} // namespace ovra

namespace ovra::ui::waveform
{
// The waveform editor's menus, built from what the machine holds (a menu is data until it is
// shown): the pads with a sound, one submenu per bank; the banks an export can go to; and the
// keys, with the pad's own ticked. The item ids are the editor's results. Message thread.
struct WaveformMenus
{
    // The key menu's last item: back to the key the analysis finds.
    static constexpr int resetKeyItem = 25;

    // Item pad + 1 for each pad with a sound; a built multi-mode bank names its source (empty
    // without a pad manager).
    static juce::PopupMenu pads(IPadManager* padManager, juce::LookAndFeel& look);
    // Item index + 1 for each grid division, the current one ticked.
    static juce::PopupMenu gridDivisions(int current, juce::LookAndFeel& look);
    // Item bank + 1 for each bank, the active one marked.
    static juce::PopupMenu exportBanks(int activeBank, juce::LookAndFeel& look);
    // Item k + 1 for the k-th key name, then resetKeyItem.
    static juce::PopupMenu keys(const juce::String& current, juce::LookAndFeel& look);
    // The key names in the key menu's order.
    static const juce::StringArray& keyNames();

    // The multi mode instance a pad plays in its bank (null unless the bank's multi mode is
    // on and built), and the id of the sound the editor shows for a pad (its bank's multi
    // mode source's in a multi-mode bank).
    static PadParameters* multiInstanceParameters(IPadManager* padManager, int pad);
    static juce::String displayedSampleId(const IPadManager* padManager, int pad);
};
} // namespace ovra::ui::waveform
