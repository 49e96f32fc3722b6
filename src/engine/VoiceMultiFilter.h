#pragma once

namespace ovra
{
// The voice's smoothed multi-mode filter: a trapezoidal state-variable filter whose cutoff,
// Q, mode (low-pass, high-pass, band-reject) and wet amount glide, so that parameter changes
// while a voice sounds never click. Audio thread only, after prepare on the message thread.
class VoiceMultiFilter
{
public:
    void prepare(double sampleRate) noexcept;

    // Jumps every smoothed value to its target (a voice start).
    void start(bool enabled, int mode, float cutoffHz, float q) noexcept;

    // New targets that the filter glides to (a live parameter refresh).
    void setTargets(bool enabled, int mode, float cutoffHz, float q) noexcept;

    // Filters one stereo sample pair in place.
    void process(float& left, float& right) noexcept;

    // The same as process on each pair of the two channels in turn, in place.
    void processBlock(float* left, float* right, int numSamples) noexcept;

    // Clears the filter state (a voice returning to rest); targets and smoothing stay.
    void clearState() noexcept;

    // Off and faded out: process and processBlock leave the samples as they are.
    bool passesThrough() const noexcept { return !mEnabled && mWet <= 0.0f; }

    bool isEnabled() const noexcept { return mEnabled; }
    int getMode() const noexcept { return mMode; }
    float getWet() const noexcept { return mWet; }

private:
    static float targetLog2Cutoff(float cutoff, double rate) noexcept;
    void design() noexcept;
    // The filter on one pair with the current coefficients, weights and wet amount.
    void filterPair(float& left, float& right) noexcept;
    // filterPair on each pair of the two channels in turn, with nothing gliding.
    void filterSettled(float* left, float* right, int numSamples) noexcept;

    double mRate = 44100.0;
    bool mEnabled = false;
    int mMode = 0;
    float mCutoff = 1000.0f;
    float mQ = 0.707f;
    float mTargetLog2Cutoff = 0.0f; // log2 of the cutoff target, kept with the target
    bool mTargetsKnown = false;     // the targets above, and the log2 made from them at this rate, are set
    float mState[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    float mLog2Cutoff = 0.0f;
    float mSmoothedQ = 0.707f;
    float mWeights[3] = {1.0f, 0.0f, 0.0f};
    float mWet = 0.0f;
    float mK = 1.0f, mA1 = 0.0f, mA2 = 0.0f, mA3 = 0.0f;
    float mParamCoef = 0.0f, mModeCoef = 0.0f, mWetCoef = 0.0f;
    bool mValid = false;
    bool mParametersSettled = false; // cutoff and Q at their targets, coefficients valid
    bool mWeightsSettled = false;    // the mode weights at exactly 1 and 0
};
} // namespace ovra
