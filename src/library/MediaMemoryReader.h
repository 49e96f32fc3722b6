#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra::library::ffmpeg
{
// Serves a whole media file held in memory to FFmpeg's custom I/O. Every read and seek is
// checked against the size of the block, so a demuxer can never reach outside it.
class MediaMemoryReader
{
public:
    // Takes over the caller's block, which is left empty.
    explicit MediaMemoryReader(juce::MemoryBlock&& bytes);

    // Copies up to capacity bytes from the current position; AVERROR_EOF at the end.
    int read(uint8_t* destination, int capacity);

    // SEEK_SET, SEEK_CUR, SEEK_END (the force bit ignored) or AVSEEK_SIZE. Answers the new
    // position, the size for AVSEEK_SIZE, or -1 (position unchanged) for a target outside
    // 0..size or an unknown whence.
    int64_t seek(int64_t offset, int whence);

    int64_t size() const { return static_cast<int64_t>(mBytes.getSize()); }
    int64_t position() const { return mPosition; }

    // The callbacks given to avio_alloc_context; opaque is the reader.
    static int readCallback(void* opaque, uint8_t* destination, int capacity);
    static int64_t seekCallback(void* opaque, int64_t offset, int whence);

private:
    juce::MemoryBlock mBytes;
    int64_t mPosition = 0;
};
} // namespace ovra::library::ffmpeg
