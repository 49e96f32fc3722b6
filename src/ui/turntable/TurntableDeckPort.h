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
// over the engine and answers every call; a model with none installed uses Unattached.
class TurntableDeckPort
{
public:
    virtual ~TurntableDeckPort() = default;

    virtual void setMotor(bool on) = 0;
    virtual void brakeMotor() = 0;
    virtual void setTouch(bool touching, float speed) = 0;
    virtual void setDeckPad(int pad) = 0;
    virtual void setMixEngaged(bool engaged) = 0;
    virtual void setCrossfader(float position) = 0;
    virtual void setCurve(float curve) = 0;
    virtual void setHamster(bool reversed) = 0;
    virtual void setUpfader(int channel, float level) = 0;
    virtual void setEq(int channel, int band, float value) = 0;
    virtual void seek(int64_t sample) = 0;

    // Where the platter stands within one revolution, 0..1; -1 when nothing plays.
    virtual float playFraction() const = 0;
    // The deck voice's position in samples of its sound; -1 when nothing plays.
    virtual int64_t playPosition() const = 0;
    // The samples of one revolution (the mixer shows twice this around the play position); 0
    // when unknown.
    virtual int64_t waveformSpan() const = 0;
    virtual bool isSpinning() const = 0;
    virtual BoundPadSample boundPadSample() const = 0;

    // The deck of a model with none installed.
    class Unattached;
};

// The deck of a model with none installed (no engine to drive): every write is dropped and
// every read answers "nothing plays" (-1, false, no sample).
class TurntableDeckPort::Unattached final : public TurntableDeckPort
{
public:
    void setMotor(bool /*on*/) override {}
    void brakeMotor() override {}
    void setTouch(bool /*touching*/, float /*speed*/) override {}
    void setDeckPad(int /*pad*/) override {}
    void setMixEngaged(bool /*engaged*/) override {}
    void setCrossfader(float /*position*/) override {}
    void setCurve(float /*curve*/) override {}
    void setHamster(bool /*reversed*/) override {}
    void setUpfader(int /*channel*/, float /*level*/) override {}
    void setEq(int /*channel*/, int /*band*/, float /*value*/) override {}
    void seek(int64_t /*sample*/) override {}
    float playFraction() const override { return -1.0f; }
    int64_t playPosition() const override { return -1; }
    int64_t waveformSpan() const override { return 0; }
    bool isSpinning() const override { return false; }
    BoundPadSample boundPadSample() const override { return {}; }
};
} // namespace ovra::ui::turntable
