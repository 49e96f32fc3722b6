/*
 * Copies a pad's filter and envelope values from its mirror into the struct and from there into a
 * pad tree. Reading takes the values as they come, and only the multi-filter's mode, cutoff and
 * resonance are limited when written, so a round trip can change those three.
 */
#include "padedit/PadToneSettings.h"

#include "model/Identifiers.h"
#include "model/PadParameterMirror.h"

#include <cmath>

namespace ovra
{
void PadToneSettings::readTone(const PadParameterMirror& m)
{
    using F = PadMirrorField;
    filterCutoff = m.getFloat(F::filterCutoff);
    filterResonance = m.getFloat(F::filterResonance);
    filterEnvAmount = m.getFloat(F::filterEnvAmount);
    ssm2044Bypass = m.getBool(F::ssm2044Bypass);
    chebyshevPreset = m.getInt(F::chebyshevPreset);
    chebyshevBypass = m.getBool(F::chebyshevBypass);
    multiFilterBypass = m.getBool(F::multiFilterBypass);
    multiFilterMode = m.getInt(F::multiFilterMode);
    multiFilterCutoff = m.getFloat(F::multiFilterCutoff);
    multiFilterResonance = m.getFloat(F::multiFilterResonance);
    attackTime = m.getInt(F::attackTime);
    decayTime = m.getInt(F::decayTime);
    sustainLevel = m.getInt(F::sustainLevel);
    releaseTime = m.getInt(F::releaseTime);
}

void PadToneSettings::writeTone(juce::ValueTree& pad) const
{
    // Needed ahead of jlimit, whose comparisons are all false for NaN and would let it through.
    // Infinity takes the fallback too, so an infinite cutoff becomes 1000 and not the upper limit.
    const auto toneFiniteOr = [](float value, double fallback)
    { return std::isfinite(value) ? static_cast<double>(value) : fallback; };
    pad.setProperty(ids::filterCutoff, static_cast<double>(filterCutoff), nullptr);
    pad.setProperty(ids::filterResonance, static_cast<double>(filterResonance), nullptr);
    pad.setProperty(ids::filterEnvAmount, static_cast<double>(filterEnvAmount), nullptr);
    pad.setProperty(ids::ssm2044Bypass, ssm2044Bypass, nullptr);
    pad.setProperty(ids::chebyshevPreset, chebyshevPreset, nullptr);
    pad.setProperty(ids::chebyshevBypass, chebyshevBypass, nullptr);
    pad.setProperty(ids::multiFilterBypass, multiFilterBypass, nullptr);
    // A mode of 5 is stored as 2 and -1 as 0.
    pad.setProperty(ids::multiFilterMode, juce::jlimit(0, 2, multiFilterMode), nullptr);
    // A finite cutoff of 5 is raised to 20; the fallback is only for values that are not finite.
    pad.setProperty(ids::multiFilterCutoff,
                    juce::jlimit(20.0, 20000.0, toneFiniteOr(multiFilterCutoff, 1000.0)), nullptr);
    pad.setProperty(ids::multiFilterResonance,
                    juce::jlimit(0.5, 12.0, toneFiniteOr(multiFilterResonance, 0.707)), nullptr);
    pad.setProperty(ids::attackTime, attackTime, nullptr);
    pad.setProperty(ids::decayTime, decayTime, nullptr);
    pad.setProperty(ids::sustainLevel, sustainLevel, nullptr);
    pad.setProperty(ids::releaseTime, releaseTime, nullptr);
}
} // namespace ovra
