#pragma once

#include "effects/BuiltinEffect.h"
#include "effects/builtin/LfoPhase.h"
#include "effects/builtin/StereoDelayLines.h"

#include <vector>

namespace ovra
{
// The machine the chorus and the flanger share: one short delay line per channel whose delay
// an LFO sweeps around a centre delay, with feedback into the line and an equal mix of input
// and delayed signal. The right channel reads the LFO a quarter cycle later. The two effects
// differ only in the constants of their Shape.
class SweptDelayEffect : public BuiltinEffect
{
public:
    static constexpr int rateParam = 0;
    static constexpr int depthParam = 1;
    static constexpr int delayParam = 2;
    static constexpr int feedbackParam = 3;
    static constexpr int syncParam = 4;

    struct Shape
    {
        int type;
        double lineSeconds;      // line length: ceil(lineSeconds x rate), at least 4, plus 4
        float sweepMs;           // sweep at depth 100 %
        float minCentreMs;
        float maxCentreMs;
        float minFeedback;       // feedback gain range
        float floorMs;           // the swept delay's lower limit in ms (0: none)
    };

    explicit SweptDelayEffect(const Shape& shape);

    int getType() const override;
    bool isParameterEnabled(int index) const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    int getLineLength() const noexcept { return mLines.length; }

private:
    void prepareForRate(double rate) override;
    void clearState() noexcept override;

    Shape mShape;
    StereoDelayLines mLines;
    effectmath::LfoPhase mLfo;
};
} // namespace ovra
