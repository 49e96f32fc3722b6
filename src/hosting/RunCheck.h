#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace ovra::hosted
{
// Whether an effect plug-in can run at the program's rate and block size, told apart from one
// that simply has nothing to do. A plug-in that cannot start its processing at some rate or block
// size (a convolution that needs blocks of a power of two, say) plays its input through bit for
// bit; so does a compressor below its threshold or an equaliser set flat. Only the second kind
// does the same at every rate and block size: a plug-in whose output is its input at the
// program's settings, but which changes the same input with the same state at 48 kHz or in
// blocks of 512, cannot run at the program's settings.
//
// Runs in the scanner child, where plug-ins are tried before this program creates them.

// Makes a fresh instance of the plug-in laid out, prepared at the rate and block size and given
// the state the program will give it; null when it cannot be made.
using ProbeInstanceMaker =
    std::function<std::unique_ptr<juce::AudioPluginInstance>(double sampleRate, int blockSize)>;

// The rate and block size a plug-in is compared with.
constexpr double referenceRate = 48000.0;
constexpr int referenceBlock = 512;
// How long noise is played through each instance.
constexpr double probeSeconds = 1.0;

// Whether noise played through the prepared instance for probeSeconds in blocks of blockSize
// comes out exactly as it went in (an instance with another channel layout than stereo in and
// out is compared on what it returns in its first two channels).
bool leavesNoiseUntouched(juce::AudioPluginInstance& instance, double sampleRate, int blockSize);

// Empty when the plug-in can run at the rate and block size (or when nothing tells it cannot),
// else the reason, e.g. "Cannot run at 26040 Hz" or "Cannot run in blocks of 576 samples".
// `atProgramSettings` is the instance the trial made at those settings.
juce::String cannotRunReason(juce::AudioPluginInstance& atProgramSettings, double sampleRate, int blockSize,
                             const ProbeInstanceMaker& makeInstance);

// The reason text for the settings that fail: the rate, the block size, or both.
juce::String describeCannotRun(double sampleRate, int blockSize, bool rateIsTheCause, bool blockIsTheCause);
} // namespace ovra::hosted
