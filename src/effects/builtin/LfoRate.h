#pragma once

#include "effects/EffectTransportInfo.h"
#include "effects/builtin/EffectMath.h"
#include "effects/builtin/LfoPhase.h"

#include <cmath>

namespace ovra::effectmath
{
// A free-running LFO rate in Hz as the modulation effects take it from their rate
// parameter: at least 0.001, and 0.001 for NaN or infinity.
inline float freeLfoRate(float rate) noexcept
{
    float lfoRate = rate >= 0.001f ? rate : 0.001f;
    if (!std::isfinite(lfoRate))
        lfoRate = 0.001f;
    return lfoRate;
}

// The LFO rate in Hz for a tempo-sync choice (0 = off, k = the k-th of tempoDivisors):
// with sync on and a transport, bpm / divisor cycles per second when that lies strictly
// between 0 and 1000; otherwise `freeRate`.
inline float syncedLfoRate(float freeRate, int sync, const EffectTransportInfo* transport) noexcept
{
    if (sync > 0 && transport != nullptr)
    {
        const auto synced = static_cast<float>(transport->bpm / double(tempoDivisors[sync - 1]));
        if (synced > 0.0f && synced < 1000.0f)
            return synced;
    }
    return freeRate;
}

// Audio thread: begins the block of a modulation effect's LFO at its rate knob's value (free
// running) or, with the raw sync choice (0 off, 1..5 a note length) on and a transport, at the
// transport's tempo.
inline void beginSyncedLfoBlock(LfoPhase& lfo, float rate, float rawSync,
                                const EffectTransportInfo* transport, double sampleRate) noexcept
{
    lfo.beginBlock(syncedLfoRate(freeLfoRate(rate), choiceIndex(rawSync, 5), transport), sampleRate);
}

// Whether the free rate parameter is in use: the raw sync choice (0 .. lastChoice) is off.
inline bool freeRateInUse(float rawSync, int lastChoice) noexcept
{
    return choiceIndex(rawSync, lastChoice) <= 0;
}
} // namespace ovra::effectmath
