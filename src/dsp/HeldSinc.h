#pragma once

#include <array>
#include <vector>

namespace ovra
{

// Band-limited hold: reproduces a sample-and-hold (staircase) signal at another rate without
// aliasing. Each input sample contributes the integral of a Kaiser-windowed sinc over the span
// it is held, which band-limits the staircase to 0.98 of the output Nyquist frequency and
// delays it by 32 output samples.

// Per-channel state: the fractional read position, and a ring of the latest input samples.
struct HeldSincState
{
    static constexpr int historySize = 128;

    double fraction = 0.0;
    int writeIndex = 0; // the newest sample in history
    bool nextInputTaken = false; // input index 0 of the next call is already in history
    std::array<float, historySize> history{};

    void reset();
};

// The running integral of the windowed sinc over -32..+32 samples in steps of 1/1024,
// normalised to end at 1: 65537 values.
inline constexpr int heldSincTableSize = 65537;
std::vector<float> buildHeldSincTable();

// Produces `count` output samples at `ratio` input samples per output sample and returns how
// many input samples were consumed. Input needed beyond `available` repeats the newest sample.
int resampleHeldSinc(HeldSincState& state, const float* table, const float* input, int available,
                     float* output, int count, double ratio);

// Whether every sample of the history is +0.0f (all bits clear). Fed only such zeros, such a
// state produces +0.0f and writes +0.0f over +0.0f: only its read position moves.
bool isHeldSincAtRest(const HeldSincState& state);

// What resampleHeldSinc does to a state at rest fed `count` output samples of +0.0f input:
// moves the read position and the history's write index exactly as it would, and returns the
// input samples consumed. The history is left as it is (it would only be rewritten with the
// zeros it holds) and no output is written: every sample of it would be +0.0f.
int advanceHeldSincAtRest(HeldSincState& state, int count, double ratio);

} // namespace ovra
