#pragma once

#include "dsp/AntiAliasLowPass.h"

#include <array>

namespace ovra
{

// Eighth-order Butterworth low-pass run after Lagrange upsampling: four second-order
// sections, single precision, direct form I. One instance per channel.
struct ButterworthLowPass8
{
    std::array<AntiAliasLowPass::Biquad, 4> sections{};

    void reset();

    float processSample(float x)
    {
        for (auto& s : sections)
            x = s.run(x);
        return x;
    }

    void processBlock(float* samples, int numSamples);

    // Two channels in place, each through its own filter: exactly processBlock on each.
    static void processBlockPair(ButterworthLowPass8& first, ButterworthLowPass8& second, float* firstSamples,
                                 float* secondSamples, int numSamples);
};

// Designs the four sections for the cutoff at the rate and clears the history.
void designButterworthLowPass8(ButterworthLowPass8& filter, double cutoffHz, double sampleRate);

// First-order smoothing low-pass run after band-limited hold: y = g (x + x1) + p y1.
struct OnePoleLowPass
{
    float p = 0.0f;
    float g = 1.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    void reset() { x1 = y1 = 0.0f; }

    void processBlock(float* samples, int numSamples)
    {
        float px = x1, py = y1;
        for (int n = 0; n < numSamples; ++n)
        {
            const float x = samples[n];
            const float y = g * (x + px) + p * py;
            px = x;
            py = y;
            samples[n] = y;
        }
        x1 = px;
        y1 = py;
    }
};

// Places the pole for a cutoff of min(0.45 fs, 16 kHz) and clears the history.
void designOnePoleLowPass(OnePoleLowPass& filter, double sampleRate);

// The index of the largest magnitude in the filter's impulse response (the first one on
// ties), taken as the filter's delay in samples: over 2048 samples for the anti-alias
// filter and 512 for the Butterworth filter.
int impulsePeakIndex(const AntiAliasLowPass& filter);
int impulsePeakIndex(const ButterworthLowPass8& filter);

} // namespace ovra
