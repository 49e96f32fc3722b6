#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace ovra::library
{
// Reads of a few bytes anywhere in a stream, served from a block of the stream held in memory:
// a walk over many thousands of small chunks reads the stream a block at a time, not a chunk
// header at a time. The stream is left wherever the last block read ended.
class StreamByteWindow
{
public:
    static constexpr int kMaxReadBytes = 1 << 15;

    // totalBytes is the stream's length (at least 0).
    StreamByteWindow(juce::InputStream& stream, int64_t totalBytes);

    // Copies the bytes at [offset, offset + count) that the stream holds to destination and
    // says how many that was: fewer than count only where the stream ends, or when a read of
    // it failed. count is at most kMaxReadBytes.
    int read(int64_t offset, void* destination, int count);

    // True once the stream could not be positioned, or gave fewer bytes than its length
    // promised.
    bool failed() const noexcept { return mFailed; }

private:
    juce::InputStream& mStream;
    const int64_t mTotalBytes;
    std::vector<uint8_t> mBlock;
    int64_t mBlockStart = 0;
    int mBlockBytes = 0;
    bool mFailed = false;
};
} // namespace ovra::library
