#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ovra::project
{
// What a write that replaces a file is for.
enum class WriteKind
{
    project,     // a save or Save As of a project
    audioExport, // an export or a capture to a WAV
};

// A note, in the settings folder, that this process writes a file, kept for as long as the write
// runs: a write killed with the program leaves its note, and the next start knows which file it
// did not finish and which folder holds its staging file, a folder the user chose that nothing
// else names (a Save As into a new folder). Nothing is noted when the settings folder takes no
// writing; the write itself goes on.
class WriteInFlight
{
public:
    WriteInFlight(const juce::File& target, WriteKind kind);
    ~WriteInFlight();
    WriteInFlight(const WriteInFlight&) = delete;
    WriteInFlight& operator=(const WriteInFlight&) = delete;

    // The note's file; empty when none could be made.
    const juce::File& note() const { return mNote; }

private:
    juce::File mNote;
};

// The folder the notes are kept in.
juce::File writesInFlightFolder();

// Makes the note of a write of `target` by the process `processId` in `folder` (WriteInFlight
// notes this process's own writes). Empty when it could not be written.
juce::File noteWriteInFlight(const juce::File& folder, const juce::File& target, WriteKind kind, int processId);

struct UnfinishedWrite
{
    juce::File target;
    WriteKind kind = WriteKind::project;
};

// The note's text read back: nothing for a text that is not a note as noteWriteInFlight writes it.
std::optional<UnfinishedWrite> parseWriteNote(const juce::String& text);

// The writes whose process is gone, from the notes in `folder`; each note read is deleted, so
// each unfinished write is reported once. Files of other names and notes of running processes
// stay.
std::vector<UnfinishedWrite> takeUnfinishedWrites(const juce::File& folder);
} // namespace ovra::project
