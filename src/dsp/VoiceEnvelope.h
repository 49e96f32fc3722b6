#pragma once

#include <array>
#include <cstdint>

namespace ovra
{

// The pad voice's amplitude envelope: attack, decay, sustain and release looked up from the
// machine's 32-step time tables, advanced on control ticks (250 per second) and smoothed per
// sample. Audio thread; no allocation.
class VoiceEnvelope
{
public:
    enum class Stage : int32_t
    {
        idle = 0,
        attack = 1,
        decay = 2,
        sustain = 3,
        release = 4,
    };

    static constexpr int numSteps = 32;
    static constexpr float controlTickRate = 250.0f;
    static constexpr float holdingDecayMs = 50000.0f; // from here on the level does not decay

    static const std::array<float, numSteps>& attackTimesMs();
    static const std::array<float, numSteps>& decayTimesMs();
    static const std::array<float, numSteps>& releaseTimesMs();

    VoiceEnvelope() { prepare(44100.0); }

    void prepare(double sampleRate);

    // Starts the envelope. Indices are clamped to 0..31; regions longer than 2.5 s stretch the
    // decay in proportion.
    void setTimes(int attackIndex, int decayIndex, int sustainIndex, int releaseIndex, float regionSeconds);

    float next();
    // The same as n calls of next(), their results in out[0 .. n): between control ticks
    // only the smoothing runs per sample.
    void nextMany(float* out, int n);
    void release();

    // Whether next() would return value() unchanged for every sample to come until the
    // stage or the zipper setting changes: a holding decay at full level or a sustain at
    // its level, with the smoothing at its fixed point.
    bool isSettled() const;
    // The same as numSamples calls of next() on a settled envelope: only the control tick
    // counter moves.
    void skipSettled(int numSamples);

    void setZipperSteps(bool quantiseTo255Steps) { mZipperSteps = quantiseTo255Steps; }

    Stage stage() const { return mStage; }
    float value() const { return mValue; }
    float level() const { return mLevel; }
    int32_t samplesPerTick() const { return mSamplesPerTick; }
    float lengthScale() const { return mLengthScale; }
    float sustainLevel() const { return mSustain; }

private:
    float coefficientFor(float timeMs) const;

    Stage mStage = Stage::idle;
    float mValue = 0.0f;
    float mLevel = 0.0f;
    int32_t mTickCounter = 0;
    int32_t mSamplesPerTick = 1;
    float mTickRate = controlTickRate;
    float mAttackCoef = 0.0f;
    float mDecayCoef = 0.0f;
    float mSustain = 0.0f;
    float mReleaseCoef = 0.0f;
    float mAttackMs = 0.0f;
    float mDecayMs = 0.0f;
    float mReleaseMs = 0.0f;
    float mLengthScale = 1.0f;
    bool mZipperSteps = false;
};

} // namespace ovra
