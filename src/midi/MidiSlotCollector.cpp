/*
 * Buffers time-stamped MIDI input in a ring and, once per block, turns each stamp into a sample
 * position. The adding side touches just the ring, while the taking side also keeps mLastBlockMs,
 * which links one call to the next: the block start noted by one call is the origin for the stamps
 * read by the following one.
 */
#include "midi/MidiSlotCollector.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
void MidiSlotCollector::reset(double sampleRate) noexcept
{
    if (sampleRate > 0.0)
        mSampleRate.store(sampleRate, std::memory_order_relaxed);
    mRing.skipAll();
    mLastBlockMs = juce::Time::getMillisecondCounterHiRes();
}

void MidiSlotCollector::addMessage(const uint8_t* data, int size, double timeSeconds) noexcept
{
    if (data == nullptr || size <= 0)
        return;
    Record record;
    record.time = timeSeconds;
    // A plain cast would wrap, so that a 256-byte message would record size 0.
    record.size = static_cast<uint8_t>(std::min(size, 255));
    for (int i = 0; i < std::min(size, 3); ++i)
        record.bytes[i] = data[i];
    mRing.push(record);
}

int MidiSlotCollector::removeNextBlockOfMessages(SlotEvent* out, int maxEvents, int numSamples) noexcept
{
    return removeNextBlockOfMessages(out, maxEvents, numSamples, juce::Time::getMillisecondCounterHiRes());
}

int MidiSlotCollector::removeNextBlockOfMessages(SlotEvent* out, int maxEvents, int numSamples,
                                                 double blockStartMs) noexcept
{
    const double now = blockStartMs;
    const double previous = mLastBlockMs;
    // Moved on before the early returns, so that a block that yields nothing still ends its span.
    mLastBlockMs = now;
    if (numSamples <= 0 || out == nullptr)
    {
        mRing.skipAll();
        return 0;
    }
    // Nothing came: nothing to place.
    if (mRing.waiting() == 0)
        return 0;
    const double rate = mSampleRate.load(std::memory_order_relaxed);
    const double elapsedMs = now - previous;

    // The span since the previous block, in samples, and how it maps into this block.
    auto span = static_cast<int64_t>(std::llround(elapsedMs * 0.001 * rate));
    span = std::max<int64_t>(1, span);
    int64_t start = 0;
    int64_t scale = 0; // 0: shift towards the block's end
    if (span > numSamples)
    {
        const int64_t longest = static_cast<int64_t>(numSamples) << 5;
        if (span > longest)
        {
            start = span - longest;
            span = longest;
        }
        // Fixed point with 10 fraction bits. As the span is at most 32 blocks, the factor stays
        // within 32..1023 and can't be taken for the 0 that selects shifting. Block 256, span 512:
        // scale 512, so sample 300 lands at 150.
        scale = (static_cast<int64_t>(numSamples) << 10) / span;
    }
    // Block 256, span 200: shift 56, so sample 10 lands at 66.
    const int64_t shift = numSamples - span;

    int count = 0;
    mRing.drain(
        [&](const Record& record)
        {
            if (count >= maxEvents)
            {
                mDroppedInBlock.fetch_add(1, std::memory_order_relaxed);
                return;
            }
            const double offset = (record.time - 0.001 * previous) * rate;
            // Bounded before the cast, which is undefined for a double outside the range of
            // int64_t.
            const auto sample = static_cast<int64_t>(std::clamp(offset, -1.0e15, 1.0e15));
            const int64_t placed = scale != 0 ? ((sample - start) * scale) >> 10 : sample + shift;
            SlotEvent& event = out[count++];
            event.position = static_cast<int32_t>(std::clamp<int64_t>(placed, 0, numSamples - 1));
            event.size = record.size;
            std::copy(std::begin(record.bytes), std::end(record.bytes), std::begin(event.bytes));
        });
    return count;
}
} // namespace ovra
