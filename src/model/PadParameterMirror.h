#pragma once

#include "realtime/AudioThreadWake.h"

#include "model/PadMirrorField.h"
#include "model/PadMirrorSet.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

namespace ovra
{
// Lock-free copy of one pad's values for threads that may not touch the project tree.
//
// Each value is a 32-bit atomic (the routing word a 64-bit one), so a single value is
// never torn. The one writer (the message thread, through PadParameters) also keeps a
// sequence counter that is odd while a write is in progress; a write may span several
// values (a pad copy, a reset), so readSet() gives either every value from before such a
// batch or every value from after it, never a mixture.
class PadParameterMirror
{
public:
    // Attempts readSet makes before it gives up and leaves the caller's last good copy.
    static constexpr int defaultReadAttempts = 16;

    PadParameterMirror() noexcept;

    PadParameterMirror(const PadParameterMirror&) = delete;
    PadParameterMirror& operator=(const PadParameterMirror&) = delete;

    // Single values, any thread, no lock.
    float getFloat(PadMirrorField field) const noexcept
    {
        return std::bit_cast<float>(word(field).load(std::memory_order_relaxed));
    }
    int32_t getInt(PadMirrorField field) const noexcept
    {
        return static_cast<int32_t>(word(field).load(std::memory_order_relaxed));
    }
    bool getBool(PadMirrorField field) const noexcept
    {
        return word(field).load(std::memory_order_relaxed) != 0;
    }

    // Channel in the high 32 bits, mix group in the low 32 bits, published as one unit.
    uint64_t getRoutingWord() const noexcept { return mRoutingWord.load(std::memory_order_relaxed); }

    // Any thread, no lock, no allocation, bounded: copies all values into out when a
    // consistent set could be read within maxAttempts tries and returns true; otherwise
    // returns false and leaves out as it was (the caller's last good copy).
    bool readSet(PadMirrorSet& out, int maxAttempts = defaultReadAttempts) const noexcept;

    // Even between writes; grows by 2 per completed write batch.
    uint32_t getSetSequence() const noexcept { return mSequence.load(std::memory_order_acquire); }

    // Writer side, the one writer thread only. Writes are grouped into batches: stores
    // between the first beginWrite and its matching endWrite are seen by readSet as one.
    void beginWrite() noexcept;
    void endWrite() noexcept;

    void storeFloat(PadMirrorField field, float value) noexcept;
    void storeInt(PadMirrorField field, int32_t value) noexcept;
    void storeBool(PadMirrorField field, bool value) noexcept;
    void storeRoutingWord(uint64_t routing) noexcept;

    // Keeps a write batch open for its lifetime.
    class ScopedWrite
    {
    public:
        explicit ScopedWrite(PadParameterMirror& mirror) noexcept
            : mMirror(mirror)
        {
            mMirror.beginWrite();
        }
        ~ScopedWrite() { mMirror.endWrite(); }
        ScopedWrite(const ScopedWrite&) = delete;
        ScopedWrite& operator=(const ScopedWrite&) = delete;

    private:
        PadParameterMirror& mMirror;
    };

private:
    std::atomic<uint32_t>& word(PadMirrorField field) noexcept
    {
        return mWords[static_cast<std::size_t>(field)];
    }
    const std::atomic<uint32_t>& word(PadMirrorField field) const noexcept
    {
        return mWords[static_cast<std::size_t>(field)];
    }
    void storeWord(PadMirrorField field, uint32_t value) noexcept;

    std::array<std::atomic<uint32_t>, numPadMirrorFields> mWords;
    std::atomic<uint64_t> mRoutingWord{0};
    WakingAtomic<uint32_t> mSequence{0};
    int mWriteDepth = 0; // writer thread only
};
} // namespace ovra
