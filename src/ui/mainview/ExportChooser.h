#pragma once

#include "engine/LoadResult.h"
#include "project/ExportResult.h"
#include "project/ProjectFolders.h"
#include "ui/kit/ShellDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui::mainview
{
// One export verb that asks for its file: the export folder it proposes, the chooser's title,
// the extension every chosen file is given (without the dot) and the proposed name.
struct ExportVerb
{
    project::ExportKind kind = project::exportKindBeats;
    juce::String title;
    juce::String extension;
    juce::String name;
};

// The base of an export's proposed file name: the project name made file-safe, "Untitled"
// when nothing is left of it.
juce::String exportBaseName(const juce::String& projectName);

// The chosen file with the verb's extension, replacing another one or adding it.
juce::File withExportExtension(const juce::File& chosen, const juce::String& extension);

// Offers the verb's file in its export folder (the documents folder when that cannot be made),
// with the chooser's own overwrite warning. A chosen file is given the verb's extension; when
// that names another file that exists, `confirmReplace` asks before anything is written (the
// chooser never asked about it). `write` gets the final file; `closed` runs after every answer,
// a cancel included. Callers hold the answer safely: the callbacks run later.
void chooseExportFile(ShellDialogs& dialogs, const ExportVerb& verb,
                      std::function<void(const juce::File&)> write,
                      std::function<void(const juce::File&, std::function<void()>)> confirmReplace,
                      std::function<void()> closed);

// The note the LCD shows under a finished export: the stem count of a stems export,
// "Clipped!" when the export clipped, else its first warning; empty after a failure.
juce::String exportNote(const project::ExportResult& result);

// The short notice of a finished export: "Exported " and the first file's name (or the
// export's name); the error after a failure; nothing after a cancel.
juce::String exportNoticeText(const project::ExportResult& result);
} // namespace ovra::ui::mainview
