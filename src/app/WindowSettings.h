#pragma once

#include "platform/RecentProjectList.h"
#include "platform/SettingsFileChange.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// What the main window keeps in the user settings file between runs: its bounds, whether it
// was full screen, and the recently opened projects. Message thread only.
namespace ovra::app
{
namespace windowKeys
{
inline constexpr const char* x = "windowX";
inline constexpr const char* y = "windowY";
inline constexpr const char* width = "windowWidth";
inline constexpr const char* height = "windowHeight";
inline constexpr const char* fullscreen = "windowFullscreen";
inline constexpr const char* recentProjects = platform::recentProjectsKey;
} // namespace windowKeys

inline constexpr int defaultWindowWidth = 894;
inline constexpr int defaultWindowHeight = 671;
inline constexpr int minWindowWidth = 560;
inline constexpr int minWindowHeight = 420;
inline constexpr int maxWindowWidth = 2234;
inline constexpr int maxWindowHeight = 1678;
// The farthest a stored window corner may be from the origin of the displays' coordinates.
inline constexpr int maxWindowCoordinate = 1 << 20;
// How long a settings write waits for the shared locks before it is skipped.
using platform::settingsLockWaitMs;

// Where the window goes at start-up.
struct RestoredWindowPlacement
{
    bool centred = true;
    juce::Rectangle<int> bounds{0, 0, defaultWindowWidth, defaultWindowHeight}; // size only when centred
    bool fullscreen = false;
};

// Reads the stored placement (a null file gives the defaults). `displayAreas` are the user
// areas of the displays, the main display's first. The window goes on the display that holds
// most of the stored rectangle, with its size cut to that display's user area and moved inside
// it; a stored rectangle on no display is centred with its (clamped) size, cut to the main
// display's user area.
RestoredWindowPlacement restoredWindowPlacement(const juce::PropertiesFile* settings,
                                                const std::vector<juce::Rectangle<int>>& displayAreas);

// Runs `change` on the freshly reloaded file under the process-wide settings section and the
// inter-process settings lock, then saves the file if it changed (savePropertiesFile: a failed
// save keeps the old file). Waits at most settingsLockWaitMs for the locks: when they stay taken
// the write is skipped, one line is logged and false is returned; false also when the save failed.
bool changeSettingsFileLocked(juce::PropertiesFile& settings, const std::function<void(juce::PropertiesFile&)>& change);

// Stores the window's bounds and full-screen state (skipped as above when the locks stay taken).
bool storeWindowPlacement(juce::PropertiesFile& settings, juce::Rectangle<int> bounds, bool fullscreen);

// Puts `path` (a stored path: platform::storedPathText) at the head of the stored recent-projects
// list.
bool storeRecentProject(juce::PropertiesFile& settings, const juce::String& path);

// What Open Recent offers: the stored recent entries, then the saved projects of the projects
// folder that are not among them. Reads the file in memory, without locks.
juce::Array<juce::File> recentProjectCandidates(const juce::PropertiesFile* settings);
} // namespace ovra::app
