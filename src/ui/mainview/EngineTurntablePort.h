#pragma once

#include "ui/turntable/TurntableDeckPort.h"

namespace ovra
{
class TurntableDeck;
}

namespace ovra::ui::mainview
{
class MachineView;

// The turntable model's deck over the engine's: the mixer's values are clamped to 0..1 on the
// way (a stray NaN reads as 0), and the bound sample is the one the main view decoded for the
// deck pad.
class EngineTurntablePort final : public turntable::TurntableDeckPort
{
public:
    EngineTurntablePort(TurntableDeck& deck, MachineView& view) noexcept : mDeck(deck), mView(view) {}

    void setMotor(bool on) override;
    void brakeMotor() override;
    void setTouch(bool touching, float speed) override;
    void setDeckPad(int pad) override;
    void setMixEngaged(bool engaged) override;
    void setCrossfader(float position) override;
    void setCurve(float curve) override;
    void setHamster(bool reversed) override;
    void setUpfader(int channel, float level) override;
    void setEq(int channel, int band, float value) override;
    void seek(int64_t sample) override;

    float playFraction() const override;
    int64_t playPosition() const override;
    int64_t waveformSpan() const override;
    bool isSpinning() const override;
    turntable::BoundPadSample boundPadSample() const override;

private:
    TurntableDeck& mDeck;
    MachineView& mView;
};
} // namespace ovra::ui::mainview
