#pragma once

#include "midi/MidiIntentSource.h"

#include <vector>

namespace ovra::test
{
// Hands the render a fixed list of MIDI pad intents for the next block. Both vectors are
// reserved up front by the test so that the render path allocates nothing.
struct ScriptedMidiIntents : ovra::MidiIntentSource
{
    explicit ScriptedMidiIntents(size_t capacity = 64)
    {
        pending.reserve(capacity);
        handedOut.reserve(capacity);
    }

    void setTransportSnapshot(const TransportSnapshot&) noexcept override {}

    Intents process(const juce::MidiBuffer&, int) noexcept override
    {
        handedOut.swap(pending);
        pending.clear();
        return {handedOut.data(), handedOut.size()};
    }

    std::vector<ovra::MidiPadIntent> pending;
    std::vector<ovra::MidiPadIntent> handedOut;
};
} // namespace ovra::test
