/*
 * Reads archive entries whole while bounding memory by the data that really arrives. readZipEntry
 * takes a declared size over the limit as an early refusal, then counts each chunk against that
 * limit and, if the caller passes one, a ZipReadBudget shared by several reads. Both look-ups go
 * through zipEntryName, so findZipEntry and ZipEntryIndex agree on which names can match. Failure
 * is reported in the LoadResult, or as -1 from a look-up.
 */
#include "project/ZipEntryRead.h"

#include "platform/Utf8Text.h"
#include "project/ProjectContainer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace ovra::project
{
namespace
{
constexpr int64_t maxDeflateExpansion = 1032;
constexpr int64_t budgetSlack = 1 << 20;
constexpr int chunkBytes = 65536;
} // namespace

ZipReadBudget::ZipReadBudget(int64_t archiveBytes)
{
    const int64_t bytes = std::max<int64_t>(archiveBytes, 0);
    // The division tests for the cap before multiplying, so a huge archive size cannot overflow
    // the product. A 1000-byte archive gets 1000 * 1032 + 1048576 = 2080576 bytes.
    const int64_t proportional = bytes > (container::byteLimit / maxDeflateExpansion)
                                     ? container::byteLimit
                                     : bytes * maxDeflateExpansion + budgetSlack;
    // Still needed below the threshold, where the added slack can carry the sum past the limit.
    mRemaining = std::min(proportional, container::byteLimit);
}

bool ZipReadBudget::take(int64_t bytes)
{
    if (bytes > mRemaining)
    {
        // A refused take empties the budget, so later reads sharing it fail too, even for a
        // smaller chunk.
        mRemaining = 0;
        return false;
    }
    mRemaining -= bytes;
    return true;
}

void readZipEntry(LoadResult& result, juce::ZipFile& zip, int index, juce::MemoryBlock& out,
                  ZipReadBudget* budget, int64_t limit)
{
    // A negative limit selects the default; a caller can lower the ceiling but not raise it.
    const int64_t maxBytes = limit < 0 ? container::maxEntryBytes : std::min(limit, container::maxEntryBytes);
    out.reset();
    const auto* entry = zip.getEntry(index);
    if (entry == nullptr)
    {
        result = LoadResult::failure("could not open zip entry");
        return;
    }
    const int64_t declared = entry->uncompressedSize;
    if (declared > maxBytes)
    {
        result = LoadResult::failure("zip entry too large");
        return;
    }

    std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(index));
    if (stream == nullptr)
    {
        result = LoadResult::failure("could not open zip entry");
        return;
    }

    char chunk[chunkBytes];
    int64_t used = 0;
    for (;;)
    {
        const int got = stream->read(chunk, chunkBytes);
        if (got <= 0)
            break;
        // Both checks come before the chunk is copied, and a failure clears the bytes gathered so
        // far, so no partial entry is left in out.
        const int64_t needed = used + got;
        if (needed > maxBytes)
        {
            out.reset();
            result = LoadResult::failure("zip entry too large");
            return;
        }
        if (budget != nullptr && !budget->take(got))
        {
            out.reset();
            result = LoadResult::failure("zip data exceeds the container limit");
            return;
        }
        if (needed > static_cast<int64_t>(out.getSize()))
        {
            // Doubling keeps the number of reallocations low. With 100000 bytes declared and full
            // reads, the buffer is 65536 bytes after the first chunk; the second asks for 131072
            // and is cut to 100000.
            int64_t capacity = std::max({needed, 2 * static_cast<int64_t>(out.getSize()),
                                         static_cast<int64_t>(chunkBytes)});
            if (needed <= declared)
                capacity = std::min(capacity, declared);
            out.setSize(static_cast<size_t>(capacity));
        }
        std::memcpy(static_cast<char*>(out.getData()) + used, chunk, static_cast<size_t>(got));
        used = needed;
    }
    // Trims the spare capacity, so the block's size is the number of bytes read.
    out.setSize(static_cast<size_t>(used));
    result = LoadResult::success();
}
juce::String zipEntryName(const juce::ZipFile& zip, int index)
{
    const auto* entry = zip.getEntry(index);
    if (entry == nullptr)
        return {};
    return platform::checkedText(entry->filename).value_or(juce::String());
}

int findZipEntry(const juce::ZipFile& zip, const juce::String& name)
{
    // An unreadable name comes back from zipEntryName as empty text, so an empty search would
    // otherwise match such an entry.
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (zipEntryName(zip, i) == name)
            return i;
    return -1;
}

ZipEntryIndex::ZipEntryIndex(const juce::ZipFile& zip)
{
    const int count = zip.getNumEntries();
    mIndexOfName.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        // Checked first: text operations on a name that is not UTF-8 read past its end.
        const auto name = zipEntryName(zip, i);
        if (name.isEmpty())
            continue;
        // The first entry of a name wins, as in findZipEntry.
        mIndexOfName.emplace(std::string(name.toRawUTF8(), static_cast<size_t>(name.getNumBytesAsUTF8())), i);
    }
}

int ZipEntryIndex::find(const juce::String& name) const
{
    if (name.isEmpty())
        return -1;
    // The key is built from the UTF-8 bytes exactly as in the constructor; the two must stay alike
    // or names would be missed.
    const auto found = mIndexOfName.find(std::string(name.toRawUTF8(), static_cast<size_t>(name.getNumBytesAsUTF8())));
    return found == mIndexOfName.end() ? -1 : found->second;
}
} // namespace ovra::project
