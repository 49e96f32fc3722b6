#pragma once

#include "effects/builtin/SweptFilterEffect.h"

#include <array>

namespace ovra
{
// A chain of 2, 4, 6 or 8 first-order all-pass stages per channel whose break frequency a
// sine LFO sweeps up to two octaves either way around `centre`, with feedback from the last
// stage into the first and an equal mix of input and all-pass output.
class PhaserEffect final : public SweptFilterEffect
{
public:
    static constexpr int rateParam = 0;
    static constexpr int depthParam = 1;
    static constexpr int feedbackParam = 2;
    static constexpr int centreParam = 3;
    static constexpr int stagesParam = 4;
    static constexpr int syncParam = 5;
    static constexpr int maxStages = 8;

    int getType() const override;
    bool isParameterEnabled(int index) const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    struct Channel
    {
        std::array<float, maxStages> inputs{};
        std::array<float, maxStages> outputs{};
        float feedback = 0.0f;
    };

    void clearState() noexcept override;

    std::array<Channel, 2> mChannels{};
};
} // namespace ovra
