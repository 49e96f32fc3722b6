#include "model/PadSampleIdBlock.h"

#include <xxhash.h>

#include <cstring>
#include <thread>

namespace ovra
{
PadSampleIdBlock::PadSampleIdBlock() noexcept
{
    for (auto& word : mWords)
        word.store(0, std::memory_order_relaxed);
}

PadSampleIdBlock::OverlongKey PadSampleIdBlock::overlongKey(const char* utf8, std::size_t length) noexcept
{
    static constexpr char prefix[] = "\x01long:";
    static constexpr char hex[] = "0123456789abcdef";
    OverlongKey key{};
    const XXH128_hash_t hash = XXH3_128bits(utf8, length);
    const uint64_t halves[2] = {hash.high64, hash.low64};
    std::size_t at = 0;
    for (const char* p = prefix; *p != 0; ++p)
        key[at++] = *p;
    for (const uint64_t half : halves)
        for (int shift = 60; shift >= 0; shift -= 4)
            key[at++] = hex[(half >> shift) & 0xf];
    key[at] = 0;
    return key;
}

void PadSampleIdBlock::publish(const juce::String& sampleId) noexcept
{
    // juce::String keeps UTF-8, so this is the text's own storage, not a conversion.
    const char* text = sampleId.toRawUTF8();
    const std::size_t length = std::strlen(text);
    const bool overlong = !fitsBlock(length);
    const OverlongKey key = overlong ? overlongKey(text, length) : OverlongKey{};
    const char* utf8 = overlong ? key.data() : text;
    const std::size_t used = overlong ? overlongKeyBytes : length;

    mSequence.fetch_add(1, std::memory_order_seq_cst); // odd: a write is in progress

    // Release stores: a reader that sees any new byte also sees the odd counter before it.
    for (std::size_t w = 0; w < numWords; ++w)
    {
        uint64_t chunk = 0;
        const std::size_t offset = w * sizeof(uint64_t);
        if (offset < used)
            std::memcpy(&chunk, utf8 + offset, std::min(sizeof(uint64_t), used - offset));
        mWords[w].store(chunk, std::memory_order_release);
    }
    mOverlong.store(overlong ? 1u : 0u, std::memory_order_release);

    mSequence.fetch_add(1, std::memory_order_seq_cst); // even again: the write is complete
}

PadSampleIdBlock::ReadStatus PadSampleIdBlock::read(Copy& lastGood, int maxAttempts) const noexcept
{
    for (int attempt = 0; attempt < maxAttempts; ++attempt)
    {
        const uint32_t before = mSequence.load(std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;
        if (before == lastGood.sequence && before != 0 && lastGood.source == this)
            return ReadStatus::unchanged;

        std::array<uint64_t, numWords> words;
        for (std::size_t w = 0; w < numWords; ++w)
            words[w] = mWords[w].load(std::memory_order_acquire);
        const bool overlong = mOverlong.load(std::memory_order_acquire) != 0;
        // The acquire loads above keep this second look at the counter after the copy.
        if (mSequence.load(std::memory_order_relaxed) != before)
            continue; // the copy overlapped a write: discard it

        std::memcpy(lastGood.bytes.data(), words.data(), blockBytes);
        lastGood.bytes[maxTextBytes] = 0;
        lastGood.overlong = overlong;
        lastGood.sequence = before;
        lastGood.source = this;
        return ReadStatus::refreshed;
    }
    return ReadStatus::busy;
}

juce::String PadSampleIdBlock::readText() const
{
    Copy copy;
    while (read(copy) == ReadStatus::busy)
        std::this_thread::yield();
    return copy.overlong ? juce::String() : copy.toString();
}
} // namespace ovra
