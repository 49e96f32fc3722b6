#pragma once

#include "project/WritesInFlight.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra::project
{
// Export kinds and their sub-folders below the exports folder.
using ExportKind = int;
inline constexpr ExportKind exportKindPads = 0;
inline constexpr ExportKind exportKindBeats = 1;
inline constexpr ExportKind exportKindStems = 2;
inline constexpr ExportKind exportKindSp12 = 3;
inline constexpr ExportKind exportKindHfe = 4;

// The applier of the setting `ovraFolderLocation`, a stored path (platform/StoredPath.h): a text
// that, trimmed, begins with "~" or "/" or is a stored path's escaped form becomes the documents
// root (as a full path the framework can use: a folder of any name), anything else clears the
// override.
void setDocumentsRootFromSetting(const juce::var& value);
// The user-chosen documents root as a full path; empty when there is none.
juce::String documentsRootOverride();
// The same as the setting keeps it (a stored path); empty when there is none.
juce::String documentsRootSetting();

juce::File documentsRoot();
juce::File projectsFolder();
juce::File exportsFolder();
juce::File exportSubfolder(const juce::File& root, ExportKind kind);
juce::File exportFolderFor(ExportKind kind);
juce::File autosaveFolder();
juce::File backgroundsFolder();
juce::File texturesFolder();
juce::Array<juce::File> projectSearchFolders();

// `folder` when it exists or could be created, else an empty file.
juce::File ensureFolder(const juce::File& folder);

// "untitled-" + 32 lower-case hex digits of a fresh random UUID.
juce::String makeUntitledName();
// True only for "untitled-" + 32 lower-case hex digits + ".ovra".
bool isUntitledName(const juce::String& fileName);

// Project files directly in `folder` (staging files left out), newest first, equal times
// in file name order. Files whose names are not UTF-8 text cannot be offered: they are left out
// and added to `namesNotText` when given.
juce::Array<juce::File> listProjectFiles(const juce::File& folder, int* namesNotText = nullptr);
juce::Array<juce::File> listSavedProjects(int* namesNotText = nullptr);

// True when the path, or its nearest existing ancestor, refuses to be opened (EPERM, EACCES).
bool isFolderAccessDenied(const juce::File& path);

// Deletes the program's staging files (by their names, FileNames.h) directly in `folder` that
// no writer claims and whose writing process is gone or whose modification time is at least
// `maxAgeSeconds` old (or unreadable) (AtomicReplace.h). Files of any other name stay, whatever
// they are called. Returns how many were deleted.
int deleteStaleTempFiles(const juce::File& folder, double maxAgeSeconds);
// The same on `folder` and its direct "*-stems*" sub-folders.
int deleteStaleExportTempFiles(const juce::File& folder, double maxAgeSeconds);
// The private staging folders ("ovra-save-*") a killed save left in `tempRoot` that are at
// least `maxAgeSeconds` old. Returns how many were deleted.
int deleteStaleSaveFolders(const juce::File& tempRoot, double maxAgeSeconds);

// The start-up sweep: staging files in the projects and autosave folders, in `projectFolders`
// (the folders of the recent projects: saves go wherever the user chose), in the folder of each
// write a process that is gone did not finish (WritesInFlight.h: a Save As into a new folder) and
// in the exports folder with each kind's folder and their stems folders, as deleteStaleTempFiles
// judges them, and staging folders in the system's temporary folder at least 600 s old. Returns
// the unfinished writes, each once (their notes are taken).
std::vector<UnfinishedWrite> sweepStaleStagingAtStartup(const juce::Array<juce::File>& projectFolders = {});
} // namespace ovra::project
