#include "platform/RecentProjectList.h"

#include <set>

namespace ovra::platform
{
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
        const auto file = juce::File::isAbsolutePath(line)
                              ? juce::File(line)
                              : juce::File::getCurrentWorkingDirectory().getChildFile(line);
        const auto fullPath = file.getFullPathName();
        if (fullPath.isNotEmpty() && fullPath != newPath && file.existsAsFile())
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
        if (!line.startsWith("~") && !line.startsWith("/"))
            continue;
        const juce::File file(line);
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
