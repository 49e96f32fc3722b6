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

// One hit that note repeat plays in the current block.
struct RepeatTrigger
{
    int32_t pad = -1;
    float velocity = 0.0f;
    int32_t sampleOffset = 0;
};

// The eight note-repeat slots and the block's list of repeat hits, owned and changed by the
// audio thread only. Each block the slots are turned into hits at their sample offsets: while
// the transport plays they follow its grid of interval-long steps, while it is stopped they
// run free, one interval of the block's tempo apart, continuing across blocks.
class NoteRepeatSlots
{
public:
    static constexpr int numSlots = 8;
    static constexpr int maxTriggers = 64;

    // What the generation needs of the block.
    struct Block
    {
        int numSamples = 0;
        double rate = 0.0;
        double position = 0.0; // quarter notes at the block start
        double tempo = 0.0;    // beats per minute
        bool playing = false;
    };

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
    // Every slot back to rest and no hits.
    void reset() noexcept;

    // Empties the hit list, then turns each slot, in slot order, into its hits for the block
    // (at most 64 in all) and sorts them by offset. A slot whose interval is not positive, or
    // whose pad canSound says cannot sound, is freed. Nothing is generated for a block without
    // samples or rate.
    template <typename CanSound>
    void generate(const Block& block, CanSound&& canSound) noexcept
    {
        mTriggerCount = 0;
        if (block.numSamples <= 0 || !(block.rate > 0.0))
            return;
        for (auto& slot : mSlots)
        {
            if (slot.pad < 0)
                continue;
            if (!(slot.interval > 0.0) || !canSound(slot.pad))
            {
                slot.pad = -1;
                continue;
            }
            generateSlot(slot, block);
        }
        sortFrom(0);
    }

    // A live note of a pad while note repeat is on: the pad takes its slot (or the first free
    // one), leaves every other slot, loses its hits from fromIndex on, and gets the hits of the
    // rest of this block from the note's offset; the list from fromIndex on is sorted again.
    // False when all eight slots hold other pads (the note then plays once).
    bool takeLiveNote(int pad, float velocity, double interval, int offset, const Block& block,
                      int fromIndex) noexcept;

    // The pad leaves every slot and loses its hits from fromIndex on.
    void removePad(int pad, int fromIndex) noexcept;

    const std::array<RepeatSlot, numSlots>& slots() const noexcept { return mSlots; }
    std::array<RepeatSlot, numSlots>& slots() noexcept { return mSlots; }
    const RepeatTrigger* triggers() const noexcept { return mTriggers.data(); }
    int triggerCount() const noexcept { return mTriggerCount; }

    // First grid point at or after the position (a hair of tolerance so that a position
    // exactly on the grid is its own grid point despite rounding).
    static double firstGridPointAtOrAfter(double position, double interval) noexcept;

private:
    // The slot that holds the pad, else the first free one; null when all hold other pads.
    RepeatSlot* slotFor(int pad) noexcept;
    void generateSlot(RepeatSlot& slot, const Block& block) noexcept;
    bool add(int pad, float velocity, int offset) noexcept;
    void removeTriggers(int pad, int fromIndex) noexcept;
    void sortFrom(int fromIndex) noexcept;

    std::array<RepeatSlot, numSlots> mSlots{};
    std::array<RepeatTrigger, maxTriggers> mTriggers{};
    int mTriggerCount = 0;
};
} // namespace ovra
