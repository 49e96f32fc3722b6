/*
 * Works out where repeating pads strike within an audio block and collects the hits in a fixed
 * array. A slot holds one pad and remembers its next hit between blocks: as a grid position in
 * quarters while the transport plays, or as a distance in samples from the next block's start
 * while it is stopped. repeatOn arms a slot, generateSlot carries it through a block and converts
 * it when the transport starts or stops, and takeLiveNote restarts it from a note inside the
 * block. A pad of -1 marks a free slot.
 */
#include "engine/NoteRepeatSlots.h"

#include "engine/PadCommand.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// An offset in the block from a sample position, clamped into [low, numSamples - 1].
int clampedOffset(double position, int low, int numSamples) noexcept
{
    const double truncated = std::trunc(position);
    // Written as a negation so that a NaN also gives low. The upper limit is compared as a double
    // too, because converting an out-of-range double to int is undefined.
    if (!(truncated >= low))
        return low;
    return truncated >= numSamples - 1 ? numSamples - 1 : static_cast<int>(truncated);
}
} // namespace

double NoteRepeatSlots::firstGridPointAtOrAfter(double position, double interval) noexcept
{
    // The tolerance keeps a position that rounding has pushed just past a grid point on that
    // point: 1.0000000001 with interval 0.25 gives 1.0, not 1.25.
    return std::ceil(position / interval - 1e-9) * interval;
}

RepeatSlot* NoteRepeatSlots::slotFor(int pad) noexcept
{
    // The slot that already holds the pad, else the first free one.
    for (auto& s : mSlots)
        if (s.pad == pad)
            return &s;
    // A separate pass, because a free slot may come before the one that holds the pad; taking it
    // at once would give the pad two slots.
    for (auto& s : mSlots)
        if (s.pad < 0)
            return &s;
    return nullptr;
}

NoteRepeatSlots::RepeatOnResult NoteRepeatSlots::repeatOn(int pad, float velocity, double interval,
                                                          bool transportPlaying,
                                                          double positionQuarters) noexcept
{
    // The negated comparison turns away a NaN interval along with zero and negative ones.
    if (!PadCommand::isValidPad(pad) || !(interval > 0.0))
        return RepeatOnResult::ignored;

    RepeatSlot* slot = slotFor(pad);
    if (slot == nullptr)
        return RepeatOnResult::noFreeSlot;

    slot->pad = pad;
    slot->velocity = velocity;
    slot->interval = interval;
    if (transportPlaying)
    {
        slot->synced = true;
        slot->fresh = false;
        slot->nextGridPosition = firstGridPointAtOrAfter(positionQuarters, interval);
    }
    else
    {
        slot->synced = false;
        // A fresh slot strikes on the first sample of the next block generated with the transport
        // stopped.
        slot->fresh = true;
        slot->nextSamplePosition = 0.0;
    }
    return RepeatOnResult::started;
}

void NoteRepeatSlots::repeatOff(int pad) noexcept
{
    // Hits already collected for the pad stay; removePad drops those too.
    for (auto& s : mSlots)
        if (s.pad == pad)
            s.pad = -1;
}

void NoteRepeatSlots::clear() noexcept
{
    for (auto& s : mSlots)
        s.pad = -1;
}

void NoteRepeatSlots::reset() noexcept
{
    mSlots.fill(RepeatSlot{});
    mTriggerCount = 0;
}

bool NoteRepeatSlots::add(int pad, float velocity, int offset) noexcept
{
    if (mTriggerCount >= maxTriggers)
        return false;
    mTriggers[static_cast<size_t>(mTriggerCount++)] = {pad, velocity, offset};
    return true;
}

void NoteRepeatSlots::generateSlot(RepeatSlot& slot, const Block& block) noexcept
{
    const int n = block.numSamples;
    if (block.playing)
    {
        if (!slot.synced)
        {
            // The transport has started since the last block, so the sample count is dropped and
            // the slot waits for the next grid point.
            slot.synced = true;
            slot.fresh = false;
            slot.nextGridPosition = firstGridPointAtOrAfter(block.position, slot.interval);
        }
        if (!(block.tempo > 0.0))
            return;
        // At tempo 120 and a rate of 48000 this is 1/24000 of a quarter per sample.
        const double quartersPerSample = block.tempo / 60.0 / block.rate;
        const double blockQuarters = n * quartersPerSample;
        // A grid position far from this block (a jump of the transport) is aligned afresh.
        if (slot.nextGridPosition < block.position - slot.interval ||
            slot.nextGridPosition > block.position + blockQuarters + slot.interval)
            slot.nextGridPosition = firstGridPointAtOrAfter(block.position, slot.interval);
        // A point exactly on the block's end is left to the next block, so it is not struck twice.
        while (slot.nextGridPosition < block.position + blockQuarters && mTriggerCount < maxTriggers)
        {
            add(slot.pad, slot.velocity,
                clampedOffset((slot.nextGridPosition - block.position) / quartersPerSample, 0, n));
            slot.nextGridPosition += slot.interval;
        }
        return;
    }

    if (!(block.tempo > 0.0))
        return;
    // Interval 0.25 at tempo 120 and rate 48000 gives 6000 samples. The minimum of one sample
    // keeps the loop below advancing.
    const double step = std::max(1.0, slot.interval * 60.0 / block.tempo * block.rate);
    if (slot.synced)
    {
        slot.synced = false;
        slot.fresh = false;
        // After the transport stops, the first hit comes one whole step into this block.
        slot.nextSamplePosition = step;
    }
    double position = slot.nextSamplePosition;
    if (slot.fresh)
    {
        slot.fresh = false;
        position = 0.0;
    }
    while (position < n && mTriggerCount < maxTriggers)
    {
        add(slot.pad, slot.velocity, clampedOffset(position, 0, n));
        position += step;
    }
    // Rebased to the next block's start: a hit at 0 with step 6000 in a block of 512 leaves 5488.
    // The lower limit bounds how far behind a slot can fall when the hit list is full.
    slot.nextSamplePosition = std::max(position - n, -step);
}

bool NoteRepeatSlots::takeLiveNote(int pad, float velocity, double interval, int offset, const Block& block,
                                   int fromIndex) noexcept
{
    RepeatSlot* slot = slotFor(pad);
    // Leaves before anything is changed, so hits already collected for the pad survive when no
    // slot is free.
    if (slot == nullptr)
        return false;

    for (auto& s : mSlots)
        if (&s != slot && s.pad == pad)
            s.pad = -1;
    // Hits from fromIndex on that were collected for this pad are replaced by those counted from
    // the live note.
    removeTriggers(pad, fromIndex);

    slot->pad = pad;
    slot->velocity = velocity;
    slot->interval = interval;
    slot->fresh = false;

    const int n = block.numSamples;
    if (block.playing)
    {
        const double quartersPerSample = block.tempo / 60.0 / block.rate;
        const double blockEnd = block.position + n * quartersPerSample;
        double grid = firstGridPointAtOrAfter(block.position + offset * quartersPerSample, interval);
        while (grid < blockEnd && mTriggerCount < maxTriggers)
        {
            // The lower limit is the note's own offset, so the grid tolerance cannot place a hit
            // before the note.
            add(pad, velocity, clampedOffset((grid - block.position) / quartersPerSample, offset, n));
            grid += interval;
        }
        slot->synced = true;
        slot->nextGridPosition = grid;
    }
    else
    {
        const double step = std::max(1.0, 60.0 / block.tempo * interval * block.rate);
        // With the transport stopped the note itself is the first hit, and the repeats count from
        // it.
        double position = offset;
        while (position < n && mTriggerCount < maxTriggers)
        {
            add(pad, velocity, clampedOffset(position, 0, n));
            position += step;
        }
        slot->synced = false;
        slot->nextSamplePosition = std::max(position - n, -step);
    }
    // The new hits were appended behind those of other pads that may come later in the block, so
    // the order by offset has to be restored.
    sortFrom(fromIndex);
    return true;
}

void NoteRepeatSlots::removePad(int pad, int fromIndex) noexcept
{
    repeatOff(pad);
    removeTriggers(pad, fromIndex);
}

void NoteRepeatSlots::removeTriggers(int pad, int fromIndex) noexcept
{
    // Closes the gaps in place: kept never runs ahead of i, so no entry is overwritten before it
    // is read, and the remaining hits keep their order.
    int kept = std::max(0, fromIndex);
    for (int i = kept; i < mTriggerCount; ++i)
        if (mTriggers[static_cast<size_t>(i)].pad != pad)
            mTriggers[static_cast<size_t>(kept++)] = mTriggers[static_cast<size_t>(i)];
    // If fromIndex lies beyond the end, kept starts above the count, and the minimum stops the
    // list from growing.
    mTriggerCount = std::min(mTriggerCount, kept);
}

void NoteRepeatSlots::sortFrom(int fromIndex) noexcept
{
    // Insertion sort: at most 64 hits, stable (slot order stays at equal offsets), no memory.
    for (int i = std::max(1, fromIndex + 1); i < mTriggerCount; ++i)
    {
        const RepeatTrigger moving = mTriggers[static_cast<size_t>(i)];
        int j = i;
        // Stops at fromIndex, so earlier entries stay put whatever their offsets. From index 0,
        // offsets 0, 300, 120 become 0, 120, 300.
        while (j > fromIndex && mTriggers[static_cast<size_t>(j - 1)].sampleOffset > moving.sampleOffset)
        {
            mTriggers[static_cast<size_t>(j)] = mTriggers[static_cast<size_t>(j - 1)];
            --j;
        }
        mTriggers[static_cast<size_t>(j)] = moving;
    }
}
} // namespace ovra
