/*
 * Turns a host's play-head report into a complete transport position, built from defaults at each
 * update so that nothing carries over from an earlier block.
 */
#include "engine/HostTransportSource.h"

#include <cmath>

namespace ovra
{
void HostTransportSource::update(const juce::AudioPlayHead::PositionInfo& info) noexcept
{
    TransportPosition p;
    p.isPlaying = info.getIsPlaying();

    const auto ppq = info.getPpqPosition();
    p.ppqPosition = (ppq.hasValue() && std::isfinite(*ppq)) ? *ppq : 0.0;

    const auto bpm = info.getBpm();
    if (bpm.hasValue() && std::isfinite(*bpm) && *bpm > 0.0)
        p.bpm = *bpm;
    else
    {
        p.bpm = 90.0;
        // Must follow the host's playing flag set above, which it overrides.
        p.isPlaying = false;
    }

    p.timeSigNumerator = 4;
    p.timeSigDenominator = 4;
    if (const auto sig = info.getTimeSignature(); sig.hasValue())
    {
        // Each part falls back alone: 0/8 becomes 4/8.
        if (sig->numerator > 0)
            p.timeSigNumerator = sig->numerator;
        if (sig->denominator > 0)
            p.timeSigDenominator = sig->denominator;
    }
    mPosition = p;
}
} // namespace ovra
