/*
 * Collects mono keys in one buffer while readers take the previous block's keys from the other.
 * Each block runs beginBlock, then addKey and readKey, then endBlock, which swaps the two indices
 * without copying samples. Until prepare has enabled the pair, keys are ignored and readKey
 * returns null.
 */
#include "realtime/SidechainKeyBus.h"

#include <algorithm>

namespace ovra
{
void SidechainKeyBus::prepare(int blockSize)
{
    const int length = std::max(blockSize, 1);
    // 441 samples give (441 + 3) / 4 * 4 = 444, while mLength stays 441 and readKey refuses spans
    // reaching into the padding.
    const int capacity = (length + 3) / 4 * 4;
    for (auto& buffer : mBuffers)
    {
        if (buffer.getNumChannels() != numChannels || buffer.getNumSamples() != capacity)
            buffer.setSize(numChannels, capacity);
        buffer.clear();
    }
    mLength = length;
    mWritten = 0;
    mRead = 1;
    // Stored last with release, so a thread that sees true through isEnabled also sees the buffers
    // and indices set above.
    mEnabled.store(true, std::memory_order_release);
}

void SidechainKeyBus::subscribe(int channel) noexcept
{
    if (channel >= 0 && channel < numChannels)
        mSubscribers[static_cast<size_t>(channel)].fetch_add(1, std::memory_order_relaxed);
}

void SidechainKeyBus::unsubscribe(int channel) noexcept
{
    if (channel >= 0 && channel < numChannels)
        mSubscribers[static_cast<size_t>(channel)].fetch_sub(1, std::memory_order_relaxed);
}

void SidechainKeyBus::beginBlock() noexcept
{
    if (!isEnabled())
        return;
    if (mClearRequest.exchange(false, std::memory_order_acq_rel))
        clearBoth();
    // addKey sums into this buffer, so what it still holds from two blocks ago would be mixed into
    // the new keys.
    auto& written = mBuffers[static_cast<size_t>(mWritten)];
    if (!written.hasBeenCleared())
        written.clear();
}

void SidechainKeyBus::endBlock() noexcept
{
    if (!isEnabled())
        return;
    std::swap(mWritten, mRead);
}

void SidechainKeyBus::clearBoth() noexcept
{
    if (!isEnabled())
        return;
    for (auto& buffer : mBuffers)
        if (!buffer.hasBeenCleared())
            buffer.clear();
}

void SidechainKeyBus::addKey(int channel, const float* left, const float* right, int startSample,
                             int numSamples) noexcept
{
    if (!isEnabled() || channel < 0 || channel >= numChannels || startSample < 0)
        return;
    // With a length of 512, a start of 500 and 64 samples, only 12 are written.
    const int k = std::min(mLength - startSample, numSamples);
    if (k <= 0)
        return;
    // getWritePointer marks the buffer as not clear.
    float* key = mBuffers[static_cast<size_t>(mWritten)].getWritePointer(channel, startSample);
    for (int i = 0; i < k; ++i)
        key[i] += (left[i] + right[i]) * 0.5f;
}

const float* SidechainKeyBus::readKey(int channel, int offset, int numSamples) const noexcept
{
    if (!isEnabled() || offset < 0 || numSamples < 0 || offset + numSamples > mLength)
        return nullptr;
    const auto& readable = mBuffers[static_cast<size_t>(mRead)];
    if (channel < 0 || channel >= readable.getNumChannels())
        return nullptr;
    return readable.getReadPointer(channel) + offset;
}
} // namespace ovra
