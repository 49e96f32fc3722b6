#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ovra
{
// The dry path of one chain position whose effect reports latency: the dry signal is
// delayed by the effect's latency (at most 2048 samples) so that the wet/dry mix lines up.
// The line keeps the last samples of every block it sees, whatever the mix.
//
// prepare allocates (message thread, render stopped); process and clear run on the audio
// thread without allocating.
class DryPathDelay
{
public:
    static constexpr int maxDelay = 2048;
    static constexpr int maxChannels = 2;

    void prepare();
    void clear() noexcept;

    // For channels 0..numChannels-1 (at most 2) of the input's first numSamples samples:
    // the sequence "held samples, then input" is built in scratch (numSamples + 2048 floats
    // at least), its first numSamples samples go to dryOut[channel] when dryOut is given (the
    // input delayed by min(latency, 2048)), and its last samples become the held ones.
    void process(const juce::AudioBuffer<float>& input, int numChannels, int numSamples, int latency,
                 float* const* dryOut, float* scratch) noexcept;

private:
    juce::AudioBuffer<float> mLine;
};
} // namespace ovra
