#pragma once

#include "hosting/HostedEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

namespace ovra::test
{
// Sets the exposed parameter of a hosted effect whose name is given, through the effect as a knob
// does, to a normalised value. False when the effect exposes no such parameter.
inline bool setHostedNormalised(HostedEffect& effect, const juce::String& name, float value)
{
    const auto& table = effect.getParameterTable();
    for (int i = 0; i < effect.getExposedCount(); ++i)
    {
        if (table[static_cast<size_t>(i)].name != name)
            continue;
        effect.setValue(i, value);
        effect.setParameter(i, value);
        return true;
    }
    return false;
}

// The same, to the normalised value whose text (the plug-in's own wording) reads as the number.
inline bool setHostedNumber(HostedEffect& effect, const juce::String& name, double number)
{
    const auto& table = effect.getParameterTable();
    for (int i = 0; i < effect.getExposedCount(); ++i)
    {
        if (table[static_cast<size_t>(i)].name != name)
            continue;
        auto* parameter = effect.getInstanceIfLoaded()->getParameters()[effect.getExposedIndex(i)];
        double low = 0.0, high = 1.0;
        for (int step = 0; step < 40; ++step)
        {
            const double middle = (low + high) * 0.5;
            (parameter->getText(static_cast<float>(middle), 32).getDoubleValue() < number ? low : high) = middle;
        }
        return setHostedNormalised(effect, name, static_cast<float>(high));
    }
    return false;
}
} // namespace ovra::test
