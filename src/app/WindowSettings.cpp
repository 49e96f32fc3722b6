#include "app/WindowSettings.h"

#include "platform/LogLine.h"
#include "processor/settings/PropertiesFileText.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectFolders.h"

namespace ovra
{
namespace
{
// Takes the process-wide section within the deadline (the framework's section has no timed wait).
bool enterWithin(juce::CriticalSection& section, juce::uint32 deadline)
{
    while (!section.tryEnter())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(5);
    }
    return true;
}
} // namespace

RestoredWindowPlacement restoredWindowPlacement(const juce::PropertiesFile* settings, juce::Rectangle<int> displaysArea)
{
    RestoredWindowPlacement placement;
    if (settings == nullptr)
        return placement;

    const int x = settings->getIntValue(windowKeys::x, -1);
    const int y = settings->getIntValue(windowKeys::y, -1);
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
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) settingsLockWaitMs;
    auto& section = settingsFileMutex();
    if (!enterWithin(section, deadline))
    {
        util::logLine("Window", "the settings file stayed locked; window settings not written");
        return false;
    }
    const int remaining = juce::jmax(0, (int) (deadline - juce::Time::getMillisecondCounter()));
    auto& processLock = settingsFileLock();
    if (!processLock.enter(remaining))
    {
        section.exit();
        util::logLine("Window", "another process kept the settings file locked; window settings not written");
        return false;
    }

    settings.reload();
    change(settings);
    bool saved = true;
    {
        const juce::ScopedLock fileLock(settings.getLock());
        if (settings.needsToBeSaved())
            saved = savePropertiesFile(settings, settings.getFile(), "Window");
    }

    processLock.exit();
    section.exit();
    return saved;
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

juce::StringArray splitNonEmptyLines(const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines(text);
    lines.trim();
    lines.removeEmptyStrings();
    return lines;
}

juce::StringArray updatedRecentList(const juce::StringArray& oldLines, const juce::String& newPath)
{
    if (newPath.isEmpty())
        return oldLines;
    juce::StringArray result{newPath};
    for (const auto& line : oldLines)
    {
        if (result.size() >= maxRecentProjects)
            break;
        // Paths that are not absolute stay as written while their file exists (resolved from the
        // working folder); they are never offered in the menu.
        const auto file = juce::File::isAbsolutePath(line) ? juce::File(line)
                                                           : juce::File::getCurrentWorkingDirectory().getChildFile(line);
        const auto fullPath = file.getFullPathName();
        if (fullPath.isNotEmpty() && fullPath != newPath && file.existsAsFile())
            result.add(line);
    }
    return result;
}

juce::Array<juce::File> existingFilesOf(const juce::StringArray& lines, const juce::Array<juce::File>& extraFiles)
{
    juce::Array<juce::File> result;
    const auto contains = [&result](const juce::File& file) {
        for (const auto& present : result)
            if (present.getFullPathName() == file.getFullPathName())
                return true;
        return false;
    };
    for (const auto& line : lines)
    {
        if (!line.startsWith("~") && !line.startsWith("/"))
            continue;
        const juce::File file(line);
        if (file.getFullPathName().isNotEmpty() && file.existsAsFile() && !contains(file))
            result.add(file);
    }
    for (const auto& extra : extraFiles)
        if (!contains(extra))
            result.add(extra);
    return result;
}

juce::Array<juce::File> recentProjectCandidates(const juce::PropertiesFile* settings)
{
    const auto text = settings != nullptr ? settings->getValue(windowKeys::recentProjects) : juce::String();
    return existingFilesOf(splitNonEmptyLines(text), project::listProjectFiles(project::projectsFolder()));
}
} // namespace ovra
