#pragma once

#include <juce_core/juce_core.h>

namespace ovra::platform
{
// The framework reads every font folder of the system at the first text it draws, through its
// own directory iterator, which writes past the end of its copy of a name that is not UTF-8 (a
// font unpacked into ~/.fonts from an archive made on another system): the program would crash
// at every start. So before the framework starts, the folders it is to read are named for it (its
// JUCE_FONT_PATH): the folders it would read (JUCE_FONT_PATH when set, else the <dir> entries of
// the fonts.conf it would take), each listed by the program's own layer; in place of a folder
// below which a name is not text, the folders inside it below which every name is. Nothing is set
// when every folder is clean.

// What the framework is to read: the folders, and how many font files the ones left out held
// beside the names that are not text (they are not offered).
struct FontFolderChoice
{
    juce::StringArray folders; // empty: leave the framework's own choice
    int namesNotText = 0;
    int fontFilesLeftOut = 0;
};

// The choice for the given folders (as the framework would read them, "~" resolved).
FontFolderChoice chooseFontFolders(const juce::StringArray& folders);

// The folders the framework would read on this system.
juce::StringArray frameworkFontFolders();

// Sets JUCE_FONT_PATH from chooseFontFolders(frameworkFontFolders()) when a folder holds a name
// that is not text, with a line in the log. For main(), before the framework starts; the plug-in
// lives in its host's process, whose environment it leaves alone.
void nameFontFoldersForTheFramework();
} // namespace ovra::platform
