#include "project/ProjectContainer.h"

#include <gtest/gtest.h>

namespace ovra::project
{
TEST(ProjectContainer, LimitsCheckEntriesBeforeBytes)
{
    EXPECT_TRUE(checkContainerLimits(10, 65535).ok);
    auto tooMany = checkContainerLimits(5000000000LL, 65536);
    EXPECT_FALSE(tooMany.ok);
    EXPECT_EQ(tooMany.error, "Project has too many entries for the container (65536 > 65535)");

    EXPECT_TRUE(checkContainerLimits(4294967295LL, 1).ok);
    auto tooLarge = checkContainerLimits(4294967296LL, 1);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_EQ(tooLarge.error,
              "Project audio is too large for the container (4294967296 bytes >= 4 GiB)");
}

// An archive whose entries sum to just under 4 GiB does not fit: the headers, the central
// directory and deflate's worst case come on top, and the format has no 64-bit fields.
TEST(ProjectContainer, SizeCounterCountsZipOverhead)
{
    ContainerSizeCounter counter;
    counter.addEntry("project.json", 1000, container::jsonLevel);
    counter.addEntry("bank-A/pad-1.wav", 4294967296LL - 1000 - 1, container::audioLevel);
    EXPECT_EQ(counter.uncompressedBytes(), 4294967295LL);
    EXPECT_TRUE(checkContainerLimits(counter.uncompressedBytes(), counter.entryCount()).ok);

    const auto result = counter.check();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith("Project audio is too large for the container ("));
    EXPECT_GT(counter.archiveBytesBound(), counter.uncompressedBytes());

    // Exact overhead of stored entries: 30 + 46 bytes of headers plus the name twice, and
    // the 22-byte end record.
    ContainerSizeCounter stored;
    stored.addEntry("ab", 100, 0);
    EXPECT_EQ(stored.archiveBytesBound(), 100 + 30 + 46 + 4 + 22);
}

TEST(ProjectContainer, EntryNames)
{
    EXPECT_EQ(container::historyBlobEntry("00112233445566778899aabbccddeeff"),
              "history/blobs/00112233445566778899aabbccddeeff.wav");
}
} // namespace ovra::project
