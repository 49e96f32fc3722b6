#pragma once

#include "effects/builtin/EffectMath.h"

#include <cmath>

namespace ovra::effectmath
{
// The LFO of the modulation effects (auto-wah, phaser, chorus and flanger, tremolo, the tape
// effects' wow and flutter): a phase in cycles, always in [0, 1), that runs freely across
// blocks at a rate set once per block. A phase that is no longer finite starts again at 0.
struct LfoPhase
{
    float phase = 0.0f;
    float increment = 0.0f;

    void restart() noexcept { phase = 0.0f; }

    // The step per sample of `rateHz` cycles per second at `sampleRate`.
    void beginBlock(double rateHz, double sampleRate) noexcept
    {
        increment = static_cast<float>(rateHz / sampleRate);
        if (!std::isfinite(phase))
            phase = 0.0f;
    }

    // Where in its cycle (0..1) the LFO is, or `offset` cycles later. Its steps are never
    // negative, so the phase itself is already the fraction of a cycle.
    float position() const noexcept { return phase; }
    float position(float offset) const noexcept { return fraction(phase + offset); }
    // The sine at that position.
    float sine() const noexcept { return std::sin(twoPi * phase); }
    float sine(float offset) const noexcept { return std::sin(twoPi * position(offset)); }

    void advance() noexcept { phase = fraction(phase + increment); }
};
} // namespace ovra::effectmath
