#include "midi/PluginBufferMidiOutputPort.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
bool isNoteOff(uint8_t status) noexcept
{
    return (status & 0xF0) == 0x80;
}
} // namespace

void PluginBufferMidiOutputPort::flushPendingNoteOffs(int32_t) noexcept
{
}

bool PluginBufferMidiOutputPort::send(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2,
                                      bool) noexcept
{
    if (mQueued >= queueCapacity)
    {
        mDropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    mQueue[static_cast<size_t>(mQueued++)] = {std::max(0, sampleOffset), status, data1, data2};
    return true;
}

bool PluginBufferMidiOutputPort::sendUntimed(uint8_t status, uint8_t data1, uint8_t data2) noexcept
{
    if (!mImmediate.push({0, status, data1, data2}))
    {
        mDropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void PluginBufferMidiOutputPort::prepare(int, double)
{
    reset();
}

void PluginBufferMidiOutputPort::reset()
{
    forgetHeldNotes();
    mQueued = 0;
    mCarriedCount = 0;
}

void PluginBufferMidiOutputPort::writeOrCarry(juce::MidiBuffer& out, const Message& message, int64_t position,
                                              int numSamples) noexcept
{
    const uint8_t bytes[3] = {message.status, message.data1, message.data2};
    const int size = juce::MidiMessage::getMessageLengthFromFirstByte(message.status);
    if (position < numSamples)
    {
        out.addEvent(bytes, size, static_cast<int>(std::max<int64_t>(0, position)));
        return;
    }
    if (mCarriedCount >= carryCapacity)
    {
        mDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    mNextCarried[static_cast<size_t>(mCarriedCount++)] = {static_cast<int32_t>(position - numSamples), message.status,
                                                          message.data1, message.data2};
}

void PluginBufferMidiOutputPort::renderBlock(juce::MidiBuffer& out, int numSamples, int latency,
                                             double ratio) noexcept
{
    if (numSamples < 1)
    {
        for (int i = 0; i < mCarriedCount; ++i)
        {
            const auto& message = mCarried[static_cast<size_t>(i)];
            if (isNoteOff(message.status))
            {
                const uint8_t bytes[3] = {message.status, message.data1, message.data2};
                out.addEvent(bytes, 3, 0);
            }
        }
        mCarriedCount = 0;
        mQueued = 0;
        return;
    }
    if (!(ratio >= 1e-6 && ratio <= 1e6))
        ratio = 1.0;
    const int shift = std::max(0, latency);

    const int carried = mCarriedCount;
    mCarriedCount = 0;
    for (int i = 0; i < carried; ++i)
        writeOrCarry(out, mCarried[static_cast<size_t>(i)], mCarried[static_cast<size_t>(i)].offset, numSamples);
    for (int i = 0; i < mQueued; ++i)
    {
        const auto& message = mQueue[static_cast<size_t>(i)];
        writeOrCarry(out, message, std::llround(message.offset * ratio) + shift, numSamples);
    }
    mQueued = 0;
    std::copy_n(mNextCarried.begin(), mCarriedCount, mCarried.begin());
}

void PluginBufferMidiOutputPort::drainInto(juce::MidiBuffer& out) noexcept
{
    mImmediate.drain(
        [&out](const Message& message)
        {
            const uint8_t bytes[3] = {message.status, message.data1, message.data2};
            out.addEvent(bytes, juce::MidiMessage::getMessageLengthFromFirstByte(message.status), 0);
        });
}
} // namespace ovra
