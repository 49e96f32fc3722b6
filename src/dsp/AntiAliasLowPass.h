#pragma once

#include <array>
#include <cstddef>

namespace ovra
{

// Steep 13th-order elliptic low-pass (about 0.05 dB ripple, about 96 dB down from 1.1 times the
// cutoff) used before any rate reduction: six second-order sections and one first-order
// section, single precision, direct form I. One instance per channel.
struct AntiAliasLowPass
{
    struct Biquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

        // One sample through the section, direct form I.
        float run(float x)
        {
            const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    struct FirstOrder
    {
        float b0 = 1.0f, a1 = 0.0f;
        float x1 = 0.0f, y1 = 0.0f;
    };

    std::array<Biquad, 6> sections{};
    FirstOrder last{};

    void reset();

    float processSample(float x)
    {
        for (auto& s : sections)
            x = s.run(x);
        const float y = last.b0 * (x + last.x1) - last.a1 * last.y1;
        last.x1 = x;
        last.y1 = y;
        return y;
    }

    // Filters in place, section by section over the whole block (the same arithmetic as
    // processSample, sample for sample, but friendlier to the processor).
    void processBlock(float* samples, int numSamples);

    // Filters two channels in place, each through its own filter: exactly processBlock on
    // each, with the two channels' arithmetic side by side in the lanes of one vector.
    static void processBlockPair(AntiAliasLowPass& first, AntiAliasLowPass& second, float* firstSamples,
                                 float* secondSamples, int numSamples);
};

// Runs `count` second-order sections over a block in place, one section over the whole
// block after the other, direct form I; each section's history carries over to the next block.
void processBiquadCascade(AntiAliasLowPass::Biquad* sections, std::size_t count, float* samples, int numSamples);

// Four second-order sections over two channels in place, each channel through its own
// sections: exactly processBiquadCascade on each, the two side by side in one vector's lanes.
void processFourBiquadsPair(AntiAliasLowPass::Biquad* firstSections, AntiAliasLowPass::Biquad* secondSections,
                            float* firstSamples, float* secondSamples, int numSamples);

// Designs the filter for the cutoff at the rate by the bilinear transform with the cutoff
// pre-warped, and clears its history. The cutoff is limited to 20 Hz .. 0.99 of half the rate;
// nothing happens for a rate of 0 or less.
void designAntiAliasLowPass(AntiAliasLowPass& filter, double cutoffHz, double sampleRate);

} // namespace ovra
