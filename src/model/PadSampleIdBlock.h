#pragma once

#include "realtime/AudioThreadWake.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ovra
{
// Hands a pad's sample id from the message thread to the audio thread without locks:
// a fixed 1024-byte block guarded by a sequence counter that is odd while a write is in
// progress. The block serves readers off the message thread only; message-thread code
// reads the id from the project tree, which always holds it whole.
//
// An id longer than the block can hold (1023 bytes of UTF-8) is never published cut
// short, since a truncated id could name a different sample: the block then holds the id's
// overlong key (a fixed-size 128-bit hash of the whole id, see overlongKey) and is marked
// overlong. The sample cache publishes such ids to the audio thread under the same key, so a
// sound at a long path plays like any other.
class PadSampleIdBlock
{
public:
    static constexpr std::size_t blockBytes = 1024;
    static constexpr std::size_t maxTextBytes = blockBytes - 1;
    static constexpr int defaultReadAttempts = 16;

    // A reader's own copy of a block: its last good read. The copy knows the block it was
    // read from, so a copy read from one pad's block and then handed another's is read again
    // (two pads whose ids were each published once have the same sequence).
    struct Copy
    {
        std::array<char, blockBytes> bytes{};
        uint32_t sequence = 0;
        bool overlong = false;
        const PadSampleIdBlock* source = nullptr;

        // Zero-terminated UTF-8; for an overlong id its overlong key.
        const char* text() const noexcept { return bytes.data(); }
        bool isEmpty() const noexcept { return bytes[0] == 0; }
        juce::String toString() const { return juce::String::fromUTF8(bytes.data()); }
    };

    enum class ReadStatus
    {
        refreshed, // the copy now holds the current id
        unchanged, // the copy already held the current id
        busy       // no consistent read within the attempts: the copy was left as it was
    };

    // Length of an overlong key: a prefix no sample id starts with (a control character and
    // "long:") and 32 hex digits.
    static constexpr std::size_t overlongKeyBytes = 38;
    using OverlongKey = std::array<char, overlongKeyBytes + 1>;

    // True when the id's UTF-8 text fits the block whole.
    static bool fitsBlock(std::size_t utf8Length) noexcept { return utf8Length <= maxTextBytes; }

    // The zero-terminated key under which an overlong id is published. Never allocates.
    static OverlongKey overlongKey(const char* utf8, std::size_t length) noexcept;

    PadSampleIdBlock() noexcept;

    PadSampleIdBlock(const PadSampleIdBlock&) = delete;
    PadSampleIdBlock& operator=(const PadSampleIdBlock&) = delete;

    // Writer (the message thread, one writer). Never allocates.
    void publish(const juce::String& sampleId) noexcept;

    // Any thread, no lock, no allocation, bounded: safe on the audio thread.
    ReadStatus read(Copy& lastGood, int maxAttempts = defaultReadAttempts) const noexcept;

    // Threads that may wait (loading jobs, workers): retries until a consistent read,
    // yielding between attempts. Allocates the text. Empty for an overlong id (its key names
    // no sample outside the audio thread's lookup).
    juce::String readText() const;

    // Even between writes; every completed write raises it by 2.
    uint32_t getSequence() const noexcept { return mSequence.load(std::memory_order_acquire); }

private:
    // Lets tests hold a write open to see how readers behave meanwhile.
    friend struct PadSampleIdBlockProbe;

    static constexpr std::size_t numWords = blockBytes / sizeof(uint64_t);

    std::array<std::atomic<uint64_t>, numWords> mWords;
    std::atomic<uint32_t> mOverlong{0};
    WakingAtomic<uint32_t> mSequence{0};
};
} // namespace ovra
