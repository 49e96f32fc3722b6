#pragma once

#include "library/LibraryStore.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace ovra::library
{
// The folder walk shared by folder imports and the reconcile pass: the sound files below a
// folder, in the system's order, with the count of what was passed over: hidden files (1 each),
// hidden and package folders (1 each, however many files they hold), symbolic links that lead out
// of the folder or nowhere (1 each, with whatever lies behind them), media containers (1 each)
// and entries whose names are not UTF-8 text (1 each, a folder once; also given in namesNotText
// when asked). Other files (text, images) are ignored without being counted. shouldCancel is
// asked before every entry; when it answers true the walk ends with what it has.
juce::StringArray collectAudioFiles(const juce::File& folder, bool recursive, int& skipped,
                                    const std::function<bool()>& shouldCancel, int* namesNotText = nullptr);

// The folder label of a file: the root's name followed by the file's folder below the root
// ("Drums/Kicks/Acoustic"), the root's name alone for a file directly in it, or with an empty
// rootName the relative folder alone (nothing for a file directly in the root).
std::optional<juce::String> relativeFolderOf(const juce::File& file, const juce::File& root,
                                             const juce::String& rootName);

// The new row of a file found below root: full path, file name, extension (without its dot, as
// on disk), size and modification time in ms since 1970 (both 0 when the file cannot be
// examined) and the folder label.
LibraryStore::NewSample makeNewSample(const juce::File& file, const juce::File& root,
                                      const juce::String& rootName);
} // namespace ovra::library
