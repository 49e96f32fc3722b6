#pragma once

namespace ovra::effectmath
{
// The one-pole steps of the level detectors and gain followers of the dynamics effects
// (compressor, gate, ducker, limiter, transient shaper) and of the auto-wah's envelope.

// A level moved towards `target`, keeping `coefficient` of the distance.
inline float approached(float level, float target, float coefficient) noexcept
{
    return target + (level - target) * coefficient;
}

// The same with one coefficient while the level rises towards the target and another while it
// falls (at the target both give the target).
inline float followed(float level, float target, float rising, float falling) noexcept
{
    return approached(level, target, level < target ? rising : falling);
}

// A running mean square (or power) moved by `share` of the distance towards a new input.
inline float averaged(float level, float input, float share) noexcept
{
    return level + (input - level) * share;
}
} // namespace ovra::effectmath
