#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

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

    // One sample of one channel with its state, exactly as process takes it.
    float shapeSample(float x, float& previous, bool saturation, bool slew) const noexcept
    {
        float y = x * 8.0f;
        if (!std::isfinite(y))
        {
            previous = 0.0f;
            return 0.0f;
        }
        if (slew)
            y = previous + std::clamp(y - previous, -slewLimit, slewLimit);
        previous = y;

        if (saturation)
        {
            const float upperKnee = level - knee - kneeOffset; // 13.15
            const float lowerKnee = level - knee;              // 13.5
            if (y > upperKnee)
                y = upperKnee + 1.0f - std::exp(-(y - upperKnee));
            else if (y < -lowerKnee)
                y = -lowerKnee - (1.0f - std::exp(y + lowerKnee));
        }
        return y * 0.125f;
    }

private:
    void processChannel(float* samples, float& previous, int numSamples, bool saturation,
                        bool slew) const noexcept;
};
} // namespace ovra
