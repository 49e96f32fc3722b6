#pragma once

#include <juce_core/juce_core.h>

// The recently opened projects as the settings file keeps them: full paths, each in the form
// every store keeps a path in (platform/StoredPath.h), one a line, newest first. Plain functions
// shared by the window's Open Recent menu and the main view.
namespace ovra::platform
{
inline constexpr const char* recentProjectsKey = "recentProjects";
inline constexpr int maxRecentProjects = 10;

// The lines of `text`, each trimmed, empty ones dropped.
juce::StringArray splitNonEmptyLines(const juce::String& text);

// `newPath` (a stored path: storedPathText) first, then the old lines (as written) that name
// other existing files, at most maxRecentProjects in all. An empty `newPath` leaves the list as
// it was.
juce::StringArray updatedRecentList(const juce::StringArray& oldLines, const juce::String& newPath);

// The existing files named by the first maxRecentProjects lines that hold a full path (they begin
// with "~" or "/", or are a stored path's escaped form) and name one, without repeats, as files
// the framework can use (platform/FolderLinks.h: a project in a folder whose name is not text is
// reached through a folder link), then the extra files not yet among them (their existence is not
// tested).
juce::Array<juce::File> existingFilesOf(const juce::StringArray& lines,
                                        const juce::Array<juce::File>& extraFiles);
} // namespace ovra::platform
