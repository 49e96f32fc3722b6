#pragma once

#include <optional>

// The main view's screens. The numbers are the ones the editor launcher, the header's views
// menu, the menu bar's View menu and stored help contexts use.
namespace ovra::ui::mainview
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

// The screen of each editor launcher entry, in the launcher's order; the View menu lists its
// items by the same entry numbers.
inline constexpr ViewId viewOfLauncherEntry[] = {
    ViewId::drumGrid,    ViewId::pianoRoll,   ViewId::waveformEditor, ViewId::songTimeline,   ViewId::songTracker,
    ViewId::turntable,   ViewId::effectsRack, ViewId::pluginBrowser,  ViewId::libraryBrowser, ViewId::mixerDesk,
};

constexpr bool isLauncherEntry(int entry) noexcept
{
    return entry >= 0 && entry < viewCount;
}

// The screen of a launcher entry; the sequencer for a number that is no entry.
constexpr ViewId viewForLauncherEntry(int entry) noexcept
{
    return isLauncherEntry(entry) ? viewOfLauncherEntry[entry] : ViewId::drumGrid;
}

// The screen of a view number, none for a number that no screen has.
constexpr std::optional<ViewId> viewWithNumber(int number) noexcept
{
    if (number < 0 || number >= viewCount)
        return std::nullopt;
    return static_cast<ViewId>(number);
}
} // namespace ovra::ui::mainview
