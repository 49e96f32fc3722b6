#pragma once

#include <juce_core/juce_core.h>

namespace ovra::ui::waveform
{
// The texts of the waveform editor's tempo and key read-outs ("BPM 120.0", "KEY Am*",
// "BPM ...", "KEY --") from what the shown pad holds, at the pitch it plays at. Window-free.
struct WaveformReadoutTexts
{
    struct Pad
    {
        // The selected pad is the shown one (else both read "--").
        bool shown = false;
        double bpm = 0.0;
        bool bpmManual = false;
        juce::String key;
        bool keyManual = false;
        // The pad's pitch in semitones as the read-outs count it.
        float pitch = 0.0f;
        // Its analysis still runs.
        bool analysing = false;
    };

    // The tempo at the pitch (0 without a tempo, or when it is not a finite number above 0).
    static double shownTempo(double bpm, float pitch);
    static juce::String bpm(const Pad& pad);
    static juce::String key(const Pad& pad);
};
} // namespace ovra::ui::waveform
