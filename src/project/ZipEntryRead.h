#pragma once

#include "engine/LoadResult.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace ovra::project
{
// How many bytes one container may yield in total when read. A ZIP entry's declared size
// is not trusted: the limit follows the archive's real size (deflate cannot expand data
// by more than 1032 to 1) and never passes the container's 4 GiB limit.
class ZipReadBudget
{
public:
    explicit ZipReadBudget(int64_t archiveBytes);

    int64_t remaining() const { return mRemaining; }
    bool take(int64_t bytes);

private:
    int64_t mRemaining = 0;
};

// Reads one entry whole. The buffer grows as data actually arrives (never beyond the
// declared size while the data stays within it), 64 KiB at a time. Fails with
// "zip entry too large" when the declared size or the data passes `limit` (1 GiB unless
// given),
// "could not open zip entry", or "zip data exceeds the container limit" when the
// budget runs out. A stream that ends early is not an error here.
void readZipEntry(LoadResult& result, juce::ZipFile& zip, int index, juce::MemoryBlock& out,
                  ZipReadBudget* budget = nullptr, int64_t limit = -1);

// The name of an archive entry, or empty text when its bytes are not UTF-8 text (the
// framework keeps such names as they are, and text operations on them read past their end;
// even a comparison takes a stray byte for the end of the name).
juce::String zipEntryName(const juce::ZipFile& zip, int index);

// The index of the first entry whose whole name is `name` (letter case counts), or -1. An
// entry whose name is not valid UTF-8 matches nothing.
int findZipEntry(const juce::ZipFile& zip, const juce::String& name);

// Every entry name of an archive and the index of its first entry, read once: finding each of
// many names by findZipEntry walks all entries and checks each name again, which for a
// container of many entries and many look-ups (the blobs of a history) takes time growing with
// their product. Names that are not UTF-8 text are left out, as findZipEntry matches none.
// The archive must outlive no index: build one per read.
class ZipEntryIndex
{
public:
    explicit ZipEntryIndex(const juce::ZipFile& zip);

    // The same as findZipEntry(zip, name).
    int find(const juce::String& name) const;

private:
    std::unordered_map<std::string, int> mIndexOfName;
};
} // namespace ovra::project
