#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ovra
{
// The output stage's converter shaper: a slew limit and a soft clip with two knees,
// working at eight times the output's scale. One per output pair. Audio thread only
// (prepare excepted); no allocation.
struct OutputShaper
{
    float level = 15.0f;
    float knee = 1.5f;
    float kneeOffset = 0.35f;
    float slewRate = 13000000.0f; // per second, in the stage's x8 units
    float previousLeft = 0.0f;
    float previousRight = 0.0f;
    float slewLimit = 13000000.0f / 44100.0f;

    // Message thread: sets the per-sample slew limit for the rate and clears the state.
    void prepare(double sampleRate) noexcept;

    void process(juce::AudioBuffer<float>& buffer, int numSamples, bool saturation, bool slew) noexcept;
    void process(float* left, float* right, int numSamples, bool saturation, bool slew) noexcept;

    void reset() noexcept { previousLeft = previousRight = 0.0f; }

private:
    void processChannel(float* samples, float& previous, int numSamples, bool saturation,
                        bool slew) const noexcept;
};
} // namespace ovra
