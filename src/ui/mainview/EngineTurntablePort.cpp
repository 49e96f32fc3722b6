/*
 * Forwards the turntable model's calls to the engine's deck, with the mixer levels passed through
 * deckUnit on the way. Commands and read-outs go straight to mDeck; the bound pad sample alone
 * comes from mView. The port holds no state beyond those two references, so the deck and the view
 * must both outlive it.
 */
#include "ui/mainview/EngineTurntablePort.h"

#include "engine/TurntableDeck.h"
#include "ui/mainview/MachineView.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::mainview
{
namespace
{
// The NaN test comes first because std::clamp would hand a NaN straight back: its comparisons are
// both false. So -0.2 gives 0, 1.7 gives 1 and an infinity lands on the nearer end.
float deckUnit(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}
} // namespace

void EngineTurntablePort::setMotor(bool on) { mDeck.setMotorOn(on); }
void EngineTurntablePort::brakeMotor() { mDeck.applyBrake(); }
// The deck takes these in the opposite order, speed first; the speed is passed on unclamped.
void EngineTurntablePort::setTouch(bool touching, float speed) { mDeck.setScratch(speed, touching); }
void EngineTurntablePort::setDeckPad(int pad) { mDeck.setDeckPad(pad); }
void EngineTurntablePort::setMixEngaged(bool engaged) { mDeck.setMixerOn(engaged); }
void EngineTurntablePort::setCrossfader(float position) { mDeck.setCrossfader(deckUnit(position)); }
void EngineTurntablePort::setCurve(float curve) { mDeck.setCrossfaderCurve(deckUnit(curve)); }
void EngineTurntablePort::setHamster(bool reversed) { mDeck.setCrossfaderReverse(reversed); }

void EngineTurntablePort::setUpfader(int channel, float level)
{
    // Any channel but 0 counts as channel 1, so even -1 or 5 moves a fader, while setEq drops a
    // channel or band outside its range.
    mDeck.setUpfader(channel != 0 ? 1 : 0, deckUnit(level));
}

void EngineTurntablePort::setEq(int channel, int band, float value)
{
    if (channel >= 0 && channel <= 1 && band >= 0 && band <= 2)
        mDeck.setEq(channel, band, deckUnit(value));
}

void EngineTurntablePort::seek(int64_t sample) { mDeck.requestSeek(sample); }
float EngineTurntablePort::playFraction() const { return mDeck.getRevolutionFraction(); }
int64_t EngineTurntablePort::playPosition() const { return mDeck.getPlayPosition(); }
int64_t EngineTurntablePort::waveformSpan() const { return mDeck.getRevolutionLength(); }
bool EngineTurntablePort::isSpinning() const { return mDeck.isMoving(); }
turntable::BoundPadSample EngineTurntablePort::boundPadSample() const { return mView.turntableBoundSample(); }
} // namespace ovra::ui::mainview
