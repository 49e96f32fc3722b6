#pragma once

#include <optional>

// The main view's screens and the one numbering of them. The editor launcher, the header's
// views menu, the menu bar's View menu, the command-key letters and stored help contexts all
// name a screen by its ViewId; the conversions to a launcher entry, a menu item id and a key
// letter are the ones below.
namespace ovra::ui
{
enum class ViewId : int
{
    drumGrid = 0, // the sequencer
    pianoRoll = 1,
    songTimeline = 2,
    songTracker = 3,
    effectsRack = 4,
    pluginBrowser = 5,
    mixerDesk = 6,
    turntable = 7,
    libraryBrowser = 8,
    waveformEditor = 9,
};

inline constexpr int viewCount = 10;

// The launcher's entries from top to bottom, each with the letter that shows its screen with
// the command key (a space for none: the sample library has none, Ctrl+L is MIDI assign).
struct LauncherEntry
{
    ViewId view;
    char letter;
};
inline constexpr LauncherEntry launcherEntries[viewCount] = {
    {ViewId::drumGrid, 'G'},     {ViewId::pianoRoll, 'P'},     {ViewId::waveformEditor, 'E'},
    {ViewId::songTimeline, 'T'}, {ViewId::songTracker, 'K'},   {ViewId::turntable, 'D'},
    {ViewId::effectsRack, 'F'},  {ViewId::pluginBrowser, 'B'}, {ViewId::libraryBrowser, ' '},
    {ViewId::mixerDesk, 'M'},
};

// The screen of a view number, none for a number that no screen has.
constexpr std::optional<ViewId> viewWithNumber(int number) noexcept
{
    if (number < 0 || number >= viewCount)
        return std::nullopt;
    return static_cast<ViewId>(number);
}

// The launcher entry (0 at the top) of a screen.
constexpr int launcherEntryOf(ViewId view) noexcept
{
    for (int entry = 0; entry < viewCount; ++entry)
        if (launcherEntries[entry].view == view)
            return entry;
    return 0;
}

// The screen of a launcher entry, none for a number that is no entry.
constexpr std::optional<ViewId> viewAtLauncherEntry(int entry) noexcept
{
    if (entry < 0 || entry >= viewCount)
        return std::nullopt;
    return launcherEntries[entry].view;
}

// The command-key letter of a screen; a space for none.
constexpr char shortcutLetterOf(ViewId view) noexcept
{
    return launcherEntries[launcherEntryOf(view)].letter;
}

// A menu lists the screens under consecutive item ids from its own first id, in ViewId order.
constexpr int viewMenuItemId(ViewId view, int firstId) noexcept
{
    return firstId + static_cast<int>(view);
}

// The screen of a menu item id, none for an id outside the menu's screens.
constexpr std::optional<ViewId> viewOfMenuItemId(int id, int firstId) noexcept
{
    return viewWithNumber(id - firstId);
}
} // namespace ovra::ui
