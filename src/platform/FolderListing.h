#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace ovra::platform
{
// The program's one way of listing a folder. The framework's directory iterator turns each name
// the system gives into text without checking it: a name that is not UTF-8 (a Latin-1 or
// Shift-JIS name from another system, a lone continuation byte, an overlong form) is measured one
// way and copied another, and the copy writes past the end of its block. Here the names are read
// as the system's bytes (opendir, readdir) and only a name that is well-formed UTF-8 becomes
// text; any other is left out and counted, so that a caller can say how many it passed over.
// No framework call that lists a folder (its iterators, File::findChildFiles,
// File::getNumberOfChildFiles, File::deleteRecursively) is used anywhere else in the program
// (a source scan among the tests names any that is).

enum class ListedKinds
{
    files,
    folders,
    filesAndFolders,
};

// One entry of a folder whose name is text.
struct ListedEntry
{
    juce::File file;
    juce::String name;
    bool isFolder = false;    // with a symbolic link followed
    bool isLink = false;      // the entry itself is a symbolic link
    bool reachable = true;    // false for a link that leads nowhere, or an entry gone meanwhile
    juce::int64 size = 0;     // bytes, for a file
    juce::Time modified;

    bool isHidden() const { return name.startsWithChar('.'); }
};

struct FolderListing
{
    std::vector<ListedEntry> entries; // in the system's order
    int namesNotText = 0;             // entries of the kinds asked for whose names are not UTF-8
    bool readable = false;            // the folder could be opened
};

// The entries of `folder` of the given kinds whose names match `pattern` (the framework's
// wildcards, case ignored; several separated by ';'), "." and ".." never. A link that leads
// nowhere, or an entry gone between reading its name and looking at it, counts as a file that is
// not reachable.
FolderListing listFolder(const juce::File& folder, ListedKinds kinds, const juce::String& pattern = "*");

// What a walk's visitor answers for an entry.
enum class WalkStep
{
    carryOn,  // and for a folder: go into it
    passOver, // for a folder: do not go into it (the same as carryOn for a file)
    stop,     // end the walk
};

struct WalkTally
{
    int namesNotText = 0;      // entries passed over for their names (a folder counts once)
    int foldersUnreadable = 0; // folders below the start that could not be opened
    bool stopped = false;      // the visitor ended the walk
};

// Every entry below `folder`, depth first: a folder's entry is visited, then (unless the visitor
// passes it over) what it holds, then the entries after it. A folder reached a second time
// (through a symbolic link, or one that leads back up) is visited but not gone into again, and no
// walk goes deeper than maxWalkDepth folders.
inline constexpr int maxWalkDepth = 64;
WalkTally walkFolder(const juce::File& folder, const std::function<WalkStep(const ListedEntry&)>& visit);

// How many entries `folder` holds of the given kinds, those whose names are not text included
// ("." and ".." never); hidden ones only when asked. -1 when the folder cannot be opened.
int countEntries(const juce::File& folder, ListedKinds kinds, bool withHidden);

// Deletes `folder` and everything below it, entries of any name, without following a symbolic
// link (a link is removed, never what it leads to). For folders the program made itself.
// True when nothing of it is left.
bool removeFolderTree(const juce::File& folder);
} // namespace ovra::platform
