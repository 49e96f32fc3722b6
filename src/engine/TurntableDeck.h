#pragma once

#include "realtime/AudioThreadWake.h"

#include "engine/BlockRamp.h"
#include "engine/DeckChannelEq.h"
#include "engine/VoiceRenderer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace ovra
{
// The turntable: a deck that plays one pad's sample on a voice of its own at the platter's
// rate (motor, brake, scratching and wow), and a two-channel mixer that sets the deck
// (channel 1) against the machine's own output (channel 2) with a three-band equaliser and
// an upfader per channel and a crossfader between them.
//
// Threads: the inputs are written by the message thread (the turntable's view model) as
// single atomic values; prepare runs on the message thread with the render stopped; render
// runs on the audio thread once per block and neither locks nor allocates.
class TurntableDeck
{
public:
    // What the deck needs of the engine around it, on the audio thread.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The sound of the pad's sample id in the sample cache, with its recorded rate (0 when
        // it has none). False when the pad has no sample or the cache does not hold it.
        virtual bool findPadSound(int pad, const juce::AudioBuffer<float>*& sound, double& rate) noexcept = 0;
        // The pad's voice parameters as a voice start reads them.
        virtual void readPadVoiceParams(int pad, float& pitch, VoiceRenderer::EnvelopeSteps& envelope,
                                        VoiceRenderer::FilterSettings& filter,
                                        VoiceRenderer::PlaybackSettings& playback) noexcept = 0;
        virtual bool sevenBitPitch() const noexcept = 0;
        // The deck took the pad over: every pad voice of that pad goes into release.
        virtual void deckTookPad(int pad) noexcept = 0;
        // The pad's turntable speed as it stands now, in semitones (base speed and pitch
        // fader): the deck voice follows it while it plays. False keeps what the voice
        // started with.
        virtual bool readPadTurntablePitch(int pad, float& semitones) noexcept
        {
            juce::ignoreUnused(pad, semitones);
            return false;
        }
    };

    enum Band
    {
        eqHigh = DeckChannelEq::high,
        eqMid = DeckChannelEq::mid,
        eqLow = DeckChannelEq::low,
    };

    static constexpr double maxRate = 8.0;
    static constexpr double engagedRate = 0.005;
    static constexpr double snapTolerance = 0.005;
    static constexpr double motorOnSeconds = 0.004;
    static constexpr double brakeSeconds = 0.12;
    static constexpr double coastSeconds = 0.9;
    static constexpr double wowHz = 0.7;
    static constexpr double gateSeconds = 0.012;

    TurntableDeck();

    TurntableDeck(const TurntableDeck&) = delete;
    TurntableDeck& operator=(const TurntableDeck&) = delete;

    //==============================================================================
    // Inputs (message thread).
    void setDeckPad(int pad) noexcept { mDeckPad.store(pad, std::memory_order_relaxed); }
    int getDeckPad() const noexcept { return mDeckPad.load(std::memory_order_relaxed); }
    // Switching the motor (on or off) lets go of the brake.
    void setMotorOn(bool on) noexcept;
    // The brake: motor off, and the platter stops in a fraction of a second.
    void applyBrake() noexcept;
    bool isMotorOn() const noexcept { return mMotor.load(std::memory_order_relaxed); }
    bool isBraking() const noexcept { return mBrake.load(std::memory_order_relaxed); }
    // A hand on the platter: while engaged the platter turns at the value (clamped to -8..8,
    // 0 when not finite) with no inertia. Value and engaged flag travel as one word.
    void setScratch(float value, bool engaged) noexcept;
    void setWowDepth(float depth) noexcept { mWowDepth.store(depth, std::memory_order_relaxed); }
    // Moves the playing deck voice to a sample position (served once, by the next block).
    void requestSeek(int64_t position) noexcept { mSeek.store(position, std::memory_order_release); }
    void setMixerOn(bool on) noexcept { mMixerOn.store(on, std::memory_order_relaxed); }
    bool isMixerOn() const noexcept { return mMixerOn.load(std::memory_order_relaxed); }
    void setCrossfader(float position) noexcept { mCrossfader.store(position, std::memory_order_relaxed); }
    void setCrossfaderCurve(float curve) noexcept { mCurve.store(curve, std::memory_order_relaxed); }
    void setCrossfaderReverse(bool reverse) noexcept { mReverse.store(reverse, std::memory_order_relaxed); }
    // channel 0 is the deck, 1 the machine.
    void setUpfader(int channel, float level) noexcept;
    void setEq(int channel, int band, float knob) noexcept;
    // The mixer's inputs as they were last set (0.5 for an EQ outside its channels and bands).
    float getCrossfader() const noexcept { return mCrossfader.load(std::memory_order_relaxed); }
    float getCrossfaderCurve() const noexcept { return mCurve.load(std::memory_order_relaxed); }
    bool isCrossfaderReversed() const noexcept { return mReverse.load(std::memory_order_relaxed); }
    float getUpfader(int channel) const noexcept
    {
        return mUpfaders[static_cast<size_t>(channel & 1)].load(std::memory_order_relaxed);
    }
    float getEq(int channel, int band) const noexcept
    {
        return (channel == 0 || channel == 1) && band >= 0 && band < DeckChannelEq::numBands
                   ? mEqKnobs[static_cast<size_t>(channel * DeckChannelEq::numBands + band)].load(
                         std::memory_order_relaxed)
                   : 0.5f;
    }

    //==============================================================================
    // Read-outs for the display (any thread).
    float getDeckRate() const noexcept { return mDeckRateDisplay.load(std::memory_order_relaxed); }
    int getDeckVoicePad() const noexcept { return mVoicePadDisplay.load(std::memory_order_relaxed); }
    float getRevolutionFraction() const noexcept { return mVoice.getRevolutionFraction(); }
    int64_t getRevolutionLength() const noexcept { return mVoice.getRevolutionLength(); }
    // The deck voice's position in samples of its sound; -1 while it plays nothing.
    int64_t getPlayPosition() const noexcept { return mVoice.getReportedPosition(); }
    // The platter's speed after the last block (1 nominal) and whether a hand held it then.
    double getPlatterSpeed() const noexcept { return mPlatterSpeed.load(std::memory_order_relaxed); }
    bool isScratching() const noexcept { return mScratching.load(std::memory_order_relaxed); }
    // The motor is on, a hand held the platter in the last block, or it still turns.
    bool isMoving() const noexcept
    {
        return isMotorOn() || isScratching() || std::fabs(getPlatterSpeed()) > engagedRate;
    }

    //==============================================================================
    // Prepare (message thread, render stopped).
    // The deck voice for the rate, back at rest; the platter's sample period follows it.
    void prepareVoice(int blockSize, double sampleRate);
    // The mixer: chunk buffers of two channels of chunkFrames, the gate and the crossfader,
    // upfaders and equalisers snapped to their settings.
    void prepareMixer(double sampleRate, int chunkFrames);
    // The mixer gate jumps to where the mixer switch says (on: open).
    void snapGate() noexcept;

    //==============================================================================
    // Audio thread: one block of n samples on the output view (one or two channels).
    void render(float* const* view, int viewChannels, int n, Host& host) noexcept;

    //==============================================================================
    // The pieces of the deck's arithmetic.
    // The platter speed after n samples of motor or brake.
    static double nextPlatterSpeed(double speed, bool motorOn, bool brake, int n,
                                   double samplePeriod) noexcept;
    // A value as a deck rate: clamped to -8..8, 0 when not finite.
    static double clampRate(double rate) noexcept;
    struct CrossfaderGains
    {
        float deck = 1.0f;    // channel 1
        float machine = 1.0f; // channel 2
    };
    // Curve 0 is the constant-power law; curve 1 holds each side at full level until the
    // fader is within 2 % of the far end.
    static CrossfaderGains crossfaderGains(float position, float curve, bool reverse) noexcept;
    // An EQ knob or upfader setting as the mixer uses it.
    static float knobValue(float knob) noexcept;
    static float upfaderValue(float level) noexcept;

    // State (audio thread; tests read it between blocks).
    double getExactDeckRate() const noexcept { return mDeckRate; }
    double getSamplePeriod() const noexcept { return mSamplePeriod; }
    // How many blocks moved the platter towards its motor's target speed.
    int64_t getPlatterSteps() const noexcept { return mPlatterSteps; }
    bool isVoiceReleasing() const noexcept { return mReleasing; }
    // Blocks that found the deck stopped, without a voice and with the mixer closed (tests).
    int64_t restBlocks() const noexcept { return mRestBlocks; }
    const VoiceRenderer& voice() const noexcept { return mVoice; }
    VoiceRenderer& voice() noexcept { return mVoice; }
    float getGate() const noexcept { return mGate.current; }
    const DeckChannelEq& channelEq(int channel) const noexcept
    {
        return mEq[static_cast<size_t>(channel & 1)];
    }
    int getChunkCapacity() const noexcept { return mChunkCapacity; }

private:
    // The block ramp's linear ramp, moved sample by sample.
    struct SampleRamp : BlockRamp
    {
        float next() noexcept;
        bool isMoving() const noexcept { return remaining > 0; }
    };

    void updateSpeed(int n) noexcept;
    // The motor runs, a hand holds the platter or the platter still turns.
    bool engaged() const noexcept;
    void followEqKnobs() noexcept;
    void followDeckPad(Host& host) noexcept;
    void followPadSpeed(Host& host) noexcept;
    void serveSeek() noexcept;
    void mix(float* const* view, int channels, int n) noexcept;
    void releaseVoice() noexcept;

    // Inputs.
    WakingAtomic<int> mDeckPad{-1};
    WakingAtomic<bool> mMotor{false};
    WakingAtomic<bool> mBrake{false};
    WakingAtomic<uint64_t> mScratchWord{0};
    WakingAtomic<float> mWowDepth{0.0f};
    WakingAtomic<int64_t> mSeek{-1};
    WakingAtomic<bool> mMixerOn{false};
    WakingAtomic<float> mCrossfader{0.5f};
    WakingAtomic<float> mCurve{1.0f};
    WakingAtomic<bool> mReverse{false};
    std::array<WakingAtomic<float>, 2> mUpfaders;
    std::array<WakingAtomic<float>, 6> mEqKnobs; // channel 1 high, mid, low, then channel 2

    // Deck state.
    double mSamplePeriod = 1.0 / 44100.0;
    // Written by the render, read by the display on the message thread.
    std::atomic<double> mPlatterSpeed{0.0};
    double mWowPhase = 0.0;
    int64_t mPlatterSteps = 0;
    double mDeckRate = 0.0; // the deck voice follows this value
    std::atomic<float> mDeckRateDisplay{0.0f};
    std::atomic<bool> mScratching{false};
    VoiceRenderer mVoice;
    int mVoicePad = -1;
    int64_t mRestBlocks = 0;
    std::atomic<int> mVoicePadDisplay{-1};
    bool mReleasing = false;

    // Mixer state.
    SampleRamp mGate;
    std::array<DeckChannelEq, 2> mEq;
    juce::AudioBuffer<float> mDeckBuffer;
    juce::AudioBuffer<float> mEqBuffer1;
    juce::AudioBuffer<float> mEqBuffer2;
    int mChunkCapacity = 0;
    float mPreviousGain1 = 1.0f;
    float mPreviousGain2 = 1.0f;
    float mPreviousUpfader1 = 1.0f;
    float mPreviousUpfader2 = 1.0f;
};
} // namespace ovra
