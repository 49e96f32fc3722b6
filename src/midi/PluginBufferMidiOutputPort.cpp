/*
 * Queues the MIDI messages of a block and writes them into the host's buffer once that block's
 * length, delay and rate ratio are known. Messages pass from mPending either to the output or,
 * through mScratch, into mCarried, which the next renderBlock reads first. Those sent outside a
 * block take a separate ring that drainInto empties.
 */
#include "midi/PluginBufferMidiOutputPort.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
void PluginBufferMidiOutputPort::prepare(double sampleRate, int32_t maxBlockSize)
{
    MidiOutputPort::prepare(sampleRate, maxBlockSize);
    // Zeroing the counts is enough, as entries beyond them are not read.
    mPendingCount = 0;
    mCarriedCount = 0;
}

// The untimed messages stay: the processor's release sends all notes off just before it resets
// the port, and those note-offs must still reach the host at the next block.
void PluginBufferMidiOutputPort::reset()
{
    MidiOutputPort::reset();
    mPendingCount = 0;
    mCarriedCount = 0;
}

bool PluginBufferMidiOutputPort::send(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2,
                                      bool forwarded) noexcept
{
    // Note-offs pass the reserve so that a crowded queue doesn't leave forwarded notes hanging.
    if (forwarded && !isNoteOff(status, data2) && mPendingCount >= queueCapacity - forwardedReserve)
    {
        mDroppedForwarded.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    if (mPendingCount >= queueCapacity)
    {
        mDroppedFull.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    mPending[static_cast<size_t>(mPendingCount++)] = {sampleOffset, status, data1, data2, forwarded};
    return true;
}

bool PluginBufferMidiOutputPort::sendUntimed(uint8_t status, uint8_t data1, uint8_t data2) noexcept
{
    if (!mUntimed.push({0, status, data1, data2, false}))
    {
        mDroppedFull.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void PluginBufferMidiOutputPort::write(juce::MidiBuffer& out, const Message& message, int position) noexcept
{
    const uint8_t bytes[3] = {message.status, message.data1, message.data2};
    // The length follows from the status byte: a program change is written as two bytes, a note-on
    // as three.
    const int size = std::clamp(juce::MidiMessage::getMessageLengthFromFirstByte(message.status), 1, 3);
    out.addEvent(bytes, size, position);
}

int32_t PluginBufferMidiOutputPort::renderBlock(juce::MidiBuffer& out, int32_t numSamples,
                                                double delaySamples, double ratio) noexcept
{
    int32_t written = 0;
    if (numSamples < 1)
    {
        for (int i = 0; i < mCarriedCount; ++i)
        {
            const auto& message = mCarried[static_cast<size_t>(i)];
            if ((message.status & 0xF0) == 0x80)
            {
                write(out, message, 0);
                ++written;
            }
        }
        mCarriedCount = 0;
        mPendingCount = 0;
        return written;
    }

    const double delay = std::isfinite(delaySamples) ? std::max(0.0, delaySamples) : 0.0;
    // A NaN fails both comparisons and so falls back to 1.
    const double r = ratio > 0.000001 && ratio < 1000000.0 ? ratio : 1.0;
    int scratchCount = 0;
    auto pass = [&](const Message* list, int count, bool forwarded, bool pending)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto& message = list[i];
            if (message.forwarded != forwarded)
                continue;
            // Pending positions are engine samples and get converted here; carried ones are
            // already output samples, so applying ratio and delay again would move them twice.
            // Position 100 at ratio 2 with delay 0.5 gives 201.
            const int64_t p = pending ? std::llround(message.position * r + delay) : message.position;
            if (p < numSamples)
            {
                write(out, message, static_cast<int>(std::max<int64_t>(p, 0)));
                ++written;
            }
            else if (scratchCount < queueCapacity)
            {
                auto carried = message;
                // Counted from the start of the next block: 201 in a block of 128 is carried as
                // 73. A message may be carried through several blocks this way.
                carried.position = static_cast<int32_t>(std::min<int64_t>(p - numSamples, INT32_MAX));
                // Collected apart from mCarried, which a later pass still has to read.
                mScratch[static_cast<size_t>(scratchCount++)] = carried;
            }
            else if (forwarded)
                mDroppedForwarded.fetch_add(1, std::memory_order_relaxed);
            else
                mDroppedFull.fetch_add(1, std::memory_order_relaxed);
        }
    };
    // The order of the passes matters twice: MidiBuffer puts a new event after those already at
    // its position, so it settles ties, and the port's own messages claim the places in mScratch
    // before forwarded ones.
    pass(mCarried.data(), mCarriedCount, false, false);
    pass(mPending.data(), mPendingCount, false, true);
    pass(mCarried.data(), mCarriedCount, true, false);
    pass(mPending.data(), mPendingCount, true, true);
    mPendingCount = 0;
    std::copy_n(mScratch.begin(), scratchCount, mCarried.begin());
    mCarriedCount = scratchCount;
    return written;
}

int32_t PluginBufferMidiOutputPort::drainInto(juce::MidiBuffer& out) noexcept
{
    // Events already in the buffer at position 0 stay ahead of these, so the order of this call
    // and renderBlock shows in the output.
    return mUntimed.drain([&out](const Message& message) { write(out, message, 0); });
}
} // namespace ovra
