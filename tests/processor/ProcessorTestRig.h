#pragma once

#include "engine/AudioEngine.h"
#include "midi/MidiIntentSource.h"
#include "model/PadManager.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectDocument.h"
#include "support/MessagePump.h"
#include "support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace ovra::test
{
// Delivers messages until the document has no save running (at most a minute).
inline bool waitForDocumentSave(project::ProjectDocument& document)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (document.isSaving())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        deliverQueuedMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    deliverQueuedMessages();
    return true;
}
// Stands in for the MIDI router: remembers the length of every engine block and where its
// note-ons lay, and turns each note-on into a trigger of pad 0 at the same place. Fixed
// arrays, so the render allocates nothing through it.
struct RecordingIntents : MidiIntentSource
{
    static constexpr int capacity = 256;

    void setTransportSnapshot(const TransportSnapshot&) noexcept override {}

    Intents process(const juce::MidiBuffer& midi, int numSamples) noexcept override
    {
        int found = 0;
        for (const auto event : midi)
        {
            const auto* data = event.data;
            if (event.numBytes < 3 || (data[0] & 0xF0) != 0x90 || data[2] == 0 || found >= capacity)
                continue;
            intents[static_cast<size_t>(found++)] = {event.samplePosition, 0, 1.0f, true, -1};
            if (noteOnCount < capacity)
                noteOns[static_cast<size_t>(noteOnCount++)] = {blockCount, event.samplePosition};
        }
        if (blockCount < capacity)
            blockSizes[static_cast<size_t>(blockCount)] = numSamples;
        ++blockCount;
        return {intents.data(), static_cast<std::size_t>(found)};
    }

    std::vector<int> blocks() const
    {
        return {blockSizes.begin(), blockSizes.begin() + std::min(blockCount, capacity)};
    }

    struct NoteOn
    {
        int block = 0;
        int position = 0;
    };

    std::array<MidiPadIntent, capacity> intents{};
    std::array<int, capacity> blockSizes{};
    std::array<NoteOn, capacity> noteOns{};
    int blockCount = 0;
    int noteOnCount = 0;
};

// Gives the pad a constant sound of the engine's machine rate.
inline void giveConstantSound(PluginProcessor& processor, int pad, const juce::String& id, float value = 0.5f,
                              int samples = 26040)
{
    auto& engine = processor.getEngine();
    auto sound = std::make_unique<juce::AudioBuffer<float>>(1, samples);
    juce::FloatVectorOperations::fill(sound->getWritePointer(0), value, samples);
    ASSERT_TRUE(engine.getSampleCache()
                    .insertProcessed(id, sound, static_cast<double>(engine.getEngineSettings().machineRate))
                    .ok);
    processor.getPadManager().padParameters(pad).resetSampleInfo(id);
}

// The position of every message of the given status (high nibble for channel messages).
inline std::vector<int> positionsOf(const juce::MidiBuffer& midi, uint8_t status)
{
    std::vector<int> positions;
    for (const auto event : midi)
    {
        const uint8_t first = event.data[0];
        if (first == status || (status < 0xF0 && (first & 0xF0) == status))
            positions.push_back(event.samplePosition);
    }
    return positions;
}

// The largest magnitude of a channel over the block.
inline float peakOf(const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getMagnitude(channel, 0, buffer.getNumSamples());
}
} // namespace ovra::test
