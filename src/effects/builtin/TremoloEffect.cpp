/*
 * Scales the samples in place by a gain derived from one LFO. process() reads its parameters once
 * per block, sets the LFO's speed, then hands a copy of the LFO to the loop built for the chosen
 * shape. The copy that comes back replaces mLfo, which is what carries the phase into the next
 * block.
 */
#include "effects/builtin/TremoloEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"
#include "effects/builtin/LfoRate.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// The bipolar waveform at phase p (cycles, 0..1).
template <int Shape>
float waveform(float p) noexcept
{
    // The triangle starts at 0 and rises like the sine: p = 0.25 gives 1, 0.5 gives 0 and 0.75
    // gives -1.
    if constexpr (Shape == 0)
        return std::sin(effectmath::twoPi * p);
    else if constexpr (Shape == 1)
        return p < 0.25f ? 4.0f * p : (p < 0.75f ? 2.0f - 4.0f * p : 4.0f * p - 4.0f);
    else
        return p < 0.5f ? 1.0f : -1.0f;
}

// Runs the block on a copy of the LFO and answers where it ends.
template <int Shape>
effectmath::LfoPhase runBlock(float* left, float* right, int n, effectmath::LfoPhase lfo, float offset,
                              float depth) noexcept
{
    // The waveform only ever lowers the level: at depth 0.5 its top (1) gives gain 1, its middle
    // (0) gives 0.75 and its bottom (-1) gives 0.5.
    const auto gain = [depth](float p) noexcept { return 1.0f - depth * (1.0f - waveform<Shape>(p)) * 0.5f; };
    for (int i = 0; i < n; ++i)
    {
        left[i] *= gain(lfo.position());
        if (right != nullptr)
            right[i] *= gain(lfo.position(offset));
        lfo.advance();
    }
    return lfo;
}
} // namespace

int TremoloEffect::getType() const
{
    return static_cast<int>(EffectType::tremolo);
}

bool TremoloEffect::isParameterEnabled(int index) const
{
    if (index != rateParam)
        return true;
    return effectmath::freeRateInUse(getValueById("sync"), 9);
}

void TremoloEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                            const float*) noexcept
{
    const int n = startBlock(buffer, numSamples);
    if (n == 0)
        return;
    // skip(n) moves each smoother past the whole block, so these values hold for all n samples.
    const float rate = smoother(rateParam).skip(n);
    const float depth = smoother(depthParam).skip(n);
    const float stereo = smoother(stereoParam).skip(n);
    mShape = effectmath::choiceIndex(getValue(shapeParam), 2);
    const int sync = effectmath::choiceIndex(getValue(syncParam), 9);

    mLfo.beginBlock(effectmath::syncedLfoRate(std::max(rate, 0.001f), sync, transport), runningRate());
    const float k = std::clamp(depth * 0.01f, 0.0f, 1.0f);
    // 100 gives half a cycle and 50 a quarter; negative values count as none.
    const float offset = stereo < 0.0f ? 0.0f : std::min(stereo * 0.01f, 1.0f) * 0.5f;

    float* left = buffer.getWritePointer(0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer(1) : nullptr;
    switch (mShape)
    {
        case 0:
            mLfo = runBlock<0>(left, right, n, mLfo, offset, k);
            break;
        case 1:
            mLfo = runBlock<1>(left, right, n, mLfo, offset, k);
            break;
        default:
            mLfo = runBlock<2>(left, right, n, mLfo, offset, k);
            break;
    }
}
} // namespace ovra
