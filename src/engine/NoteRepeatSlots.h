#pragma once

#include <array>
#include <cstdint>

namespace ovra
{
// One pad that note repeat keeps re-triggering.
struct RepeatSlot
{
    int32_t pad = -1; // -1 = free
    float velocity = 0.0f;
    double interval = 0.0;           // quarter notes
    bool synced = false;             // follows a playing transport's grid
    double nextGridPosition = 0.0;   // quarter notes
    double nextSamplePosition = 0.0; // samples from the start of the next block
    bool fresh = false;              // first hit at sample 0 of the next block
};

// The eight note-repeat slots, owned and changed by the audio thread only.
class NoteRepeatSlots
{
public:
    static constexpr int numSlots = 8;

    // Starts (or restarts) repeating a pad in the slot that already holds it, else in the
    // first free slot. A pad out of range or an interval that is not positive changes
    // nothing (ignored); when all eight slots hold other pads the caller plays the pad
    // once instead (noFreeSlot). With a playing transport the first hit waits for the
    // next grid point; with a stopped one it falls at the start of the next block.
    enum class RepeatOnResult
    {
        ignored,
        started,
        noFreeSlot,
    };
    RepeatOnResult repeatOn(int pad, float velocity, double interval, bool transportPlaying,
                            double positionQuarters) noexcept;

    void repeatOff(int pad) noexcept;
    void clear() noexcept;

    const std::array<RepeatSlot, numSlots>& slots() const noexcept { return mSlots; }
    std::array<RepeatSlot, numSlots>& slots() noexcept { return mSlots; }

    // First grid point at or after the position (a hair of tolerance so that a position
    // exactly on the grid is its own grid point despite rounding).
    static double firstGridPointAtOrAfter(double position, double interval) noexcept;

private:
    std::array<RepeatSlot, numSlots> mSlots{};
};
} // namespace ovra
