/*
 * Answers small reads at any offset from one held block and goes to the stream only when a request
 * is not wholly inside it. After the first failed or short block read the stream is left alone,
 * but bytes already held are still served.
 */
#include "library/StreamByteWindow.h"

#include <algorithm>
#include <cstring>

namespace ovra::library
{
StreamByteWindow::StreamByteWindow(juce::InputStream& stream, int64_t totalBytes)
    : mStream(stream)
    , mTotalBytes(std::max<int64_t>(0, totalBytes))
    , mBlock(static_cast<size_t>(kMaxReadBytes))
{
}

int StreamByteWindow::read(int64_t offset, void* destination, int count)
{
    jassert(count >= 0 && count <= kMaxReadBytes);
    if (offset < 0 || offset >= mTotalBytes || count <= 0)
        return 0;
    const int wanted = static_cast<int>(std::min<int64_t>(count, mTotalBytes - offset));
    const bool held = offset >= mBlockStart && offset + wanted <= mBlockStart + mBlockBytes;
    if (!held && !mFailed)
    {
        // The block restarts at the request itself and is emptied first, so a failed seek leaves
        // no old bytes to serve.
        mBlockStart = offset;
        mBlockBytes = 0;
        const int blockBytes = static_cast<int>(std::min<int64_t>(kMaxReadBytes, mTotalBytes - offset));
        if (!mStream.setPosition(offset))
        {
            mFailed = true;
        }
        else
        {
            mBlockBytes = std::max(0, mStream.read(mBlock.data(), blockBytes));
            // blockBytes was already cut at the stream's end, so a shorter read means failure.
            mFailed = mBlockBytes < blockBytes;
        }
    }
    if (offset < mBlockStart || offset >= mBlockStart + mBlockBytes)
        return 0;
    const int copied = static_cast<int>(std::min<int64_t>(wanted, mBlockStart + mBlockBytes - offset));
    std::memcpy(destination, mBlock.data() + (offset - mBlockStart), static_cast<size_t>(copied));
    return copied;
}
} // namespace ovra::library
