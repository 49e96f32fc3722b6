/*
 * Lists the files of the sample store, tracks which are ticked and deletes those after a question.
 * refresh rebuilds the rows from disk and carries ticks over by path, while toggle and selectOld
 * change them and the totals are counted from the rows on demand. deleteSelected passes the
 * question to a callback, whose approval runs deleteTicked. That checks each ticked row again,
 * deletes and refreshes. A row's index is good only until the next refresh, which sorts anew.
 */
#include "ui/settings/StorageListModel.h"

#include "project/SampleStore.h"

#include <algorithm>

namespace ovra::ui
{
// With no function set, no sample counts as in use.
std::set<juce::String> StorageListModel::fetchReferenced() const
{
    return referencedHashes ? referencedHashes() : std::set<juce::String>();
}

void StorageListModel::refresh(int64_t nowMs)
{
    // Ticks are saved by full path before the rows are cleared, because positions change with each
    // listing.
    std::set<juce::String> ticked;
    for (const auto& row : rows)
        if (row.selected)
            ticked.insert(row.file.getFullPathName());
    const auto referenced = fetchReferenced();

    rows.clear();
    const auto folder = storeFolder == juce::File() ? juce::String() : storeFolder.getFullPathName();
    for (const auto& entry : project::SampleStore::listEntries(folder))
    {
        Row row;
        row.hash = entry.hash;
        row.file = entry.file;
        row.sizeBytes = entry.bytes;
        row.createdMs = entry.createdMs;
        row.lastSeenMs = entry.seenMs;
        row.isStagingFile = entry.isTemp;
        if (!row.isStagingFile && referenced.count(row.hash) > 0)
        {
            row.inUse = true;
            row.deletable = false;
        }
        else
        {
            // An unreferenced sample can go at once, but a staging file must have been left alone
            // for busyMs. If that were 1000, then at time 5000 a file last seen at 4000 could go
            // and one seen at 4001 could not.
            row.deletable = !row.isStagingFile || row.lastSeenMs <= nowMs - busyMs;
            row.selected = row.deletable && ticked.count(row.file.getFullPathName()) > 0;
        }
        rows.push_back(row);
    }
    // Samples come before staging files, the longest unseen first, and the file name settles ties.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b)
                     {
                         if (a.isStagingFile != b.isStagingFile)
                             return !a.isStagingFile;
                         if (a.lastSeenMs != b.lastSeenMs)
                             return a.lastSeenMs < b.lastSeenMs;
                         return a.file.getFileName().compare(b.file.getFileName()) < 0;
                     });
}

bool StorageListModel::toggle(int index)
{
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return false;
    auto& row = rows[static_cast<size_t>(index)];
    // Only ticking needs a deletable row; a tick can always be taken away.
    if (!row.selected && !row.deletable)
        return false;
    row.selected = !row.selected;
    return true;
}

// Only adds ticks, so those the user set by hand stay.
void StorageListModel::selectOld(int64_t nowMs)
{
    for (auto& row : rows)
        if (row.deletable && !row.selected && row.lastSeenMs < nowMs - oldMs)
            row.selected = true;
}

int StorageListModel::selectedCount() const
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.selected; }));
}

int64_t StorageListModel::selectedBytes() const
{
    int64_t total = 0;
    for (const auto& row : rows)
        if (row.selected)
            total += row.sizeBytes;
    return total;
}

int64_t StorageListModel::totalBytes() const
{
    int64_t total = 0;
    for (const auto& row : rows)
        total += row.sizeBytes;
    return total;
}

juce::String StorageListModel::deleteQuestion() const
{
    const int k = selectedCount();
    return "Delete " + juce::String(k) + (k == 1 ? " sample (" : " samples (") + formatByteSize(selectedBytes()) +
           ")? Sessions in other hosts that still use them will open with those pads silent. This cannot be undone.";
}

void StorageListModel::deleteSelected(const Confirm& confirm)
{
    if (selectedCount() == 0 || !confirm)
        return;
    // The time is read when the user agrees, not when the question is put. The callback holds this
    // model, which must still exist then.
    confirm(deleteQuestion(), [this] { deleteTicked(juce::Time::currentTimeMillis()); });
}

void StorageListModel::deleteTicked(int64_t nowMs)
{
    lastDeletionOk = true;
    lastDeletionMessage.clear();
    // Fetched again, since a sample may have come into use while the question was open. Such a
    // sample is passed over below.
    const auto referenced = fetchReferenced();
    const auto folder = storeFolder == juce::File() ? juce::String() : storeFolder.getFullPathName();
    juce::StringArray hashes;
    for (const auto& row : rows)
    {
        if (!row.selected)
            continue;
        if (row.isStagingFile)
        {
            // The time is read from disk again, as the file may have been written to since the
            // last refresh.
            const auto modified = row.file.existsAsFile() ? row.file.getLastModificationTime().toMilliseconds() : 0;
            if (modified > nowMs - busyMs)
                continue;
            const auto result = project::SampleStore::deleteTempFile(folder, row.file);
            if (!result.ok)
            {
                lastDeletionOk = false;
                // A failure doesn't stop the loop, and the message of the latest one is kept.
                lastDeletionMessage = result.error;
            }
        }
        else if (referenced.count(row.hash) == 0)
            hashes.add(row.hash);
    }
    if (!hashes.isEmpty())
    {
        const auto result = project::SampleStore::deleteEntries(folder, hashes);
        if (!result.ok)
        {
            lastDeletionOk = false;
            lastDeletionMessage = result.error;
        }
    }
    refresh(juce::Time::currentTimeMillis());
    // refresh carries over the ticks of files that are still there, so they are cleared after it.
    for (auto& row : rows)
        row.selected = false;
}

// Steps are 1024: 1023 gives "1023 B", 1536 gives "1.5 KB" and 1048576 gives "1.0 MB".
juce::String formatByteSize(int64_t bytes)
{
    if (bytes >= 1048576)
        return juce::String(static_cast<double>(bytes) / 1048576.0, 1) + " MB";
    if (bytes < 1024)
        return juce::String(bytes) + " B";
    return juce::String(static_cast<double>(bytes) / 1024.0, 1) + " KB";
}

// Gives the largest unit that fits, cut to a whole number: 90 minutes is "1h". Under a minute, or
// a time in the future, is "now".
juce::String formatStorageAge(int64_t thenMs, int64_t nowMs)
{
    const double s = static_cast<double>(nowMs - thenMs) * 0.001;
    if (s / 86400.0 >= 1.0)
        return juce::String(static_cast<int64_t>(s / 86400.0)) + "d";
    if (s / 3600.0 >= 1.0)
        return juce::String(static_cast<int64_t>(s / 3600.0)) + "h";
    if (s / 60.0 >= 1.0)
        return juce::String(static_cast<int64_t>(s / 60.0)) + "m";
    return "now";
}
} // namespace ovra::ui
