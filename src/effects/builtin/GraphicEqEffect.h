#pragma once

#include "effects/BuiltinEffect.h"
#include "effects/builtin/EqFilterBank.h"

#include <array>

namespace ovra
{
// Eight-band graphic equaliser: a low shelf at 63 Hz, peaking bands at 125 Hz .. 4 kHz and
// a high shelf at 8 kHz, one gain parameter (dB) per band taken once per block from the
// base smoothers. Channels 0 and 1, each with its own bank.
class GraphicEqEffect final : public BuiltinEffect
{
public:
    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    const EqFilterBank& bank(int channel) const noexcept { return mBanks[static_cast<size_t>(channel)]; }

private:
    // Both banks flat at the prepared rate.
    void prepareForRate(double rate) override;
    void clearState() noexcept override;
    void designBank(EqFilterBank& bank,
                    const std::array<float, EqFilterBank::numBands>& amplitudes) const noexcept;

    std::array<EqFilterBank, 2> mBanks{};
};
} // namespace ovra
