/*
 * Checks that an in-memory byte reader gives the answers FFmpeg's read and seek callbacks need.
 * Blocks are filled with a known pattern, so the bytes a read returns also prove which position
 * they came from. Seeks run from a table: each row places a fresh reader, makes one seek and
 * checks both the answer and the position left behind, since a refused seek must not move the
 * reader.
 */
#include "library/MediaMemoryReader.h"

#include <gtest/gtest.h>

#include <ostream>

extern "C"
{
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace
{
juce::MemoryBlock countingBytes(size_t size)
{
    juce::MemoryBlock bytes(size);
    for (size_t i = 0; i < size; ++i)
        static_cast<uint8_t*>(bytes.getData())[i] = static_cast<uint8_t>(i);
    return bytes;
}

TEST(MediaMemoryReader, TakesOverTheCallersBlock)
{
    auto bytes = countingBytes(100);
    ovra::library::ffmpeg::MediaMemoryReader reader(std::move(bytes));
    // The moved-from block is read on purpose: it being empty shows that the reader took the
    // contents away from the caller.
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(reader.size(), 100);
}

TEST(MediaMemoryReader, ReadsInOrderThenAnswersEndOfFile)
{
    ovra::library::ffmpeg::MediaMemoryReader reader(countingBytes(100));
    std::vector<uint8_t> destination(64, 0xEE);

    ASSERT_EQ(reader.read(destination.data(), 64), 64);
    EXPECT_EQ(destination[63], 63);
    // 0xEE (238) lies outside the values 0 to 99, so a byte that still holds it was not touched by
    // the second read.
    std::fill(destination.begin(), destination.end(), 0xEE);
    ASSERT_EQ(reader.read(destination.data(), 64), 36); // only what is left
    EXPECT_EQ(destination[0], 64);
    EXPECT_EQ(destination[35], 99);
    EXPECT_EQ(destination[36], 0xEE); // nothing written past the remaining bytes
    EXPECT_EQ(reader.read(destination.data(), 64), AVERROR_EOF);
}

struct SeekCase
{
    const char* name;
    int64_t start;
    int64_t offset;
    int whence;
    int64_t answer;
    int64_t positionAfter;
};

// GoogleTest finds this through the argument's type and shows the case by name instead of dumping
// the struct's raw bytes.
void PrintTo(const SeekCase& c, std::ostream* os)
{
    *os << c.name;
}

class MediaMemoryReaderSeek : public ::testing::TestWithParam<SeekCase>
{
};

TEST_P(MediaMemoryReaderSeek, StaysInsideTheBlock)
{
    const auto& c = GetParam();
    ovra::library::ffmpeg::MediaMemoryReader reader(countingBytes(100));
    ASSERT_EQ(reader.seek(c.start, SEEK_SET), c.start);

    EXPECT_EQ(reader.seek(c.offset, c.whence), c.answer);
    EXPECT_EQ(reader.position(), c.positionAfter);
}

// From 50, adding kHuge leaves the int64_t range; from the end, 100 plus kTiny lies far before the
// start. Both must answer -1 and stay at 50.
constexpr auto kHuge = std::numeric_limits<int64_t>::max();
constexpr auto kTiny = std::numeric_limits<int64_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaMemoryReaderSeek,
    ::testing::Values(SeekCase{"ToTheSize", 0, 100, SEEK_SET, 100, 100},             // to the size: allowed
                      SeekCase{"PastTheSize", 0, 101, SEEK_SET, -1, 0},                // past the size
                      SeekCase{"BeforeTheStart", 10, -1, SEEK_SET, -1, 10},               // before the start
                      SeekCase{"ForwardFromHere", 10, 5, SEEK_CUR, 15, 15},
                      SeekCase{"BackBeforeTheStart", 10, -11, SEEK_CUR, -1, 10},
                      SeekCase{"BackFromTheEnd", 0, -10, SEEK_END, 90, 90},
                      SeekCase{"PastTheEnd", 0, 1, SEEK_END, -1, 0},
                      SeekCase{"SizeQuery", 40, 0, AVSEEK_SIZE, 100, 40},            // size without moving
                      SeekCase{"ForceBitIgnored", 0, 20, SEEK_SET | AVSEEK_FORCE, 20, 20}, // force bit ignored
                      SeekCase{"UnknownWhence", 0, 20, 7, -1, 0},                        // unknown whence
                      SeekCase{"OverflowFromHere", 50, kHuge, SEEK_CUR, -1, 50},            // would overflow
                      SeekCase{"OverflowFromTheEnd", 50, kTiny, SEEK_END, -1, 50}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
