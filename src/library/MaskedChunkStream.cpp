/*
 * Forwards each call to the wrapped source and patches the caller's buffer after a read, so length
 * and position stay the source's own.
 */
#include "library/MaskedChunkStream.h"

#include <algorithm>

namespace ovra::library
{
MaskedChunkStream::MaskedChunkStream(std::unique_ptr<juce::InputStream> source,
                                     std::vector<int64_t> tagOffsets)
    : mSource(std::move(source))
    , mTagOffsets(std::move(tagOffsets))
{
    // read() searches this list by bisection and stops at the first tag past its range; both need
    // ascending order.
    std::sort(mTagOffsets.begin(), mTagOffsets.end());
}

juce::int64 MaskedChunkStream::getTotalLength()
{
    return mSource->getTotalLength();
}

bool MaskedChunkStream::isExhausted()
{
    return mSource->isExhausted();
}

juce::int64 MaskedChunkStream::getPosition()
{
    return mSource->getPosition();
}

bool MaskedChunkStream::setPosition(juce::int64 newPosition)
{
    return mSource->setPosition(newPosition);
}

int MaskedChunkStream::read(void* destination, int maxBytesToRead)
{
    // Taken before the read, which moves the position on.
    const int64_t start = mSource->getPosition();
    const int got = mSource->read(destination, maxBytesToRead);
    if (got <= 0)
        return got;
    const int64_t end = start + got;
    static constexpr char junk[4] = {'J', 'U', 'N', 'K'};
    auto* bytes = static_cast<char*>(destination);
    // The first tag that may overlap [start, end): one that ends after start.
    auto tag = std::lower_bound(mTagOffsets.begin(), mTagOffsets.end(), start - 3);
    // A tag cut by a read boundary is patched in part: with a tag at 8, four bytes read from 10
    // get N and K in their first two places.
    for (; tag != mTagOffsets.end() && *tag < end; ++tag)
        for (int i = 0; i < 4; ++i)
            if (const int64_t at = *tag + i; at >= start && at < end)
                bytes[at - start] = junk[i];
    return got;
}
} // namespace ovra::library
