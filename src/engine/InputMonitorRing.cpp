/*
 * Passes audio from one pushing side to one mixing side without locks, through a power-of-two ring
 * and two running counters. The producer alone advances the write counter and the consumer alone
 * the read counter; their difference is what waits. Each release store pairs with the other side's
 * acquire load, so neither touches a slot too early. prepare must come first, since at capacity 0
 * both sides return at once.
 */
#include "engine/InputMonitorRing.h"

#include <algorithm>

namespace ovra
{
int InputMonitorRing::capacityForBlockSize(int blockSize)
{
    // Computed in 64 bits so that 8 x blockSize cannot overflow. A block of 3000 wants 24000 and
    // gets 32768.
    const int64_t wanted =
        std::max<int64_t>(minimumCapacity, 8 * static_cast<int64_t>(std::max(blockSize, 0)));
    int64_t capacity = 1;
    while (capacity < wanted)
        capacity <<= 1;
    return static_cast<int>(std::min<int64_t>(capacity, int64_t{1} << 30));
}

void InputMonitorRing::prepare(int blockSize)
{
    const int capacity = capacityForBlockSize(blockSize);
    if (capacity != mCapacity || mRing.getNumChannels() != 2)
        mRing.setSize(2, capacity, false, false, false);
    mRing.clear();
    mCapacity = capacity;
    mWrite.store(0, std::memory_order_relaxed);
    mRead.store(0, std::memory_order_release);
}

int InputMonitorRing::waiting() const noexcept
{
    return static_cast<int>(mWrite.load(std::memory_order_acquire) - mRead.load(std::memory_order_acquire));
}

void InputMonitorRing::pushMonitorBlock(const juce::AudioBuffer<float>& block, int numSamples)
{
    if (mCapacity == 0 || !isEnabled() || block.getNumChannels() <= 0 || numSamples <= 0)
        return;

    const int count = std::min(numSamples, block.getNumSamples());
    const uint32_t write = mWrite.load(std::memory_order_relaxed);
    const uint32_t read = mRead.load(std::memory_order_acquire);
    // The unsigned difference stays right after the 32-bit counters wrap: write 5 and read
    // 4294967290 give 11 waiting.
    const int64_t freeSpace = static_cast<int64_t>(mCapacity) - static_cast<int64_t>(write - read);
    if (count > freeSpace)
        return;

    // Masking works because the capacity is a power of two: with 16384, counter 16385 lands in
    // slot 1.
    const uint32_t mask = static_cast<uint32_t>(mCapacity - 1);
    const float* left = block.getReadPointer(0);
    const float* right = block.getNumChannels() > 1 ? block.getReadPointer(1) : left;
    float* ringLeft = mRing.getWritePointer(0);
    float* ringRight = mRing.getWritePointer(1);
    for (int i = 0; i < count; ++i)
    {
        const uint32_t slot = (write + static_cast<uint32_t>(i)) & mask;
        ringLeft[slot] = left[i];
        ringRight[slot] = right[i];
    }
    mWrite.store(write + static_cast<uint32_t>(count), std::memory_order_release);
}

void InputMonitorRing::mixMonitor(juce::AudioBuffer<float>& output, int numSamples)
{
    mixMonitor(output.getArrayOfWritePointers(), output.getNumChannels(),
               std::min(numSamples, output.getNumSamples()));
}

void InputMonitorRing::mixMonitor(float* const* channels, int numChannels, int numSamples) noexcept
{
    if (mCapacity == 0)
        return;

    const uint32_t write = mWrite.load(std::memory_order_acquire);
    const uint32_t read = mRead.load(std::memory_order_relaxed);
    if (!isEnabled())
    {
        // The consumer does the skipping, so mRead keeps a single writer while audio runs.
        mRead.store(write, std::memory_order_release);
        return;
    }

    // With 100 samples waiting for a block of 256, the last 156 output frames stay as they were.
    const int count = std::min(static_cast<int>(write - read), numSamples);
    if (count <= 0)
        return;

    const uint32_t mask = static_cast<uint32_t>(mCapacity - 1);
    const float gain = getGain();
    const int used = std::min(numChannels, 2);
    for (int ch = 0; ch < used; ++ch)
    {
        const float* ring = mRing.getReadPointer(ch);
        float* out = channels[ch];
        for (int i = 0; i < count; ++i)
            out[i] += ring[(read + static_cast<uint32_t>(i)) & mask] * gain;
    }
    // One counter serves both sides, so a mono output uses up the right samples unheard.
    mRead.store(read + static_cast<uint32_t>(count), std::memory_order_release);
}
} // namespace ovra
