#pragma once

namespace ovra
{

// Five-point Lagrange interpolation of a stream at a fixed ratio, the arithmetic of the
// framework's LagrangeInterpolator operation for operation (so the same bits out for the same
// stream), without its per-sample ring buffer and call: four outputs at a time in a vector's
// lanes.
//
// An output at fractional offset t (in [0, 1) for upsampling) over the five latest inputs
// y0 (oldest) .. y4 is the sum, from 0.0f and term by term in order, of
//   yk * ((j0 - 2) - t) / (j0 - k) * ((j1 - 2) - t) / (j1 - k) * ...
// over the four j other than k in rising order, each factor (j - 2) - t multiplied by the
// float 1 / (j - k) and the product built from yk outwards.
struct LagrangeStreamState
{
    float history[5] = {}; // the five latest inputs, oldest first
    double position = 1.0; // the read position past the newest input, 1 or more: take input first

    void reset() noexcept;
};

// Makes `count` outputs at `ratio` inputs per output (ratio > 0) and returns how many inputs
// it took, as the framework's process(ratio, input, output, count) does: input must hold them
// (for upsampling at most ceil(ratio x count) + 1).
int processLagrangeStream(LagrangeStreamState& state, double ratio, const float* input, float* output,
                          int count) noexcept;

// Two streams at the same ratio, each as processLagrangeStream would make it; when both
// states stand at the same position they take the same inputs, and each output's position is
// worked out once for both. Returns the inputs the first stream took (the second took as many
// when the positions were equal).
int processLagrangeStreamPair(LagrangeStreamState& first, LagrangeStreamState& second, double ratio,
                              const float* firstInput, const float* secondInput, float* firstOutput,
                              float* secondOutput, int count) noexcept;

} // namespace ovra
