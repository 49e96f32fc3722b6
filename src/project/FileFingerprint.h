#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra::project
{
// What a project file was when the document last read or wrote it: its size, modification
// time, file number and the hash of its bytes. A save compares it with the file as it is now,
// so that a file another program changed meanwhile is not overwritten without a question.
struct FileFingerprint
{
    bool known = false;
    int64_t size = 0;
    int64_t modifiedMs = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    juce::String hash; // XXH3-128 of the bytes, 32 hexadecimal digits

    // Reads `file` (its whole content, for the hash); unknown when it cannot be read. Any
    // thread.
    static FileFingerprint of(const juce::File& file);

    // The file's size, time and number without reading its bytes (hash empty).
    static FileFingerprint statOf(const juce::File& file);

    // Same size, time and file number: nothing wrote the file since.
    bool sameStat(const FileFingerprint& other) const;
};

// Whether `file` was changed since `recorded` was taken: its size, time or file number differ
// and so do its bytes. False when nothing was recorded or the file is gone (a save then only
// writes it anew).
bool changedSince(const FileFingerprint& recorded, const juce::File& file);
} // namespace ovra::project
