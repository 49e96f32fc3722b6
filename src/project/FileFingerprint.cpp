/*
 * Decides whether a file's bytes differ from a recorded fingerprint, comparing cheap stat numbers
 * first and hashing the content only when those differ. Both ways of taking a fingerprint start
 * from an unknown one and set known only after every step succeeded. No state is shared between
 * calls.
 */
#include "project/FileFingerprint.h"

#include <xxhash.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace ovra::project
{
FileFingerprint FileFingerprint::statOf(const juce::File& file)
{
    FileFingerprint print;
    struct stat info{};
    if (file.getFullPathName().isEmpty() || ::stat(file.getFullPathName().toRawUTF8(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return print;
    print.known = true;
    print.size = static_cast<int64_t>(info.st_size);
    // Whole milliseconds, the rest cut off: 5 s and 250999999 ns give 5250. The full read must
    // compute it the same way, or sameStat would see a difference in an untouched file.
    print.modifiedMs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    print.device = static_cast<uint64_t>(info.st_dev);
    print.inode = static_cast<uint64_t>(info.st_ino);
    return print;
}

FileFingerprint FileFingerprint::of(const juce::File& file)
{
    const int descriptor = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    // The numbers of the file that is read, not of whatever the name may point at later.
    FileFingerprint print;
    struct stat info{};
    XXH3_state_t* state = XXH3_createState();
    // The order matters: a null state or a non-regular file stops the chain, and the loop below is
    // then skipped.
    bool ok = state != nullptr && ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
              XXH3_128bits_reset(state) == XXH_OK;
    std::array<char, 1 << 16> buffer{};
    while (ok)
    {
        const auto got = ::read(descriptor, buffer.data(), buffer.size());
        if (got < 0)
            ok = false;
        else if (got == 0)
            break;
        else
            ok = XXH3_128bits_update(state, buffer.data(), static_cast<size_t>(got)) == XXH_OK;
    }
    ::close(descriptor);
    if (ok)
    {
        XXH128_canonical_t canonical;
        // The canonical form has a fixed byte order, so the hex text is the same on every machine.
        XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state));
        print.known = true;
        print.size = static_cast<int64_t>(info.st_size);
        print.modifiedMs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
        print.device = static_cast<uint64_t>(info.st_dev);
        print.inode = static_cast<uint64_t>(info.st_ino);
        print.hash = juce::String::toHexString(canonical.digest, sizeof(canonical.digest), 0);
    }
    if (state != nullptr)
        XXH3_freeState(state);
    return print;
}

bool FileFingerprint::sameStat(const FileFingerprint& other) const
{
    // The hash is left out because statOf never fills it.
    return known == other.known && size == other.size && modifiedMs == other.modifiedMs && device == other.device &&
           inode == other.inode;
}

bool changedSince(const FileFingerprint& recorded, const juce::File& file)
{
    if (!recorded.known)
        return false;
    const auto now = FileFingerprint::statOf(file);
    if (!now.known || now.sameStat(recorded))
        return false;
    // Touched, copied back or replaced with the same bytes: not a change of the project.
    const auto read = FileFingerprint::of(file);
    // A file that stat finds but that cannot be read counts as changed.
    return !read.known || read.hash != recorded.hash;
}
} // namespace ovra::project
