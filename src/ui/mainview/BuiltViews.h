#pragma once

// Which of the main view's screens this program has. The editor launcher, the header's views
// menu, the menu bar's View menu and the settings gears offer a screen only when it is listed
// here as built: the others show their entries disabled. A screen that joins the program is
// enabled by its line below.
namespace ovra::mainview
{
// By view number.
inline constexpr bool builtViews[] = {
    true,  // 0 drum grid (the sequencer)
    true,  // 1 piano roll
    true,  // 2 song timeline
    true,  // 3 song tracker
    true,  // 4 effects rack
    true,  // 5 plug-in browser
    true,  // 6 mixer desk
    true,  // 7 turntable
    true,  // 8 library browser
    true,  // 9 waveform editor
};
inline constexpr bool settingsViewBuilt = true;

inline constexpr int viewCount = static_cast<int>(sizeof(builtViews) / sizeof(builtViews[0]));

// The view number of each editor launcher entry; the View menu lists its items by the same
// entry numbers.
inline constexpr int viewOfLauncherEntry[] = {0, 1, 9, 2, 3, 7, 4, 5, 8, 6};

constexpr bool isViewBuilt(int view) noexcept
{
    return view >= 0 && view < viewCount && builtViews[view];
}

constexpr int viewForLauncherEntry(int entry) noexcept
{
    return entry >= 0 && entry < viewCount ? viewOfLauncherEntry[entry] : 0;
}

constexpr bool isLauncherEntryBuilt(int entry) noexcept
{
    return entry >= 0 && entry < viewCount && isViewBuilt(viewOfLauncherEntry[entry]);
}
} // namespace ovra::mainview
