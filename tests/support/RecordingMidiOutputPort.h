#pragma once

#include "midi/MidiOutputPort.h"

#include <vector>

namespace ovra::test
{
// A MIDI output port that only remembers what it was given: the pad events, the block sizes
// of its note-off flushes and the timed messages. The vectors are reserved up front and stop
// growing at their capacity, so the render never allocates through it.
struct RecordingMidiOutputPort : ovra::MidiOutputPort
{
    struct Message
    {
        int32_t sampleOffset = 0;
        uint8_t status = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
        bool forwarded = false;
    };

    explicit RecordingMidiOutputPort(size_t capacity = 4096)
    {
        padEvents.reserve(capacity);
        flushes.reserve(capacity);
        messages.reserve(capacity);
    }

    void onPadEvent(const ovra::PadNoteEvent& event) noexcept override
    {
        if (padEvents.size() < padEvents.capacity())
            padEvents.push_back(event);
    }

    void flushPendingNoteOffs(int32_t numSamples) noexcept override
    {
        if (flushes.size() < flushes.capacity())
            flushes.push_back(numSamples);
    }

    bool send(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2,
              bool forwarded) noexcept override
    {
        if (messages.size() < messages.capacity())
            messages.push_back({sampleOffset, status, data1, data2, forwarded});
        return true;
    }

    bool sendUntimed(uint8_t status, uint8_t data1, uint8_t data2) noexcept override
    {
        return send(0, status, data1, data2, false);
    }

    void clear()
    {
        padEvents.clear();
        flushes.clear();
        messages.clear();
    }

    std::vector<ovra::PadNoteEvent> padEvents;
    std::vector<int32_t> flushes;
    std::vector<Message> messages;
};
} // namespace ovra::test
