/*
 * Soft-clips each channel in place; since tanh stays within -1..1, the output gain is the ceiling
 * of the result. At 0 dB for both parameters, 0.5 becomes about 0.46.
 */
#include "effects/builtin/SaturationEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"

#include <cmath>

namespace ovra
{
int SaturationEffect::getType() const
{
    return static_cast<int>(EffectType::saturation);
}

void SaturationEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                               const float*) noexcept
{
    const int n = effectmath::blockLength(buffer, numSamples);
    if (n <= 0)
        return;
    updateSmoothingTargets();
    // Both smoothers move on by the whole block before the channel loop, so that all channels
    // share the same two gains.
    const float drive = effectmath::dbToGain(smoother(driveParam).skip(n));
    const float output = effectmath::dbToGain(smoother(outputParam).skip(n));
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        float* x = buffer.getWritePointer(c);
        for (int i = 0; i < n; ++i)
            x[i] = std::tanh(x[i] * drive) * output;
    }
}
} // namespace ovra
