#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace ovra::test
{
// Synthesised inputs and simple measurements for audio tests. Everything is seeded, so a
// failing case fails the same way every time.
inline void fillSine(juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude,
                     int64_t startSample = 0)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        float* out = buffer.getWritePointer(ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            out[i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * frequency *
                                                             double(startSample + i) / sampleRate));
    }
}

// A one-channel tone that dies away, as a pad's sound: amplitude x e^(-i / decay) x
// sin(step x i + phase) for each sample i.
inline std::unique_ptr<juce::AudioBuffer<float>> makeDecayingTone(int length, float amplitude, float decay,
                                                                  double step, double phase)
{
    auto tone = std::make_unique<juce::AudioBuffer<float>>(1, length);
    for (int i = 0; i < length; ++i)
        tone->setSample(0, i,
                        amplitude * std::exp(-static_cast<float>(i) / decay) *
                            static_cast<float>(std::sin(step * i + phase)));
    return tone;
}

inline void fillNoise(juce::AudioBuffer<float>& buffer, uint32_t seed, float amplitude)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        float* out = buffer.getWritePointer(ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            out[i] = dist(random);
    }
}

// A signal a filter must survive: infinities, NaN, huge and tiny values and signed zeros, each
// at its own moments (seed shifts them), between ordinary samples.
inline std::vector<float> hostileSignal(size_t length, size_t seed)
{
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 3.0e38f, -3.0e38f, 1.0e-40f, -0.0f,
                              1.0e-25f, -1.0e-21f};
    std::vector<float> signal(length);
    for (size_t i = 0; i < length; ++i)
    {
        signal[i] = 0.8f * std::sin(0.03f * static_cast<float>(i + seed)) - 0.1f;
        if ((i * 7 + seed * 13) % 97 == 0)
            signal[i] = specials[(i / 97 + seed) % std::size(specials)];
    }
    return signal;
}

inline float peakOf(const float* x, int n)
{
    float p = 0.0f;
    for (int i = 0; i < n; ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

inline double rmsOf(const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double(x[i]) * x[i];
    return n > 0 ? std::sqrt(sum / n) : 0.0;
}

inline double dbOf(double linear)
{
    return 20.0 * std::log10(std::max(linear, 1e-30));
}

// Index of the first sample whose magnitude exceeds the threshold; -1 when none does.
inline int firstNonZero(const float* x, int n, float threshold = 0.0f)
{
    for (int i = 0; i < n; ++i)
        if (std::fabs(x[i]) > threshold)
            return i;
    return -1;
}

// Random block lengths (1..maxBlock) that add up to total.
inline std::vector<int> randomSplits(int total, int maxBlock, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> dist(1, maxBlock);
    std::vector<int> lengths;
    for (int done = 0; done < total;)
    {
        const int n = std::min(dist(random), total - done);
        lengths.push_back(n);
        done += n;
    }
    return lengths;
}

// Magnitude response in dB of a normalised biquad at a frequency.
inline double biquadGainDb(double b0, double b1, double b2, double a1, double a2, double frequency,
                           double sampleRate)
{
    const double w = 6.283185307179586 * frequency / sampleRate;
    const double cr = std::cos(w), ci = -std::sin(w);
    const double c2r = std::cos(2 * w), c2i = -std::sin(2 * w);
    const double nr = b0 + b1 * cr + b2 * c2r, ni = b1 * ci + b2 * c2i;
    const double dr = 1 + a1 * cr + a2 * c2r, di = a1 * ci + a2 * c2i;
    return 10.0 * std::log10((nr * nr + ni * ni) / (dr * dr + di * di));
}
} // namespace ovra::test
