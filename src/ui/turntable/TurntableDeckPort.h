#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace ovra::ui::turntable
{
// The decoded sample the deck plays. The id and the cache's version of it name the sound:
// a buffer's address alone may be reused by another sound of the same length.
struct BoundPadSample
{
    const juce::AudioBuffer<float>* buffer = nullptr;
    double sampleRate = 44100.0;
    int64_t length = 0;
    juce::String sampleId;
    uint64_t version = 0;
};

// What the turntable's model drives and reads of the engine's deck. The application installs one
// over the engine; this base is the deck of a model with none installed: every write is
// dropped and every read answers "nothing plays" (-1, false, no sample).
class TurntableDeckPort
{
public:
    virtual ~TurntableDeckPort() = default;

    virtual void setMotor(bool /*on*/) {}
    virtual void brakeMotor() {}
    virtual void setTouch(bool /*touching*/, float /*speed*/) {}
    virtual void setDeckPad(int /*pad*/) {}
    virtual void setMixEngaged(bool /*engaged*/) {}
    virtual void setCrossfader(float /*position*/) {}
    virtual void setCurve(float /*curve*/) {}
    virtual void setHamster(bool /*reversed*/) {}
    virtual void setUpfader(int /*channel*/, float /*level*/) {}
    virtual void setEq(int /*channel*/, int /*band*/, float /*value*/) {}
    virtual void seek(int64_t /*sample*/) {}

    // Where the platter stands within one revolution, 0..1; -1 when nothing plays.
    virtual float playFraction() const { return -1.0f; }
    // The deck voice's position in samples of its sound; -1 when nothing plays.
    virtual int64_t playPosition() const { return -1; }
    // The samples of one revolution (the mixer shows twice this around the play position); 0
    // when unknown.
    virtual int64_t waveformSpan() const { return 0; }
    virtual bool isSpinning() const { return false; }
    virtual BoundPadSample boundPadSample() const { return {}; }
};
} // namespace ovra::ui::turntable
