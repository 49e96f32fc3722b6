#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace ovra
{
// When, how often and how loud the metronome clicks, as the audio thread reads them.
struct MetronomeSettings
{
    enum Mode : int32_t
    {
        never = 0,
        whileRecording = 1, // count-in included
        whileSequencerRuns = 2,
    };

    int32_t mode = never;
    int32_t rateIndex = 1; // 0 half notes, 1 quarters, 2 eighths, 3 sixteenths
    float gain = 0.5f;     // 0..1

    // Reads the project's recorder node: a mode outside 0..2 or a rate outside 0..3 falls
    // back to 1 (as do missing properties); the gain (default 0.5) is clamped to 0..1.
    static MetronomeSettings fromRecorderNode(const juce::ValueTree& recorder);

    // Quarter notes between clicks for a rate index (1.0 for an unknown index).
    static double intervalQuarters(int32_t rateIndex) noexcept;
};
} // namespace ovra
