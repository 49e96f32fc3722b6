#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace ovra
{
// Changes the length of a sample without changing its pitch, by one of two methods:
//  - Clean: a phase vocoder that stays as close to the unstretched sound as it can;
//  - Cycles: the vintage method, which repeats or skips whole cycles of the input, each starting on a
//    zero crossing and cross-faded into the next, and quantises the result to 12 bits.
// Every call is self-contained; equal input and options always give bit-equal output.
class TimeStretchEngine
{
public:
    struct Options
    {
        std::int32_t algorithm = 0; // 0 = Clean, anything else = the cycle method
        float percent = 100.0f;     // new length in percent of the input's, 10..800
        float cycleMs = 25.0f;      // cycle method: cycle length when not mono, 5..50 ms
        bool mono = false;          // cycle method: cycle length from a pitch search
    };

    static constexpr std::int64_t kMaxOutputSamples = 67108864; // 2^26

    // The stretched sample, or null for a sample rate <= 0, an input without channels or with fewer
    // than 2 samples, or a result longer than kMaxOutputSamples.
    static std::unique_ptr<juce::AudioBuffer<float>> process(const juce::AudioBuffer<float>& input,
                                                             Options options, double sampleRate);

    // The clean method at the given factor (output length / input length).
    static std::unique_ptr<juce::AudioBuffer<float>> renderClean(const juce::AudioBuffer<float>& input,
                                                                 double factor, double sampleRate);

    // The cycle method at the given factor.
    static std::unique_ptr<juce::AudioBuffer<float>> renderCycles(const juce::AudioBuffer<float>& input,
                                                                  double factor, const Options& options,
                                                                  double sampleRate);

    // The percent actually used: clamped to 10..800 and kept to one decimal.
    static float effectivePercent(float percent);

    // Grain layout of the cycle method: the step between grains (one cycle, at least 64 samples and
    // at most the input's length) and the cross-fade between neighbouring grains.
    struct CycleGrain
    {
        int step = 0;
        int fade = 0;
    };
    static CycleGrain cycleGrain(const juce::AudioBuffer<float>& input, const Options& options,
                                 double sampleRate);

    // The pitch period, in samples, that the cycle method repeats in mono mode; none for unpitched material.
    static std::optional<int> findPitchCycle(const juce::AudioBuffer<float>& input, double sampleRate);
};
} // namespace ovra
