/*
 * Turns the recorder node's properties into numbers already in range, and maps a rate index to the
 * spacing of the click grid.
 */
#include "engine/MetronomeSettings.h"

#include "model/Identifiers.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
MetronomeSettings MetronomeSettings::fromRecorderNode(const juce::ValueTree& recorder)
{
    MetronomeSettings s;
    const int mode = static_cast<int>(recorder.getProperty(ids::metronomeMode, 1));
    s.mode = (mode >= 0 && mode <= 2) ? mode : 1;
    const int rate = static_cast<int>(recorder.getProperty(ids::metronomeRate, 1));
    s.rateIndex = (rate >= 0 && rate <= 3) ? rate : 1;
    const auto gain = static_cast<float>(static_cast<double>(recorder.getProperty(ids::metronomeGain, 0.5)));
    // std::clamp would pass a NaN through, so the finite check has to come first.
    s.gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.5f;
    return s;
}

double MetronomeSettings::intervalQuarters(int32_t rateIndex) noexcept
{
    // Each index halves the spacing: index 3 gives 0.25, which is 16 clicks in a bar of four
    // quarters.
    switch (rateIndex)
    {
        case 0:
            return 2.0;
        case 1:
            return 1.0;
        case 2:
            return 0.5;
        case 3:
            return 0.25;
        default:
            return 1.0;
    }
}
} // namespace ovra
