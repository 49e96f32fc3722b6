#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace ovra::ui
{
// The files of the shared sample store as the storage page lists them: one row per entry and
// per staging file, each with its size, age and last-seen time, marked in use while the open
// project references it and busy while a staging file may still be written; rows are ticked
// and the ticked unused ones deleted after a confirmation. A program without a shared store
// gives an empty folder and always lists nothing. Message thread only.
class StorageListModel
{
public:
    struct Row
    {
        juce::String hash;
        juce::File file;
        int64_t sizeBytes = 0;
        int64_t createdMs = 0;
        int64_t lastSeenMs = 0;
        bool isStagingFile = false;
        bool inUse = false;
        bool deletable = false;
        bool selected = false;
    };

    using Confirm = std::function<void(const juce::String& message, std::function<void()> onConfirm)>;

    // A staging file written within this time may still be in use.
    static constexpr int64_t busyMs = 600000;
    // Entries not seen for more than this are old.
    static constexpr int64_t oldMs = 2592000000LL;

    juce::File storeFolder;
    std::function<std::set<juce::String>()> referencedHashes;
    std::vector<Row> rows;

    // The outcome of the last deletion (nothing shows it).
    bool lastDeletionOk = true;
    juce::String lastDeletionMessage;

    // Lists the folder again; ticks stay on rows still deletable (matched by file path).
    void refresh(int64_t nowMs);
    // Toggles a row's tick when it is ticked or deletable; false when nothing changed.
    bool toggle(int index);
    // Ticks every deletable row not seen for more than 30 days; never removes a tick.
    void selectOld(int64_t nowMs);
    // Asks with the question and deletes the ticked files once confirmed; nothing without ticks.
    void deleteSelected(const Confirm& confirm);
    // The deletion itself, as a confirmation runs it.
    void deleteTicked(int64_t nowMs);

    int selectedCount() const;
    int64_t selectedBytes() const;
    int64_t totalBytes() const;
    juce::String deleteQuestion() const;

private:
    std::set<juce::String> fetchReferenced() const;
};

// "1023 B", "1.0 KB", "2.0 MB".
juce::String formatByteSize(int64_t bytes);
// "now", "1m", "23h", "1d" for the time between then and now.
juce::String formatStorageAge(int64_t thenMs, int64_t nowMs);
} // namespace ovra::ui
