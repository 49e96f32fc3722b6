#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ovra::project
{
// Who holds a project open, as its lock file says.
struct ProjectLockHolder
{
    int pid = 0;
    juce::String host;
    int64_t processStartedMs = 0; // when the holding process started, ms since 1970 (0: unknown)
    int64_t openedMs = 0;         // when it took the lock
    juce::String instance;        // the holding document (several may live in one process)

    // "process 1234 on studio, open since 14:02".
    juce::String describe() const;
};

// The mark that one running document holds a project file open: a hidden sibling of the file
// (".Beat.ovra.lock" beside "Beat.ovra") that holds the process id, the host, the process's
// start time and the time it was opened, locked by the holder for as long as it holds it. The
// system lets the lock go when the holding process ends, how ever it ends, so the file a
// crashed or killed program left behind is taken over at once; where the system's lock is not
// to be had, a holder on this host whose process is gone (or whose process id now belongs to a
// later process) counts as gone too. A lock held on another host cannot be checked and counts
// as held.
//
// One object per document; message thread.
class ProjectLock
{
public:
    ProjectLock();
    ~ProjectLock(); // releases
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // ".<name>.lock" beside the project; for a name so long that this would pass
    // maxLockNameBytes, its start and a hash of the whole name (".<start>~<16 hex digits>.lock").
    static juce::File lockFileFor(const juce::File& project);
    // What a mark's bytes say (a mark is another process's bytes: only its lines that are text
    // are read; what is missing stays as in a default holder).
    static ProjectLockHolder holderOfMark(const void* bytes, size_t size);
    // The longest name a mark takes: a file name may take 255 bytes, and the mark is first
    // written under its own name followed by "-" and up to 16 hex digits.
    static constexpr size_t maxLockNameBytes = 255 - 17;

    // The live holder of `project`'s lock other than this object; none when the project is
    // free, its lock is stale, or this object holds it.
    std::optional<ProjectLockHolder> otherHolder(const juce::File& project) const;

    // Takes `project`'s lock, letting go of the one held before. A live holder keeps it unless
    // `takeOver`; then the holder's mark is replaced, and its next save finds the project
    // taken. Answers the live holder that kept the lock (nothing once it is ours). A lock that
    // cannot be written (a read-only folder) is not held, and answers nothing: saves then rely
    // on the file's fingerprint alone.
    std::optional<ProjectLockHolder> acquire(const juce::File& project, bool takeOver);

    // Lets go of the lock (deletes its file when it is still this object's).
    void release();

    // This object holds the lock of `project`, and its file is still the one it wrote.
    bool holds(const juce::File& project) const;

    const juce::String& instance() const { return mInstance; }

private:
    std::optional<ProjectLockHolder> liveHolderAt(const juce::File& lockFile) const;

    juce::String mInstance;
    juce::File mProject;
    juce::File mLockFile;
    int mDescriptor = -1;
};
} // namespace ovra::project
