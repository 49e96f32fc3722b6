#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace ovra::platform
{
// Paths as the system's bytes, and files the framework can use for them. A juce::File holds its
// path as text, and the framework's string functions read text that is not UTF-8 past its end:
// a path whose bytes are not UTF-8 (a folder named in Latin-1, "Caf\xe9/Beat.ovra") never becomes
// a string. Such a path is reached through a folder link instead: a symbolic link the program
// keeps in the settings folder ("Folder Links") whose own name is text (the folder's name shown
// with U+FFFD, then a hash of the whole path) and which leads to the folder of the odd name. The
// file "<link>/Beat.ovra" is then the same file as "Caf\xe9/Beat.ovra": opened, saved beside,
// listed, locked as any other. A link's name depends on the path alone, so the same folder is
// always reached through the same link, in every run and every process.
//
// What a store keeps is the path's bytes (platform/StoredPath.h), never the link's: pathBytesOf
// turns a file reached through a link back into the system's path.

// The folder the links are kept in: "Folder Links" in settingsFolder().
juce::File folderLinksFolder();

// A file the framework can use for a path, or the reason there is none.
struct UsablePath
{
    juce::File file;      // empty when there is none
    juce::String problem; // why not, in words for the user (empty when there is a file)

    bool usable() const { return file != juce::File(); }
};

// The file for an absolute path given as the system's bytes: the path itself when its bytes are
// text; otherwise the same path through the link to its last folder whose name is not text. That
// folder must exist (a link is made only to what is there); a path whose own last name is not
// text must name a folder, since a file is replaced by renaming a new one over it, which would
// replace the link.
UsablePath usablePathOfBytes(const std::string& bytes);

// The same for a file the framework made of bytes it did not check (a chooser's answer, a
// dropped file): the file itself when its path is text.
UsablePath usablePathOf(const juce::File& unchecked);

// The same for a path the framework made into a string without checking its bytes (a dropped
// file's path, say).
UsablePath usablePathOfText(const juce::String& unchecked);

// The system's path of a file: the bytes of its path, with the link resolved for a file reached
// through a folder link.
std::string pathBytesOf(const juce::File& file);
// The same for a path given as text, taken as it is (not made absolute, "~" not resolved).
std::string pathBytesOfText(const juce::String& path);

// The system's path of a file as it is shown to the user: each byte that is not text as U+FFFD.
juce::String shownPath(const juce::File& file);
// Its last name, shown the same way.
juce::String shownName(const juce::File& file);
} // namespace ovra::platform
