#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ovra
{
// The dry path of one chain position whose effect reports latency: the dry signal is
// delayed by the effect's latency (at most 2048 samples) so that the wet/dry mix lines up.
// The line keeps the last samples of every block it sees, whatever the mix.
//
// A chain has a line for each of its 16 positions, but few effects report latency: the
// owner hands every line zeroed memory once (one allocation for all its lines, which the
// system gives as untouched zero pages) and a line is cleared only after it has held a
// signal, so a line that is never used is never touched.
//
// prepare runs on the message thread with the render stopped; process and clear run on the
// audio thread.
class DryPathDelay
{
public:
    static constexpr int maxDelay = 2048;
    static constexpr int maxChannels = 2;
    // Floats of memory a line needs.
    static constexpr int storageSize = maxChannels * maxDelay;

    // Takes storageSize floats of zeroed memory that outlive the line (the same memory again
    // leaves what it holds as it is), and clears the line.
    void prepare(float* zeroedStorage) noexcept;
    void clear() noexcept;

    // For channels 0..numChannels-1 (at most 2) of the input's first numSamples samples:
    // the sequence "held samples, then input" is built in scratch (numSamples + 2048 floats
    // at least), its first numSamples samples go to dryOut[channel] when dryOut is given (the
    // input delayed by min(latency, 2048)), and its last samples become the held ones.
    void process(const juce::AudioBuffer<float>& input, int numChannels, int numSamples, int latency,
                 float* const* dryOut, float* scratch) noexcept;

private:
    float* lineOf(int channel) noexcept { return mLine + channel * maxDelay; }

    float* mLine = nullptr; // maxChannels lines of maxDelay samples
    bool mHolding = false;  // the line may hold something other than silence
};
} // namespace ovra
