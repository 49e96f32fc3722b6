#pragma once

#include "dsp/SectionHistory.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ovra
{

// Model of the voice's SSM2044 low-pass: two cascaded resonant biquads per channel whose cutoff
// a short per-note envelope (5 ms rise, 300 ms e^-3t fall) can sweep up by as much as six
// octaves. Coefficients are recomputed only when the modulated cutoff or the resonance change.
// Audio thread; no allocation.
class Ssm2044Filter
{
public:
    static constexpr float outputGain = 1.60766f;

    struct Section : SectionHistory
    {
        std::array<float, 5> c{};
    };

    Ssm2044Filter() { prepare(44100.0f); }

    void prepare(float sampleRate);

    // Sets the parameters, clears the sections and restarts the filter envelope.
    void startNote(bool bypass, float cutoffHz, float resonance, float envAmount);

    // The same clamps as startNote; state and envelope are left as they are.
    void setParameters(bool bypass, float cutoffHz, float resonance, float envAmount);

    void process(float inL, float inR, float& outL, float& outR);
    // The same as process on each sample of the two channels in turn, in place.
    void processBlock(float* left, float* right, int numSamples);

    float baseCutoff() const { return mBaseCutoff; }
    float resonance() const { return mResonance; }
    float envAmount() const { return mEnvAmount; }
    bool isBypassed() const { return mBypass; }
    float lastCutoff() const { return mLastCutoff; }
    int32_t envelopePhase() const { return mEnvPhase; }
    float envelopeValue() const { return mEnvValue; }
    int32_t attackLength() const { return mAttackLength; }
    int32_t decayLength() const { return mDecayLength; }

private:
    void applyClamps(bool bypass, float cutoffHz, float resonance, float envAmount);
    void updateCoefficients(float cutoff);
    // One section in direct form I with the given coefficients; a section whose output is
    // not finite is cleared and gives 0. Inline: it runs four times per sample.
    static float runSection(Section& s, const std::array<float, 5>& c, float x)
    {
        return s.advance(x, c[0] * x + c[1] * s.x1 + c[2] * s.x2 + c[3] * s.y1 + c[4] * s.y2);
    }
    static float runSection(Section& s, float x) { return runSection(s, s.c, x); }
    // One sample of the filter envelope; the coefficients follow the modulated cutoff.
    void advanceEnvelope();
    // The four sections over n samples in place, sample i with coefficients[i].
    void runSections(const std::array<float, 5>* coefficients, float* left, float* right, int n);

    std::array<Section, 4> mSections{}; // A, B left; C, D right
    float mSampleRate = 44100.0f;
    float mBaseCutoff = 20.0f;
    float mResonance = 1.0f;
    float mEnvAmount = 0.0f;
    float mLastCutoff = -1.0f;
    float mLastResonance = -1.0f;
    float mLastExponent = std::numeric_limits<float>::quiet_NaN(); // of the last sweep factor
    float mLastSweepFactor = 1.0f;
    bool mBypass = false;
    int32_t mEnvPhase = 0; // 0 off, 1 attack, 2 decay
    float mEnvValue = 0.0f;
    int32_t mEnvCounter = 0;
    int32_t mAttackLength = 0;
    int32_t mDecayLength = 0;
};

} // namespace ovra
