#pragma once

#include "dsp/VoiceEnvelope.h"
#include "dsp/VoiceFilter.h"
#include "engine/VoiceMultiFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace ovra
{
class PadParameters;

// One sounding pad: reads a sample at a pitch, shapes it with the amplitude envelope and a
// 1.5 ms raised-cosine click gate, colours it with the converter table and the filter
// stages, and adds it, panned, into a buffer. Audio thread only, except construction and
// prepare (message thread, render stopped). Never locks or allocates.
class VoiceRenderer
{
public:
    struct EnvelopeSteps
    {
        int32_t attack = 0;
        int32_t decay = 31;
        int32_t sustain = 0;
        int32_t release = 0;
    };

    struct FilterSettings
    {
        bool filterBypass = true;
        float cutoff = 500.0f;
        float resonance = 3.2f;
        float envelopeAmount = 100.0f;
        int32_t resonantPreset = 0; // 0 = off
        float brightness = 1.0f;
        bool multiFilterOn = false;
        int32_t multiFilterMode = 0;
        float multiFilterCutoff = 1000.0f;
        float multiFilterResonance = 0.707f;
    };

    struct PlaybackSettings
    {
        float volume = 1.0f;
        float pan = 0.0f;
        float startPoint = 0.0f;
        float endPoint = 1.0f;
        int32_t audioMode = 0;   // 0 stereo, 1 mono sum, 2 mono left, 3 mono right
        int32_t triggerMode = 0; // 1 gate, 0 one-shot
        int32_t channelAssignment = 0;
        float loopPoint = 0.0f; // 0 = no loop
        float turntablePitch = 0.0f;
        int32_t mixGroup = 0;
        int32_t pitchMode = 0; // 1 clean, 0 machine-style
        float finePitch = 0.0f;
    };

    enum GateState : int32_t
    {
        gateIdle = 0,
        gateFadingIn = 1,
        gateOpen = 2,
        gateFadingOut = 3,
        gateFinished = 4,
    };

    // The region of a sound of N samples, from its start, end and loop fractions. Fractions
    // that are not finite take their defaults (0, 1, 0) and all are clamped to 0..1 first,
    // so a damaged document can never produce an index outside the sound.
    struct Region
    {
        int32_t startIndex = 0;
        int32_t endIndex = 0;
        bool loopOn = false;
        int32_t loopStart = 0;
        double loopLength = 0.0;
    };
    static Region computeRegion(int numSamples, float startPoint, float endPoint, float loopPoint) noexcept;

    VoiceRenderer();

    void prepare(double sampleRate);

    // Back to the idle state (not active, no sound).
    void reset() noexcept;

    void start(const juce::AudioBuffer<float>* sound, const EnvelopeSteps& envelope,
               const FilterSettings& filter, const PlaybackSettings& playback, float velocity, float pitch,
               double soundRate, int32_t pad, const PadParameters* liveParameters, bool fixedParameters,
               int32_t parameterPad, bool sevenBitPitch) noexcept;

    // Adds the voice into out[startSample, startSample + numSamples).
    void renderVoice(juce::AudioBuffer<float>& out, int startSample, int numSamples) noexcept;
    // Same, into raw channel pointers (1 or 2 channels).
    void renderVoice(float* const* channels, int numChannels, int startSample, int numSamples) noexcept;

    void updateFilterSettings(bool filterBypass, int32_t resonantPreset, float cutoff, float resonance,
                              float envelopeAmount, float brightness) noexcept;
    void setMultiFilterTargets(bool on, int32_t mode, float cutoff, float resonance) noexcept;
    void updateRegion(float startPoint, float endPoint, float loopPoint) noexcept;

    // Starts the 1.5 ms fade-out of a gate that is fading in or open (a choke).
    void fadeOut() noexcept;
    // Gate release: envelope into release and the click gate fades out.
    void releaseGate() noexcept;
    // The end of the sound, as at the region's end: the click gate fades out and a running
    // envelope enters release.
    void endSound() noexcept;

    // Deck mode (the turntable deck's voice): a non-null source makes the voice follow the
    // deck's rate, wrap around its region and ignore its envelope. Set after start.
    void setDeckRateSource(const double* rate) noexcept;
    bool isDeckVoice() const noexcept;
    // Deck mode: crossfades to a new play position.
    void requestJump(int64_t position) noexcept;
    // Deck mode: where the platter is within a revolution (-1 when unknown) and the samples
    // of one revolution (-1 when unknown).
    float getRevolutionFraction() const noexcept;
    int64_t getRevolutionLength() const noexcept;

    // A sounding, unlooped voice continues on a longer version of its sound; returns whether
    // it switched.
    bool continueOn(const juce::AudioBuffer<float>* longer) noexcept;

    // Set by the renderer before every span.
    void setConverter(const float* table, bool enabled) noexcept
    {
        mConverterTable = table;
        mConverterOn = enabled;
    }
    void setEnvelopeZipper(bool on) noexcept { mEnvelope.setZipperSteps(on); }
    void setLoopLimit(int32_t limit) noexcept;

    bool isActive() const noexcept { return mActive.load(std::memory_order_acquire); }
    int32_t getPad() const noexcept { return mPad.load(std::memory_order_acquire); }
    int32_t getParameterPad() const noexcept { return mParameterPad.load(std::memory_order_acquire); }
    int64_t getReportedPosition() const noexcept { return mReportedPosition; }
    const juce::AudioBuffer<float>* getSound() const noexcept { return mSound; }
    int32_t getChannelAssignment() const noexcept { return mChannelAssignment; }
    int32_t getMixGroup() const noexcept { return mMixGroup; }
    int32_t getTriggerMode() const noexcept { return mTriggerMode; }
    bool hasFixedParameters() const noexcept { return mFixedParameters; }
    // The pad mirror the voice re-reads while it plays; null for fixed parameters.
    const PadParameters* getLiveParameters() const noexcept { return mLiveParameters; }
    GateState getGateState() const noexcept { return static_cast<GateState>(mGateState); }
    float getGateGain() const noexcept { return mGateGain; }
    int32_t getGateRamp() const noexcept { return mGateRamp; }
    double getBaseStep() const noexcept { return mBaseStep; }
    double getReadPosition() const noexcept { return mReadPosition; }
    const Region& getRegion() const noexcept { return mRegion; }
    int32_t getLoopsDone() const noexcept { return mLoopsDone; }

private:
    float nextGateGain() noexcept;
    void readFrame(double increment, double tune, float& left, float& right) const noexcept;
    // The windowed-sinc kernel at the read position, shared by both channels.
    static constexpr int maxSincTaps = 64;
    int sincWeights(double increment, double* weights, int& firstTap) const noexcept;
    float applySinc(int channel, const double* weights, int count, int firstTap) const noexcept;
    float applyConverter(float value) const noexcept;
    void applyPan(float pan, float& leftGain, float& rightGain) const noexcept;

    const juce::AudioBuffer<float>* mSound = nullptr;
    double mReadPosition = 0.0;
    double mBaseStep = 1.0;
    Region mRegion;
    int32_t mLoopsDone = 0;
    int32_t mLoopLimit = 7;
    int32_t mLoopFadeStart = 3;
    float mVelocity = 0.0f;
    float mCoarsePitch = 0.0f;
    float mTurntablePitch = 0.0f;
    double mTurntableRatio = 1.0;
    float mFinePitch = 0.0f;
    double mFineRatio = 1.0;
    int32_t mPitchMode = 0;

    std::atomic<int32_t> mPad{-1};
    std::atomic<int32_t> mParameterPad{-1};
    std::atomic<bool> mActive{false};
    int64_t mReportedPosition = -1;

    float mVolume = 1.0f;
    float mPan = 0.0f;
    float mLeftGain = 0.70710677f;
    float mRightGain = 0.70710677f;
    const PadParameters* mLiveParameters = nullptr;
    int32_t mAudioMode = 0;
    int32_t mTriggerMode = 0;
    int32_t mChannelAssignment = 0;
    int32_t mMixGroup = 0;
    bool mFixedParameters = false;
    double mSampleRate = 44100.0;

    VoiceEnvelope mEnvelope;
    bool mConverterOn = false;
    const float* mConverterTable = nullptr;
    VoiceFilter mFilter;
    float mRawCutoff = 500.0f;
    float mRawResonance = 3.2f;
    float mRawEnvelopeAmount = 100.0f;
    int32_t mResonantPreset = 0;
    VoiceMultiFilter mMultiFilter;

    int32_t mGateState = gateIdle;
    float mGateGain = 0.0f;
    int32_t mGateRamp = 66;
    int32_t mGateCounter = 0;
    float mGateFadeStartGain = 1.0f;
};
} // namespace ovra
