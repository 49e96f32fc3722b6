#pragma once

#include <cstdint>

namespace ovra::mixloops
{
// The loops that add signals into buses, each in the order of operations written here per
// sample. They run eight samples at a time where the processor has wide vectors and four at
// a time otherwise; both give the same bits. Audio thread.

// out[k] += in[k].
void add(float* out, const float* in, int n) noexcept;

// out[k] += values[k] * gain * pan.
void addScaled(float* out, const float* values, int n, float gain, float pan) noexcept;

// out[k] = 0.0f + values[k] * gain * pan: what addScaled leaves in a cleared out, without
// reading out (the +0.0 start turns a -0.0 product into +0.0 as there).
void storeScaled(float* out, const float* values, int n, float gain, float pan) noexcept;
// out[k] += values[k] * gains[k] * pan where loud[k] has every bit set (else 0); elsewhere
// out[k] keeps its bits (a -0.0 stays -0.0).
void addScaledWhere(float* out, const float* values, const float* gains, const uint32_t* loud, int n,
                    float pan) noexcept;

// The two forms, for tests that hold them against each other. The wide form only on
// processors that have the vectors.
namespace narrow
{
void add(float* out, const float* in, int n) noexcept;
void addScaled(float* out, const float* values, int n, float gain, float pan) noexcept;
void storeScaled(float* out, const float* values, int n, float gain, float pan) noexcept;
void addScaledWhere(float* out, const float* values, const float* gains, const uint32_t* loud, int n,
                    float pan) noexcept;
} // namespace narrow
namespace wide
{
void add(float* out, const float* in, int n) noexcept;
void addScaled(float* out, const float* values, int n, float gain, float pan) noexcept;
void storeScaled(float* out, const float* values, int n, float gain, float pan) noexcept;
void addScaledWhere(float* out, const float* values, const float* gains, const uint32_t* loud, int n,
                    float pan) noexcept;
} // namespace wide
} // namespace ovra::mixloops
