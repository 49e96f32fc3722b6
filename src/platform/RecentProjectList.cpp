#include "platform/RecentProjectList.h"

#include "platform/StoredPath.h"

#include <set>

namespace ovra::platform
{
namespace
{
bool isFullStoredPath(const juce::String& line)
{
    return line.startsWith("~") || line.startsWith("/") || line.startsWith(storedPathPrefix);
}
} // namespace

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
    const auto newBytes = pathBytesOfStored(newPath);
    for (const auto& line : oldLines)
    {
        if (result.size() >= maxRecentProjects)
            break;
        // Paths that are not absolute stay as written while their file exists (resolved from the
        // working folder); they are never offered in the menu.
        const auto file = isFullStoredPath(line) ? fileOfStoredPath(line).file
                                                 : juce::File::getCurrentWorkingDirectory().getChildFile(line);
        if (file.getFullPathName().isNotEmpty() && pathBytesOf(file) != newBytes && file.existsAsFile())
            result.add(line);
    }
    return result;
}

juce::Array<juce::File> existingFilesOf(const juce::StringArray& lines,
                                        const juce::Array<juce::File>& extraFiles)
{
    juce::Array<juce::File> result;
    std::set<juce::String> present;
    const auto addOnce = [&result, &present](const juce::File& file)
    {
        if (present.insert(file.getFullPathName()).second)
            result.add(file);
    };
    // The list the program writes holds at most maxRecentProjects lines; a longer one (written
    // by hand or damaged) offers its first that many.
    int recentTaken = 0;
    for (const auto& line : lines)
    {
        if (recentTaken >= maxRecentProjects)
            break;
        if (!isFullStoredPath(line))
            continue;
        const auto file = fileOfStoredPath(line).file;
        if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
        {
            ++recentTaken;
            addOnce(file);
        }
    }
    for (const auto& extra : extraFiles)
        addOnce(extra);
    return result;
}
} // namespace ovra::platform
