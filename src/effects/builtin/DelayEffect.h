#pragma once

#include "effects/BuiltinEffect.h"
#include "effects/builtin/LfoPhase.h"
#include "effects/builtin/StereoDelayLines.h"

#include <atomic>
#include <vector>

namespace ovra
{
// A stereo echo of 1 to 2000 ms, free or synced to the tempo, with a feedback path darkened
// by a one-pole low-pass: "Digital", "Tape" (the time wobbles with a 0.6 Hz sine) or
// "PingPong" (each line feeds the other). The output is the input plus the echo at full
// level.
class DelayEffect final : public BuiltinEffect
{
public:
    static constexpr int modeParam = 0;
    static constexpr int timeParam = 1;
    static constexpr int syncParam = 2;
    static constexpr int feedbackParam = 3;
    static constexpr int toneParam = 4;
    static constexpr int wobbleParam = 5;

    int getType() const override;
    bool isParameterEnabled(int index) const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;
    // The echoes of the last block's time and feedback down to the echo floor (EchoTail).
    int getTailSamples() const noexcept override { return mTailSamples.load(std::memory_order_relaxed); }
    // The echo time of the last block: the silence before an echo.
    int getTailGapSamples() const noexcept override { return mEchoSamples.load(std::memory_order_relaxed); }

    int getLineLength() const noexcept { return mLines.length; }
    // The largest magnitude held in either line (tests).
    float linePeak() const noexcept;

private:
    void prepareForRate(double rate) override;
    void clearState() noexcept override;
    float read(const std::vector<float>& line, int writeIndex, float delay) const noexcept;

    StereoDelayLines mLines;
    // The tape mode's wobble.
    effectmath::LfoPhase mLfo;
    float mToneA = 0.0f;
    float mToneB = 0.0f;
    std::atomic<int> mEchoSamples{ 0 };
    std::atomic<int> mTailSamples{ 0 };
};
} // namespace ovra
