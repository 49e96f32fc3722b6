#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// The staging names of the files the project code replaces. The writing itself is the
// platform's (platform/AtomicFileWrite.h); the names are the project's own, so that a sweep of
// the project folders knows a leftover staging file (FileNames.h).

// A fresh staging sibling of `target` in the target's folder, named by this process
// (stagingFileName in FileNames.h), not existing at the time of the call.
juce::File stagingSiblingFor(const juce::File& target);

// True while the process of that id runs (this one included).
bool isProcessRunning(int processId);

// Held by a writer over its staging file for as long as it writes and renames it: a lock on the file that the system lets go when the writer's process ends, how
// ever it ends. A staging file nobody holds is one a killed or crashed save left, at once, not
// only once it is old. `held()` is false when the file could not be locked, or was swept away
// between its creation and the lock (the writer then takes another name).
class StagingClaim
{
public:
    explicit StagingClaim(const juce::File& staging);
    ~StagingClaim();
    StagingClaim(const StagingClaim&) = delete;
    StagingClaim& operator=(const StagingClaim&) = delete;

    bool held() const { return mDescriptor >= 0; }

private:
    int mDescriptor = -1;
};

// Deletes `staging` when its name is a staging name, no writer holds a claim on it, and the
// process that named it is gone or its last change is at or before `limitMs` (ms since 1970):
// an unclaimed file of a running writer is one it has just made or writes without a claim.
// False when it stays or is gone already.
bool deleteAbandonedStaging(const juce::File& staging, juce::int64 limitMs);

// Writes `bytes` to a staging sibling and replaces `target` with it
// (platform::writeFileAtomicallyVia).
bool replaceFileContent(const juce::File& target, const void* bytes, size_t size);
} // namespace ovra::project
