#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// The staging names of the files the project code replaces. The writing itself is the
// platform's (platform/AtomicFileWrite.h); the names are the project's own, so that a sweep of
// the project folders knows a leftover staging file (FileNames.h).

// A fresh staging sibling of `target`: "<name>_temp<1-8 hex digits><extension>" in the
// target's folder, not existing at the time of the call.
juce::File stagingSiblingFor(const juce::File& target);

// Held by a writer over the staging file of a project container for as long as it writes and
// renames it: a lock on the file that the system lets go when the writer's process ends, how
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

// Deletes `staging` when no writer holds a claim on it; false when one does or it is gone.
bool deleteUnclaimedStaging(const juce::File& staging);

// Writes `bytes` to a staging sibling and replaces `target` with it
// (platform::writeFileAtomicallyVia).
bool replaceFileContent(const juce::File& target, const void* bytes, size_t size);
} // namespace ovra::project
