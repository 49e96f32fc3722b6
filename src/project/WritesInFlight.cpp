/*
 * Keeps a small note on disk for as long as a file is being written, so that a write cut off by
 * the end of its process can be told of later. The note's name carries the writer's process id,
 * and its text the kind of write and the target. WriteInFlight makes and removes the note;
 * takeUnfinishedWrites collects those whose writer no longer runs.
 */
#include "project/WritesInFlight.h"

#include "platform/FolderListing.h"
#include "platform/SettingsFolder.h"
#include "platform/StoredPath.h"
#include "project/AtomicReplace.h"

#include <unistd.h>

namespace ovra::project
{
namespace
{
constexpr const char* noteSuffix = ".writing";
constexpr juce::int64 noteSizeLimit = 64 * 1024;

const char* wordOf(WriteKind kind)
{
    switch (kind)
    {
    case WriteKind::project: return "project";
    case WriteKind::audioExport: return "export";
    }
    return "project";
}

// "<process id>-<anything>.writing": the writer's id, 0 for any other name.
int writerOfNote(const juce::String& name)
{
    if (!name.endsWith(noteSuffix))
        return 0;
    const auto digits = name.upToFirstOccurrenceOf("-", false, false);
    // Nine digits at most keep the value within an int. "4711-ab.writing" gives 4711, while a name
    // with no digits before the dash gives 0.
    if (digits.isEmpty() || digits.length() > 9 || !digits.containsOnly("0123456789"))
        return 0;
    return digits.getIntValue();
}
} // namespace

juce::File writesInFlightFolder() { return platform::settingsFolder().getChildFile("writing"); }

juce::File noteWriteInFlight(const juce::File& folder, const juce::File& target, WriteKind kind, int processId)
{
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return {};
    // The random part lets one process have several notes at once.
    const auto note = folder.getChildFile(juce::String(processId) + "-" +
                                          juce::Uuid().toString().removeCharacters("-") + noteSuffix);
    const auto text = juce::String(wordOf(kind)) + "\n" + platform::storedPathText(target) + "\n";
    // An empty File means no note was made, which the destructor of WriteInFlight checks for.
    if (!note.replaceWithText(text, false, false, "\n"))
        return {};
    return note;
}

std::optional<UnfinishedWrite> parseWriteNote(const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines(text);
    lines.removeEmptyStrings(false);
    // Exactly two non-empty lines are accepted, the kind and then the path, matching what
    // noteWriteInFlight writes.
    if (lines.size() != 2)
        return std::nullopt;
    UnfinishedWrite write;
    if (lines[0] == wordOf(WriteKind::project))
        write.kind = WriteKind::project;
    else if (lines[0] == wordOf(WriteKind::audioExport))
        write.kind = WriteKind::audioExport;
    else
        return std::nullopt;
    const auto usable = platform::fileOfStoredPath(lines[1]);
    if (!usable.usable())
        return std::nullopt;
    write.target = usable.file;
    return write;
}

std::vector<UnfinishedWrite> takeUnfinishedWrites(const juce::File& folder)
{
    std::vector<UnfinishedWrite> result;
    if (!folder.isDirectory())
        return result;
    for (const auto& entry : platform::listFolder(folder, platform::ListedKinds::files, juce::String("*") + noteSuffix).entries)
    {
        const auto& note = entry.file;
        const int writer = writerOfNote(entry.name);
        // Notes of running processes, this one included, stay for a later call, as do links and
        // names that carry no process id.
        if (writer <= 0 || isProcessRunning(writer) || entry.isLink)
            continue;
        std::optional<UnfinishedWrite> write;
        if (note.getSize() <= noteSizeLimit)
            write = parseWriteNote(note.loadFileAsString());
        // An oversized or unreadable note is deleted as well, without a result, so it is not met
        // again on the next call.
        note.deleteFile();
        if (write)
            result.push_back(*write);
    }
    return result;
}

WriteInFlight::WriteInFlight(const juce::File& target, WriteKind kind)
    : mNote(noteWriteInFlight(writesInFlightFolder(), target, kind, static_cast<int>(::getpid())))
{
}

// Runs when the scope is left normally or by an exception; a process that dies first leaves its
// note behind.
WriteInFlight::~WriteInFlight()
{
    if (mNote != juce::File())
        mNote.deleteFile();
}
} // namespace ovra::project
