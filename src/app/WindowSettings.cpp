/*
 * Turns the window placement and recent projects kept in the settings file into values the window
 * can use, and writes them back. Reading works on the file in memory and corrects what the present
 * displays cannot show. Both store functions go through changeSettingsFileLocked, so their values
 * are set on a freshly reloaded file under the locks.
 */
#include "app/WindowSettings.h"

#include "platform/LogLine.h"
#include "processor/settings/PropertiesFileText.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectFolders.h"

#include <cstdlib>

namespace ovra::app
{
RestoredWindowPlacement restoredWindowPlacement(const juce::PropertiesFile* settings,
                                                const std::vector<juce::Rectangle<int>>& displayAreas)
{
    RestoredWindowPlacement placement;
    // With no displays known this is empty, and sizes are then left uncut.
    const auto mainArea = displayAreas.empty() ? juce::Rectangle<int>() : displayAreas.front();
    // A size the display cannot hold is cut to its user area (a window from a larger display
    // would put its menus and edges off this one).
    const auto fitted = [](juce::Rectangle<int> bounds, juce::Rectangle<int> area)
    {
        // An empty area would otherwise shrink the window to 0 x 0.
        if (area.isEmpty())
            return bounds;
        return bounds.withSize(juce::jmin(bounds.getWidth(), area.getWidth()),
                               juce::jmin(bounds.getHeight(), area.getHeight()));
    };
    if (settings == nullptr)
    {
        placement.bounds = fitted(placement.bounds, mainArea);
        return placement;
    }

    // -1 in both coordinates stands for no stored corner. The range test below widens to long long
    // because the absolute value of the lowest int does not fit an int.
    int x = settings->getIntValue(windowKeys::x, -1);
    int y = settings->getIntValue(windowKeys::y, -1);
    // A corner this far out is on no display, and the window's far edges would not fit an int:
    // it is read as none stored.
    if (std::llabs(static_cast<long long>(x)) > maxWindowCoordinate ||
        std::llabs(static_cast<long long>(y)) > maxWindowCoordinate)
        x = y = -1;
    // A stored width of 3000 becomes 2234 and one of 100 becomes 560, so a damaged value still
    // gives a usable window.
    const int width = juce::jlimit(minWindowWidth, maxWindowWidth, settings->getIntValue(windowKeys::width, defaultWindowWidth));
    const int height =
        juce::jlimit(minWindowHeight, maxWindowHeight, settings->getIntValue(windowKeys::height, defaultWindowHeight));
    placement.fullscreen = settings->getBoolValue(windowKeys::fullscreen, false);

    // The window opens on the display that holds most of the stored rectangle.
    const juce::Rectangle<int> stored(x, y, width, height);
    juce::Rectangle<int> home;
    juce::int64 most = 0;
    for (const auto& area : displayAreas)
    {
        const auto shared = stored.getIntersection(area);
        const auto size = static_cast<juce::int64>(shared.getWidth()) * shared.getHeight();
        // Strictly greater: on a tie the earlier display wins, and a display that shares nothing
        // with the rectangle is never chosen.
        if (size > most)
        {
            most = size;
            home = area;
        }
    }
    // Both coordinates must be -1, so a window stored at x = -1, y = 40 keeps its place if a
    // display shows it.
    placement.centred = (x == -1 && y == -1) || home.isEmpty();
    if (placement.centred)
    {
        placement.bounds = fitted({0, 0, width, height}, mainArea);
        return placement;
    }
    // The size is cut first, so that only the position is left to correct. On a 1920 x 1040 area
    // at the origin, a window 894 wide stored at x = 1800 moves to x = 1026.
    placement.bounds = fitted(stored, home).constrainedWithin(home);
    return placement;
}

bool changeSettingsFileLocked(juce::PropertiesFile& settings, const std::function<void(juce::PropertiesFile&)>& change)
{
    return platform::changeSettingsFileLocked(settings, change, "Window");
}

bool storeWindowPlacement(juce::PropertiesFile& settings, juce::Rectangle<int> bounds, bool fullscreen)
{
    // The five values go in as one change, so a skipped write leaves no mix of old and new
    // placement.
    return changeSettingsFileLocked(settings, [&](juce::PropertiesFile& file) {
        file.setValue(windowKeys::x, bounds.getX());
        file.setValue(windowKeys::y, bounds.getY());
        file.setValue(windowKeys::width, bounds.getWidth());
        file.setValue(windowKeys::height, bounds.getHeight());
        file.setValue(windowKeys::fullscreen, fullscreen);
    });
}

bool storeRecentProject(juce::PropertiesFile& settings, const juce::String& path)
{
    return changeSettingsFileLocked(settings, [&](juce::PropertiesFile& file) {
        // The list is read inside the locked change, from the reloaded file, so entries another
        // instance has stored are kept in the update.
        const auto lines = platform::splitNonEmptyLines(file.getValue(windowKeys::recentProjects));
        file.setValue(windowKeys::recentProjects, platform::updatedRecentList(lines, path).joinIntoString("\n"));
    });
}

juce::Array<juce::File> recentProjectCandidates(const juce::PropertiesFile* settings)
{
    // Without a settings file the recent list is empty, and the projects folder is still listed.
    const auto text = settings != nullptr ? settings->getValue(windowKeys::recentProjects) : juce::String();
    return platform::existingFilesOf(platform::splitNonEmptyLines(text), project::listProjectFiles(project::projectsFolder()));
}
} // namespace ovra::app
