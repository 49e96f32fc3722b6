/*
 * Keeps a block of bytes and one cursor into it, and answers FFmpeg's read and seek requests from
 * them. The static callbacks turn the opaque pointer back into the reader and forward to read and
 * seek, which share mPosition and keep it within 0..size().
 */
#include "library/MediaMemoryReader.h"

extern "C"
{
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ovra::library::ffmpeg
{
MediaMemoryReader::MediaMemoryReader(juce::MemoryBlock&& bytes)
{
    mBytes.swapWith(bytes);
}

int MediaMemoryReader::read(uint8_t* destination, int capacity)
{
    if (destination == nullptr || capacity < 0)
        return AVERROR(EINVAL);
    if (mPosition >= size())
        return AVERROR_EOF;

    // The minimum is taken in 64 bits and narrowed afterwards, so a block larger than an int can
    // count still works. With 10 bytes left and a capacity of 4096, count is 10.
    const auto count = static_cast<int>(std::min<int64_t>(size() - mPosition, capacity));
    std::memcpy(destination, static_cast<const uint8_t*>(mBytes.getData()) + mPosition,
                static_cast<size_t>(count));
    mPosition += count;
    return count;
}

int64_t MediaMemoryReader::seek(int64_t offset, int whence)
{
    // The force bit can come combined with a whence value, and the tests below compare exact
    // values.
    whence &= ~AVSEEK_FORCE;

    if (whence == AVSEEK_SIZE)
        return size();

    int64_t base = 0;
    switch (whence)
    {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = mPosition;
            break;
        case SEEK_END:
            base = size();
            break;
        default:
            return -1;
    }

    // A hostile offset must not overflow on its way to the range check.
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target))
        return -1;
    // A target equal to size() is accepted; the next read then answers AVERROR_EOF.
    if (target < 0 || target > size())
        return -1;

    mPosition = target;
    return target;
}

int MediaMemoryReader::readCallback(void* opaque, uint8_t* destination, int capacity)
{
    return static_cast<MediaMemoryReader*>(opaque)->read(destination, capacity);
}

int64_t MediaMemoryReader::seekCallback(void* opaque, int64_t offset, int whence)
{
    return static_cast<MediaMemoryReader*>(opaque)->seek(offset, whence);
}
} // namespace ovra::library::ffmpeg
