#pragma once

#include "realtime/AudioThreadWake.h"

#include "dsp/VoiceEnvelope.h"
#include "dsp/VoiceFilter.h"
#include "engine/ConverterStage.h"
#include "engine/SincReadKernel.h"
#include "engine/VoiceMultiFilter.h"
#include "model/PadMirrorSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cmath>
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

        // The one bypass rule of the voice filter stage: its flag, or a cutoff above the
        // default machine rate with no resonance.
        static constexpr bool stageBypassed(float cutoff, float resonance, bool bypassFlag) noexcept
        {
            return (cutoff >= 26041.0f && resonance <= 1.0f) || bypassFlag;
        }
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

    // A pad's voice parameters as read once from its mirror (AudioEngine::readPadVoiceSettings).
    struct VoiceSettings
    {
        float pitch = 0.0f;
        EnvelopeSteps envelope;
        FilterSettings filter;
        PlaybackSettings playback;
    };

    // Everything a voice starts with (see start).
    struct StartSettings
    {
        const juce::AudioBuffer<float>* sound = nullptr;
        EnvelopeSteps envelope;
        FilterSettings filter;
        PlaybackSettings playback;
        float velocity = 1.0f;
        float pitch = 0.0f;
        double soundRate = 0.0;
        int32_t pad = -1;
        const PadParameters* liveParameters = nullptr;
        bool fixedParameters = false;
        int32_t parameterPad = -1;
        bool sevenBitPitch = true;
        // The sound through the converter stage, sample for sample (see ConverterStage.h);
        // optional.
        const juce::AudioBuffer<float>* convertedSound = nullptr;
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

    // An idle voice set up for 44100 Hz until the first prepare.
    VoiceRenderer();

    // Message thread, render stopped: the engine rate (envelope control steps, filter
    // ramps, click-gate ramp of 1.5 ms); envelope, filters and gate come to rest.
    void prepare(double sampleRate);

    // Back to the idle state: no sound, not active, pads -1, envelope, filter states and
    // gate at rest, no deck source.
    void reset() noexcept;

    // Starts sound with the region, loop, pan, pitch (whole semitones, on the 1/128 grid
    // in the machine mode when sevenBitPitch is on), turntable and fine ratios, envelope,
    // filters and a fading-in click gate. soundRate 0 means the engine rate. liveParameters
    // (may be null) is the pad the render re-reads at every call; parameterPad -1 means pad.
    void start(const StartSettings& settings) noexcept;

    // Adds the voice into out[startSample, startSample + numSamples).
    void renderVoice(juce::AudioBuffer<float>& out, int startSample, int numSamples) noexcept;
    // Same, into raw channel pointers (1 or 2 channels).
    void renderVoice(float* const* channels, int numChannels, int startSample, int numSamples) noexcept;
    // The same into channels whose span [startSample, startSample + numSamples) may hold
    // anything: afterwards it holds what a cleared span with the voice added into it would (an
    // idle voice leaves it cleared). A voice that plays the whole span as one steady run writes
    // it without reading or clearing it first.
    void renderVoiceOver(float* const* channels, int numChannels, int startSample, int numSamples) noexcept;

    // New voice-filter values and resonant low-pass preset (0 switches it off) while the
    // voice sounds; the filter's state and envelope keep running.
    void updateFilterSettings(bool filterBypass, int32_t resonantPreset, float cutoff, float resonance,
                              float envelopeAmount, float brightness) noexcept;
    // New targets the multi-mode filter glides to.
    void setMultiFilterTargets(bool on, int32_t mode, float cutoff, float resonance) noexcept;
    // Whether the last filter refresh (updateFilterSettings and setMultiFilterTargets) came from
    // this source at this even write count, since the voice's last start, reset or prepare: a
    // refresh from it again would hand the filters what they have. noteFilterSource records it.
    bool filterSourceUnchanged(const void* source, uint32_t writeCount) const noexcept
    {
        return mLastFilterInputsValid && (writeCount & 1u) == 0 && source == mFilterSource &&
               writeCount == mFilterSourceWrites;
    }
    void noteFilterSource(const void* source, uint32_t writeCount) noexcept
    {
        mFilterSource = source;
        mFilterSourceWrites = writeCount;
    }
    // New start, end and loop points for a sounding pad voice (not the deck's); the read
    // position stays, so a voice beyond its new end finishes at the next sample.
    void updateRegion(float startPoint, float endPoint, float loopPoint) noexcept;

    // Starts the 1.5 ms fade-out of a gate that is fading in or open (a choke).
    void fadeOut() noexcept;
    // Gate release: envelope into release and the click gate fades out.
    void releaseGate() noexcept;
    // The end of the sound, as at the region's end: the click gate fades out and a running
    // envelope enters release.
    void endSound() noexcept;

    // Deck mode (the turntable deck's voice). A non-null source, set after start, makes the
    // voice follow the deck's rate (smoothed over 5 ms), ignore its envelope, wrap around
    // its region (or a whole platter revolution when that is longer) and read with the
    // windowed sinc; the voice then never ends by itself. Freeing the voice clears it.
    void setDeckRateSource(const double* rate) noexcept;
    bool isDeckVoice() const noexcept { return mDeckRate != nullptr; }
    // Deck mode: fades out over 48 samples, moves to position (clamped into the region) and
    // fades back in. A request while one is pending replaces its target. Ignored by a voice
    // that is not a sounding deck voice.
    void requestJump(int64_t position) noexcept;
    // Deck mode: where the platter is within a revolution, 0..1, and the samples of one
    // revolution, as of the last rendered span; -1 for any other voice. Any thread (the
    // turntable's view polls them while the render writes them).
    float getRevolutionFraction() const noexcept { return mRevolutionFraction.load(std::memory_order_relaxed); }
    int64_t getRevolutionLength() const noexcept { return mRevolutionLength.load(std::memory_order_relaxed); }

    // A sounding voice without a loop, and without a second source of its own, continues
    // on a longer version of its sound (same start, the longer length as its end). Returns
    // whether it switched.
    bool continueOn(const juce::AudioBuffer<float>* longer) noexcept;

    // Set by the pad render before every span: the render refreshes the turntable pitch
    // from the live parameters (otherwise a voice with live parameters plays without it).
    void setLiveTurntablePitch(bool on) noexcept { mLiveTurntablePitch = on; }
    // A new turntable pitch in semitones (clamped to -120..120, 0 when not finite) from the
    // next sample on: the deck voice follows its pad's speed this way.
    void setTurntablePitch(float semitones) noexcept;

    // Set by the renderer before every span: the converter's error table (4096 codes) and,
    // optionally, the output level of every code worked out from it once
    // (converterstage::level), which saves a step per sample.
    void setConverter(const float* table, bool enabled, const float* levels = nullptr) noexcept
    {
        mConverterTable = table;
        mConverterLevels = levels;
        mConverterOn = enabled;
    }
    void setEnvelopeZipper(bool on) noexcept { mEnvelope.setZipperSteps(on); }
    void setLoopLimit(int32_t limit) noexcept;

    bool isActive() const noexcept { return mActive.load(std::memory_order_acquire); }
    // A word of the owner's that holds this voice's bit set exactly while it is active (so
    // that an owner finds its sounding voices without looking at every one). Null: none.
    void setActiveMask(std::atomic<uint32_t>* mask, int slot) noexcept;
    int32_t getPad() const noexcept { return mPad.load(std::memory_order_acquire); }
    int32_t getParameterPad() const noexcept { return mParameterPad.load(std::memory_order_acquire); }
    int64_t getReportedPosition() const noexcept { return mReportedPosition.load(std::memory_order_relaxed); }
    // Any thread (the in-use tests of retired buffers read it while the render runs).
    const juce::AudioBuffer<float>* getSound() const noexcept
    {
        return mSecondSound.load(std::memory_order_acquire);
    }
    int32_t getChannelAssignment() const noexcept { return mChannelAssignment; }
    int32_t getMixGroup() const noexcept { return mMixGroup; }
    int32_t getTriggerMode() const noexcept { return mTriggerMode; }
    bool hasFixedParameters() const noexcept { return mFixedParameters; }
    // The pad mirror the voice re-reads while it plays; null for fixed parameters.
    // Any thread (the in-use test of retired pad banks reads it while the render runs).
    const PadParameters* getLiveParameters() const noexcept
    {
        return mLiveParameters.load(std::memory_order_acquire);
    }
    GateState getGateState() const noexcept { return static_cast<GateState>(mGateState); }
    float getGateGain() const noexcept { return mGateGain; }
    int32_t getGateRamp() const noexcept { return mGateRamp; }
    double getBaseStep() const noexcept { return mBaseStep; }
    double getReadPosition() const noexcept { return mReadPosition; }
    const Region& getRegion() const noexcept { return mRegion; }
    int32_t getLoopsDone() const noexcept { return mLoopsDone; }
    int32_t getLoopLimit() const noexcept { return mLoopLimit; }
    int32_t getLoopFadeStart() const noexcept { return mLoopFadeStart; }
    float getLeftGain() const noexcept { return mLeftGain; }
    float getRightGain() const noexcept { return mRightGain; }
    double getTurntableRatio() const noexcept { return mTurntableRatio; }
    double getFineRatio() const noexcept { return mFineRatio; }
    const SincReadKernel& getSincKernel() const noexcept { return mSinc; }
    const VoiceEnvelope& getEnvelope() const noexcept { return mEnvelope; }
    VoiceFilter& getVoiceFilter() noexcept { return mFilter; }

private:
    // Idle values without touching the atomics (used by reset).
    void clearToIdle() noexcept;
    // The voice's end: every field back to idle, the slot free.
    void freeVoice() noexcept;
    float nextGateGain() noexcept;
    // Deck voice: one sample of the jump crossfade, and the advance with its wrap.
    void stepJump(double revolution) noexcept;
    void advanceDeck(double increment, double revolution, double wrapLength) noexcept;
    void readFrame(double tune, float& left, float& right) noexcept;
    // The steady run: how many of the next samples (at most remaining) the voice plays with
    // nothing to decide per sample but the envelope - gate open, no loop fade, filters
    // passing through (or the envelope holding at an audible level), an integer read
    // position and step, and the region's end beyond the run. 0 when the voice is not steady
    // now.
    int steadyRunLength(int remaining, int64_t step, double endLimit) const noexcept;
    // Plays a steady run of the given length into out[start, start + length): the same
    // samples the sample-by-sample path gives, the control work done once for the run (and
    // the gain once too while the envelope holds).
    // over: the run is the whole span of a renderVoiceOver.
    void renderSteadyRun(float* outLeft, float* outRight, int start, int length, int64_t step, float volume,
                         float leftGain, float rightGain, int32_t audioMode, bool converter,
                         bool over) noexcept;
    // The steady run's steps: where it reads, the per-sample gains while the envelope or the
    // gate moves (false when none is audible), and one stage's read, audio mode and filters.
    struct SteadyRunSource;
    struct SteadyRunStage;
    SteadyRunSource steadyRunSource(bool converter, int64_t step, bool filtered) const noexcept;
    bool steadyRunGains(float volume, float loopFade, float* gains, uint32_t* loud, int n) noexcept;
    SteadyRunStage readSteadyStage(const SteadyRunSource& source, int64_t index, int64_t step, float* left,
                                   float* right, int n) noexcept;
    static void steadyStageAudioMode(int32_t audioMode, SteadyRunStage& stage, float* left, int n) noexcept;
    void filterSteadyStage(SteadyRunStage& stage, float* left, float* right, int n) noexcept;
    void render(float* const* channels, int numChannels, int startSample, int numSamples, bool over) noexcept;
    // The render's steps: the call's plan (live values read once, the read's set-up), a
    // settled clean voice's queued positions, the per-sample control steps and reads of one
    // chunk (true when the voice ended), the chunk's converter, audio mode, filters and
    // output, and the position published for other threads.
    struct SpanPlan;
    struct ReadChunk;
    void readLiveParameters(SpanPlan& plan) noexcept;
    void planSpan(SpanPlan& plan, float* const* channels, int numChannels) noexcept;
    void queueSettledRun(const SpanPlan& plan, ReadChunk& chunk, int& i, int endSample) noexcept;
    double followRegionOrDeck(const SpanPlan& plan, double increment) noexcept;
    float loopFadeGain() const noexcept;
    bool stepChunk(SpanPlan& plan, ReadChunk& chunk, int& i, int endSample) noexcept;
    void finishChunk(const SpanPlan& plan, ReadChunk& chunk) noexcept;
    void publishPosition(const SpanPlan& plan) noexcept;
    static void panGains(float pan, float& leftGain, float& rightGain) noexcept;

    const juce::AudioBuffer<float>* mSound = nullptr;
    const juce::AudioBuffer<float>* mConvertedSound = nullptr;
    // The same sound, for readers on other threads; set and cleared with mSound.
    std::atomic<const juce::AudioBuffer<float>*> mSecondSound{nullptr};
    double mReadPosition = 0.0;
    double mBaseStep = 1.0;
    Region mRegion;
    int32_t mLoopsDone = 0;
    int32_t mLoopLimit = 7;
    int32_t mLoopFadeStart = 3;
    float mVelocity = 0.0f;
    float mCoarsePitch = 0.0f;
    float mTurntablePitch = 0.0f;
    bool mLiveTurntablePitch = false;
    double mTurntableRatio = 1.0;
    float mFinePitch = 0.0f;
    double mFineRatio = 1.0;
    int32_t mPitchMode = 0;

    const double* mDeckRate = nullptr;
    bool mEnvelopeBypass = false;
    int32_t mJumpState = 0; // 0 none, 1 fading out before a jump, 2 fading in after it
    double mJumpGain = 1.0;
    int64_t mJumpTarget = -1;
    double mRevolutionPhase = 0.0;
    double mSmoothedRate = 0.0;

    std::atomic<int32_t> mPad{-1};
    std::atomic<int32_t> mParameterPad{-1};
    std::atomic<bool> mActive{false};
    std::atomic<uint32_t>* mActiveMask = nullptr;
    uint32_t mActiveBit = 0;
    void setActive(bool active) noexcept;
    std::atomic<int64_t> mReportedPosition{-1};
    std::atomic<float> mRevolutionFraction{-1.0f};
    std::atomic<int64_t> mRevolutionLength{-1};

    // The live pan's gains and the live pitch ratios, kept with the input they were made from.
    struct PanCache
    {
        // A NaN pattern to start with; a NaN pan plays centred, which is what these hold.
        uint32_t input = 0xffffffffu;
        float left = 0.70710677f;
        float right = 0.70710677f;
    };
    struct RatioCache
    {
        double exponent = 0.0;
        double value = 1.0;
        double ratio(double x) noexcept
        {
            if (!(x == exponent))
            {
                exponent = x;
                value = std::exp2(x);
            }
            return value;
        }
    };
    // The last set read from the live parameters' mirror, and whether it belongs to them.
    PadMirrorSet mLiveSet;
    bool mLiveSetValid = false;
    PanCache mLivePan;
    RatioCache mTurntableRatioCache;
    RatioCache mFineRatioCache;

    float mVolume = 1.0f;
    float mLeftGain = 0.70710677f;
    float mRightGain = 0.70710677f;
    WakingAtomic<const PadParameters*> mLiveParameters{nullptr};
    int32_t mAudioMode = 0;
    int32_t mTriggerMode = 0;
    int32_t mChannelAssignment = 0;
    int32_t mMixGroup = 0;
    bool mFixedParameters = false;
    double mSampleRate = 44100.0;

    VoiceEnvelope mEnvelope;
    bool mConverterOn = false;
    const float* mConverterTable = nullptr;
    const float* mConverterLevels = nullptr;
    VoiceFilter mFilter;
    float mRawCutoff = 500.0f;
    float mRawResonance = 3.2f;
    float mRawEnvelopeAmount = 100.0f;
    VoiceMultiFilter mMultiFilter;
    int32_t mResonantPreset = 0;
    // What the last updateFilterSettings was given (the floats' bits), valid until the next
    // start, reset or prepare.
    struct FilterInputs
    {
        bool bypass = false;
        int32_t preset = 0;
        uint32_t cutoff = 0;
        uint32_t resonance = 0;
        uint32_t envelopeAmount = 0;
        uint32_t brightness = 0;
        bool operator==(const FilterInputs&) const noexcept = default;
    };
    FilterInputs mLastFilterInputs;
    bool mLastFilterInputsValid = false;
    const void* mFilterSource = nullptr;
    uint32_t mFilterSourceWrites = 0;

    // cos(pi t) of the click gate's fades for the ramp's first steps (t = step / ramp).
    static constexpr int gateCosineSteps = 320;
    float gateCosine(int counter) const noexcept;
    void buildGateCosines() noexcept;
    std::array<float, gateCosineSteps> mGateCosine{};

    int32_t mGateState = gateIdle;
    float mGateGain = 0.0f;
    int32_t mGateRamp = 66;
    int32_t mGateCounter = 0;
    float mGateFadeStartGain = 1.0f;

    SincReadKernel mSinc;
};
} // namespace ovra
