#include "app/WindowSettings.h"

#include "platform/LogLine.h"
#include "processor/settings/PropertiesFileText.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectFolders.h"

#include <cstdlib>

namespace ovra::app
{
RestoredWindowPlacement restoredWindowPlacement(const juce::PropertiesFile* settings, juce::Rectangle<int> displaysArea)
{
    RestoredWindowPlacement placement;
    if (settings == nullptr)
        return placement;

    int x = settings->getIntValue(windowKeys::x, -1);
    int y = settings->getIntValue(windowKeys::y, -1);
    // A corner this far out is on no display, and the window's far edges would not fit an int:
    // it is read as none stored.
    if (std::llabs(static_cast<long long>(x)) > maxWindowCoordinate ||
        std::llabs(static_cast<long long>(y)) > maxWindowCoordinate)
        x = y = -1;
    const int width = juce::jlimit(minWindowWidth, maxWindowWidth, settings->getIntValue(windowKeys::width, defaultWindowWidth));
    const int height =
        juce::jlimit(minWindowHeight, maxWindowHeight, settings->getIntValue(windowKeys::height, defaultWindowHeight));
    placement.fullscreen = settings->getBoolValue(windowKeys::fullscreen, false);

    const juce::Rectangle<int> stored(x, y, width, height);
    const bool overlaps = !displaysArea.isEmpty() && stored.getRight() > displaysArea.getX()
                          && displaysArea.getRight() > stored.getX() && stored.getBottom() > displaysArea.getY()
                          && displaysArea.getBottom() > stored.getY();
    placement.centred = (x == -1 && y == -1) || !overlaps;
    placement.bounds = placement.centred ? juce::Rectangle<int>(0, 0, width, height) : stored;
    return placement;
}

bool changeSettingsFileLocked(juce::PropertiesFile& settings, const std::function<void(juce::PropertiesFile&)>& change)
{
    return platform::changeSettingsFileLocked(settings, change, "Window");
}

bool storeWindowPlacement(juce::PropertiesFile& settings, juce::Rectangle<int> bounds, bool fullscreen)
{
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
        const auto lines = splitNonEmptyLines(file.getValue(windowKeys::recentProjects));
        file.setValue(windowKeys::recentProjects, updatedRecentList(lines, path).joinIntoString("\n"));
    });
}

juce::Array<juce::File> recentProjectCandidates(const juce::PropertiesFile* settings)
{
    const auto text = settings != nullptr ? settings->getValue(windowKeys::recentProjects) : juce::String();
    return existingFilesOf(splitNonEmptyLines(text), project::listProjectFiles(project::projectsFolder()));
}
} // namespace ovra::app
