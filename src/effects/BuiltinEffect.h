#pragma once

#include "effects/Effect.h"

namespace ovra
{
namespace effectmath
{
struct LfoPhase;
}

// The base of the effects that come with the program and keep running state between blocks
// (delay lines, detectors, filter memories, LFO phases). prepare runs the base's steps, sizes
// what depends on the rate (prepareForRate) and clears that state; clearBuffers runs the base's
// steps and clears it. The effect runs at the prepared rate, or at 44100 Hz when none was given.
class BuiltinEffect : public Effect
{
public:
    void prepare(double sampleRate, int maxBlockSize) override;
    void clearBuffers() noexcept override;

protected:
    // The rate the effect runs at: the prepared one, 44100 Hz for none.
    double runningRate() const noexcept { return mRunningRate; }

    // Audio thread, at the start of process: the samples to process (numSamples, cut to the
    // buffer's length; 0 for a buffer without channels, when there is nothing to do). Unless it
    // is 0, every smoother has been given its parameter's value as the new target.
    int startBlock(const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    // The same for a modulation effect; unless it returns 0, the LFO has begun the block at the
    // rate parameter's value (its smoother moved over the block) or, with the sync choice on
    // and a transport, at the transport's tempo.
    int startModulatedBlock(const juce::AudioBuffer<float>& buffer, int numSamples, effectmath::LfoPhase& lfo,
                            int rateParam, int syncParam, const EffectTransportInfo* transport) noexcept;

    // Called by prepare with the running rate, before the state is cleared.
    virtual void prepareForRate(double rate) { (void)rate; }
    // Drops the running state, as after prepare (real-time safe).
    virtual void clearState() noexcept = 0;

private:
    double mRunningRate = 44100.0;
};
} // namespace ovra
