/*
 * Gives effects with running state their common prepare, clear and block-start steps, leaving the
 * rate-dependent sizing and the clearing to the derived class.
 */
#include "effects/BuiltinEffect.h"

#include "effects/builtin/EffectMath.h"
#include "effects/builtin/LfoPhase.h"
#include "effects/builtin/LfoRate.h"

namespace ovra
{
void BuiltinEffect::prepare(double sampleRate, int maxBlockSize)
{
    Effect::prepare(sampleRate, maxBlockSize);
    mRunningRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    // Sizing comes before clearing, so clearState works on the buffers of the new rate.
    prepareForRate(mRunningRate);
    clearState();
}

void BuiltinEffect::clearBuffers() noexcept
{
    Effect::clearBuffers();
    clearState();
}

int BuiltinEffect::startBlock(const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int n = effectmath::blockLength(buffer, numSamples);
    if (n < 1 || buffer.getNumChannels() < 1)
        return 0;
    updateSmoothingTargets();
    return n;
}

int BuiltinEffect::startModulatedBlock(const juce::AudioBuffer<float>& buffer, int numSamples,
                                       effectmath::LfoPhase& lfo, int rateParam, int syncParam,
                                       const EffectTransportInfo* transport) noexcept
{
    // Has to come first: it sets the smoothers' targets, and the rate smoother is then advanced by
    // the whole block to give the LFO one rate.
    const int n = startBlock(buffer, numSamples);
    if (n > 0)
        effectmath::beginSyncedLfoBlock(lfo, smoother(rateParam).skip(n), getValue(syncParam), transport,
                                        runningRate());
    return n;
}
} // namespace ovra
