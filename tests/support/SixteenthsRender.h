#pragma once

#include "engine/AudioEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ovra::test
{
// Renders seconds of the engine's output at rate into one buffer, hitting on every 16th note
// at 120 BPM: at each hit's exact sample, hit(hitIndex, at) sends the hit's commands and the
// block is split there. Blocks are blockLength(hits so far) long (blockSize when not given),
// and beforeBlock(at), when given, runs before each block.
inline juce::AudioBuffer<float> renderSixteenths(AudioEngine& engine, double rate, double seconds, int channels,
                                                 int blockSize, const std::function<void(int, int)>& hit,
                                                 const std::function<int(int)>& blockLength = {},
                                                 const std::function<void(int)>& beforeBlock = {})
{
    const int total = static_cast<int>(seconds * rate);
    juce::AudioBuffer<float> result(channels, total);
    juce::AudioBuffer<float> out(channels, blockSize);
    juce::MidiBuffer midi;
    const double sixteenth = rate * 0.125;
    int nextHit = 0;
    int hitIndex = 0;
    int at = 0;
    while (at < total)
    {
        if (beforeBlock)
            beforeBlock(at);
        if (at == nextHit)
        {
            hit(hitIndex, at);
            ++hitIndex;
            nextHit = static_cast<int>(std::floor(hitIndex * sixteenth));
        }
        const int wanted = blockLength ? blockLength(hitIndex) : blockSize;
        const int n = std::min({wanted, total - at, nextHit - at});
        out.setSize(channels, n, false, false, true);
        engine.renderBlock(out, midi);
        for (int ch = 0; ch < channels; ++ch)
            result.copyFrom(ch, at, out, ch, 0, n);
        at += n;
    }
    return result;
}
} // namespace ovra::test
