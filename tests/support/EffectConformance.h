#pragma once

// What every effect type owes the chain it sits in, whatever it does to the sound: a sane
// parameter table, parameters that keep the output finite over their whole range, state
// that survives a save and load, no harm from non-finite input, and no allocation on the
// audio thread. tests/effects/EffectConformanceTest.cpp runs these checks for every type the
// factory makes; the helpers here make the signals and the runs they share.

#include "effects/Effect.h"
#include "effects/EffectFactory.h"
#include "effects/EffectType.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ovra::test
{
inline constexpr double kConformanceRate = 48000.0;
inline constexpr int kConformanceBlock = 512;

// Every built-in effect type, from the factory's own list (the hosted plug-in has its own
// tests), so that a new effect type is checked as soon as the factory makes it.
inline std::vector<EffectType> builtInEffectTypes()
{
    return ovra::builtInEffectTypes();
}

inline std::string effectTestName(EffectType type)
{
    auto id = effectIdFromType(static_cast<int>(type));
    return id.retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
}

// A new effect of the type, prepared with a fixed noise seed.
inline std::unique_ptr<Effect> preparedEffect(EffectType type, int maxBlock = kConformanceBlock)
{
    auto effect = createEffect(type);
    if (effect != nullptr)
        effect->prepare(kConformanceRate, maxBlock);
    return effect;
}

// A value inside the parameter's range away from its default: for a stepped parameter the
// step after the default (or before it at the top), otherwise 30 % of the way from the
// default towards the farther end.
inline float otherValueOf(const EffectParamDescriptor& d)
{
    if (d.choices.size() > 1)
    {
        const float step = (d.maxValue - d.minValue) / static_cast<float>(d.choices.size() - 1);
        return d.defaultValue + step <= d.maxValue ? d.defaultValue + step : d.defaultValue - step;
    }
    const float towards = (d.maxValue - d.defaultValue) >= (d.defaultValue - d.minValue) ? d.maxValue : d.minValue;
    return d.defaultValue + 0.3f * (towards - d.defaultValue);
}

// Stereo programme material for block number `block`: two detuned sines with some noise,
// different on each channel, at about -6 dBFS; continuous across blocks.
inline void fillProgramme(juce::AudioBuffer<float>& buffer, int numSamples, int64_t firstSample)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* out = buffer.getWritePointer(c);
        for (int i = 0; i < numSamples; ++i)
        {
            const double t = static_cast<double>(firstSample + i) / kConformanceRate;
            const double hash = std::sin(static_cast<double>(firstSample + i) * 12.9898 + c * 78.233) * 43758.5453;
            const double noise = hash - std::floor(hash) - 0.5;
            out[i] = static_cast<float>(0.35 * std::sin(2.0 * juce::MathConstants<double>::pi * (110.0 + 3.0 * c) * t)
                                        + 0.1 * std::sin(2.0 * juce::MathConstants<double>::pi * 1870.0 * t)
                                        + 0.05 * noise);
        }
    }
}

// Whether the first numSamples samples of every channel are finite.
inline bool allFinite(const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* samples = buffer.getReadPointer(c);
        for (int i = 0; i < numSamples; ++i)
            if (!std::isfinite(samples[i]))
                return false;
    }
    return true;
}

// Runs the effect over `seconds` of programme in blocks of `block` frames, with a playing
// transport and, for effects that take one, a side-chain key. Answers whether every output
// sample was finite, and leaves the last block in `out` when given.
inline bool runProgramme(Effect& effect, double seconds, int block = kConformanceBlock,
                         juce::AudioBuffer<float>* out = nullptr, int64_t firstSample = 0)
{
    juce::AudioBuffer<float> buffer(2, block);
    std::vector<float> key(static_cast<size_t>(block));
    EffectTransportInfo transport{120.0, 0.0, true};
    const auto total = static_cast<int64_t>(seconds * kConformanceRate);
    bool finite = true;
    for (int64_t done = 0; done < total; done += block)
    {
        fillProgramme(buffer, block, firstSample + done);
        for (int i = 0; i < block; ++i)
            key[static_cast<size_t>(i)] = buffer.getSample(0, i);
        transport.ppqPosition = static_cast<double>(firstSample + done) / kConformanceRate * 2.0;
        effect.process(buffer, block, &transport, effect.usesSidechain() ? key.data() : nullptr);
        finite = finite && allFinite(buffer, block);
    }
    if (out != nullptr)
        out->makeCopyOf(buffer);
    return finite;
}
} // namespace ovra::test
