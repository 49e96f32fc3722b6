#pragma once

#include "engine/LoadResult.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra::project
{
// The layout of a project container: a plain ZIP archive (no 64-bit extensions) whose
// entries carry the manifest, the pad sounds, the attachments of imported projects and
// the checkpoint history.
namespace container
{
inline const char* const manifestEntry = "project.json";
inline const char* const legacyConfigEntry = "legacy/config.json";
inline const char* const sp12OriginalEntry = "sp12/original.sp12";
inline const char* const hfeOriginalEntry = "sp12/original.hfe";
inline const char* const historyIndexEntry = "history/index.json";
inline const char* const legacyProjectMarker = "config.json";

inline constexpr int jsonLevel = 6;  // manifest, history index and attachments: deflated
inline constexpr int audioLevel = 0; // WAV audio: stored

inline constexpr int64_t sp12OriginalBytes = 824546;
inline constexpr int64_t hfeOriginalBytes = 2540544;

inline constexpr int maxEntries = 65535;
inline constexpr int64_t byteLimit = 4294967296LL;      // 4 GiB: 32-bit sizes and offsets
inline constexpr int64_t maxEntryBytes = 1073741824LL;  // 1 GiB per entry when reading
inline constexpr int64_t historyBudgetBytes = 67108864; // 64 MiB of history per container

juce::String historyBlobEntry(const juce::String& hash);

// The modification time of every entry: 2000-01-01 00:00:00. The ZIP writer stores the
// time's local calendar fields, so this is the instant whose local fields read exactly
// that; the bytes written are the same in every time zone.
juce::Time entryTime();
} // namespace container

// Refuses 65536 entries or more (checked first) and totals of 4 GiB or more.
LoadResult checkContainerLimits(int64_t totalBytes, int entryCount);

// Counts what an archive will take on disk, so that the limit check covers the ZIP's own
// headers, its central directory and deflate's worst case for incompressible data, not
// only the entries' uncompressed sizes.
class ContainerSizeCounter
{
public:
    void addEntry(const juce::String& name, int64_t uncompressedBytes, int compressionLevel);

    int entryCount() const { return mEntries; }
    int64_t uncompressedBytes() const { return mUncompressed; }
    // An upper bound of the archive's size in bytes: local headers, stored or worst-case
    // deflated data, central directory and end record.
    int64_t archiveBytesBound() const;

    LoadResult check() const { return checkContainerLimits(archiveBytesBound(), mEntries); }

private:
    int mEntries = 0;
    int64_t mUncompressed = 0;
    int64_t mArchive = 0;
};
} // namespace ovra::project
