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
    int writeIndex = 0;          // the newest sample in history
    bool nextInputTaken = false; // input index 0 of the next call is already in history
    std::array<float, historySize> history{};

    void reset();
};

// The running integral of the windowed sinc over -32..+32 samples in steps of 1/1024,
// normalised to end at 1: 65537 values.
inline constexpr int heldSincTableSize = 65537;
std::vector<float> buildHeldSincTable();

// The kernel's integrals at the taps of a call's output samples. They depend only on the read
// position the call starts from, the ratio and the sample's place in the call, so channels that
// start from the same position (every channel of an output, as a rule) share them: the first
// call works them out from the table and the others read them back.
struct HeldSincIntegrals
{
    static constexpr int mostPerSample = 128;
    // Room past the last sample for integrals worked out several at a time.
    static constexpr int padding = 4;

    // Tap by tap: mostPerSample rows of capacity samples (the longest call).
    std::vector<float> values;
    // The read position of each sample of the call that worked them out, the input sample (from
    // the call's first) each reaches and the one after the last, and the read position the call
    // ended at.
    std::vector<double> fractions;
    std::vector<int> positions;
    double endFraction = 0.0;
    int capacity = 0;
    double fraction = 0.0;
    double ratio = 0.0;
    int count = 0;        // 0: nothing kept
    long long reuses = 0; // calls that read the kept integrals (for tests)

    // Room for calls of up to `samples` output samples (not on the audio thread); keeps nothing.
    void prepare(int samples);
};

// The vector forms a call may take: the widest this processor has, or only the baseline ones
// (SSE2 where the compiler targets it, plain arithmetic elsewhere). Every form gives the same
// bits; the baseline is there to check the others against.
enum class HeldSincVectors
{
    widest,
    baseline,
};

// Produces `count` output samples at `ratio` input samples per output sample and returns how
// many input samples were consumed. Input needed beyond `available` repeats the newest sample.
// With `shared`, the kernel's integrals come from it when it holds those of this start and
// ratio for as many samples, and are kept there otherwise (when it has the room).
int resampleHeldSinc(HeldSincState& state, const float* table, const float* input, int available,
                     float* output, int count, double ratio, HeldSincIntegrals* shared = nullptr,
                     HeldSincVectors vectors = HeldSincVectors::widest);

// Whether every sample of the history is +0.0f (all bits clear). Fed only such zeros, such a
// state produces +0.0f and writes +0.0f over +0.0f: only its read position moves.
bool isHeldSincAtRest(const HeldSincState& state);

// What resampleHeldSinc does to a state at rest fed `count` output samples of +0.0f input:
// moves the read position and the history's write index exactly as it would, and returns the
// input samples consumed. The history is left as it is (it would only be rewritten with the
// zeros it holds) and no output is written: every sample of it would be +0.0f.
int advanceHeldSincAtRest(HeldSincState& state, int count, double ratio);

} // namespace ovra
