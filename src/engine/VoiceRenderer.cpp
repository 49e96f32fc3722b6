#include "engine/VoiceRenderer.h"

#include "dsp/RoundHalfAway.h"
#include "engine/ConverterStage.h"
#include "engine/MixLoops.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra
{
namespace
{
float fractionOr(float value, float fallback) noexcept
{
    if (!std::isfinite(value))
        value = fallback;
    return std::clamp(value, 0.0f, 1.0f);
}

double fractionalPart(double x) noexcept
{
    return x - std::floor(x);
}

// The converter stage: the 12-bit code c plus that code's error from the table, in code steps.
inline float convert(const float* table, float value) noexcept
{
    return converterstage::level(table, converterstage::code(value));
}

// Crossfade step of a deck jump: 48 samples down, 48 back up.
constexpr double jumpStep = 1.0 / 48.0;

// Samples a steady run stages at a time.
constexpr int steadyStage = converterstage::maxRun;

using converterstage::convertAll;

using mixloops::addScaled;

// A voice's gain is audible from this level up (compared as a double).
constexpr double audibleGain = 0.0001;

constexpr bool isAudible(float gain) noexcept
{
    return static_cast<double>(gain) >= audibleGain;
}

// The smallest float whose value as a double is at least audibleGain: isAudible(a) exactly
// when a >= this.
const float audibleFloor = []
{
    float f = static_cast<float>(audibleGain);
    if (static_cast<double>(f) < audibleGain)
        f = std::nextafter(f, 1.0f);
    while (isAudible(std::nextafter(f, 0.0f)))
        f = std::nextafter(f, 0.0f);
    return f;
}();

// For each sample the general path's gain a = gate * envelope * velocity * loopFade, whether
// it is audible (isAudible(a): loud[k] all bits set, else 0) and its output gain
// a * volume * jump; four at a time, each lane the same operations in the same order.
// Returns whether any sample is audible.
inline bool audibleGains(const float* gates, const float* envelopes, float velocity, float loopFade, float volume,
                         float jump, float* gains, uint32_t* loud, int n) noexcept
{
    int k = 0;
    bool any = false;
#if defined(__SSE2__)
    const __m128 v = _mm_set1_ps(velocity);
    const __m128 f = _mm_set1_ps(loopFade);
    const __m128 vol = _mm_set1_ps(volume);
    const __m128 j = _mm_set1_ps(jump);
    const __m128 floor = _mm_set1_ps(audibleFloor);
    __m128 anyMask = _mm_setzero_ps();
    for (; k + 4 <= n; k += 4)
    {
        const __m128 a = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(gates + k), _mm_loadu_ps(envelopes + k)), v), f);
        const __m128 audible = _mm_cmpge_ps(a, floor);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(loud + k), _mm_castps_si128(audible));
        _mm_storeu_ps(gains + k, _mm_mul_ps(_mm_mul_ps(a, vol), j));
        anyMask = _mm_or_ps(anyMask, audible);
    }
    any = _mm_movemask_ps(anyMask) != 0;
#endif
    for (; k < n; ++k)
    {
        const float a = gates[k] * envelopes[k] * velocity * loopFade;
        const bool audible = isAudible(a);
        loud[k] = audible ? ~0u : 0u;
        gains[k] = a * volume * jump;
        any = any || audible;
    }
    return any;
}

// values[k] = source[first + k * step].
inline void gather(const float* __restrict source, int64_t first, int64_t step, float* __restrict values,
                   int n) noexcept
{
    if (step == 1)
    {
        const float* from = source + first;
        for (int k = 0; k < n; ++k)
            values[k] = from[k];
        return;
    }
    for (int k = 0; k < n; ++k)
        values[k] = source[first + k * step];
}

} // namespace

VoiceRenderer::Region VoiceRenderer::computeRegion(int numSamples, float startPoint, float endPoint,
                                                   float loopPoint) noexcept
{
    const float startFraction = fractionOr(startPoint, 0.0f);
    const float endFraction = fractionOr(endPoint, 1.0f);
    const float loopFraction = fractionOr(loopPoint, 0.0f);

    Region r;
    const int n = std::max(0, numSamples);
    const int s = static_cast<int>(startFraction * static_cast<float>(n));
    const int e = static_cast<int>(endFraction * static_cast<float>(n));
    const int last = n >= 2 ? n - 1 : 0;
    r.startIndex = std::max(0, std::min(last, s));
    int endClamped = std::min(n, e);
    if (endClamped < 2)
        endClamped = 1;
    r.endIndex = std::min(last, s) < endClamped ? endClamped : std::min(n, r.startIndex + 1);

    r.loopOn = false;
    r.loopStart = r.startIndex;
    r.loopLength = 0.0;
    if (n > 0 && loopFraction > 0.0f)
    {
        const int l = static_cast<int>(loopFraction * static_cast<float>(n));
        int candidate = l < r.endIndex ? l : r.endIndex - 1;
        if (candidate <= r.startIndex)
            candidate = r.startIndex;
        if (r.endIndex - candidate > 0)
        {
            r.loopOn = true;
            r.loopStart = candidate;
            r.loopLength = static_cast<double>(r.endIndex - candidate);
        }
    }
    return r;
}

VoiceRenderer::VoiceRenderer()
{
    mEnvelope.prepare(44100.0);
    mFilter.prepare(44100.0);
    mFilter.ssm2044().setParameters(false, mRawCutoff, mRawResonance, mRawEnvelopeAmount);
    mMultiFilter.prepare(44100.0);
    buildGateCosines();
}

void VoiceRenderer::buildGateCosines() noexcept
{
    // The fades' cosines, worked out here as nextGateGain would for each step of the ramp.
    for (int c = 0; c < gateCosineSteps; ++c)
        mGateCosine[static_cast<size_t>(c)] = gateCosine(c);
}

void VoiceRenderer::prepare(double sampleRate)
{
    mLastFilterInputsValid = false;
    mSampleRate = sampleRate;
    mEnvelope.prepare(sampleRate);
    mFilter.prepare(sampleRate);
    mMultiFilter.prepare(sampleRate);
    mGateRamp = std::max(1, static_cast<int>(sampleRate * 0.0015));
    buildGateCosines();
    mGateState = gateIdle;
    mGateGain = 0.0f;
    mGateCounter = 0;
    mGateFadeStartGain = 1.0f;
}

void VoiceRenderer::clearToIdle() noexcept
{
    mSound = nullptr;
    mConvertedSound = nullptr;
    mSecondSound.store(nullptr, std::memory_order_release);
    mReadPosition = 0.0;
    mBaseStep = 1.0;
    mRegion = {};
    mLoopsDone = 0;
    mVelocity = 0.0f;
    mCoarsePitch = 0.0f;
    mTurntablePitch = 0.0f;
    mLiveTurntablePitch = false;
    mTurntableRatio = 1.0;
    mFinePitch = 0.0f;
    mFineRatio = 1.0;
    mPitchMode = 0;

    mDeckRate = nullptr;
    mEnvelopeBypass = false;
    mJumpState = 0;
    mJumpGain = 1.0;
    mJumpTarget = -1;
    mRevolutionPhase = 0.0;
    mSmoothedRate = 0.0;
    mRevolutionFraction.store(-1.0f, std::memory_order_relaxed);
    mRevolutionLength.store(-1, std::memory_order_relaxed);

    mVolume = 1.0f;
    mLeftGain = mRightGain = 0.70710677f;
    mLiveParameters.store(nullptr, std::memory_order_release);
    mLiveSetValid = false;
    mAudioMode = mTriggerMode = mChannelAssignment = mMixGroup = 0;
    mFixedParameters = false;

    // Envelope and filter states back to rest; the rate-derived lengths stay.
    mLastFilterInputsValid = false;
    mEnvelope.prepare(mSampleRate);
    mFilter.prepare(mSampleRate);
    mMultiFilter.clearState();
    mRawCutoff = 500.0f;
    mRawResonance = 3.2f;
    mRawEnvelopeAmount = 100.0f;

    mGateState = gateIdle;
    mGateGain = 0.0f;
    mGateCounter = 0;
    mGateFadeStartGain = 1.0f;
}

void VoiceRenderer::setActiveMask(std::atomic<uint32_t>* mask, int slot) noexcept
{
    if (mActiveMask != nullptr)
        mActiveMask->fetch_and(~mActiveBit, std::memory_order_acq_rel);
    mActiveMask = mask;
    mActiveBit = (slot >= 0 && slot < 32) ? 1u << slot : 0u;
    setActive(isActive());
}

void VoiceRenderer::setActive(bool active) noexcept
{
    mActive.store(active, std::memory_order_release);
    if (mActiveMask == nullptr)
        return;
    if (active)
        mActiveMask->fetch_or(mActiveBit, std::memory_order_acq_rel);
    else
        mActiveMask->fetch_and(~mActiveBit, std::memory_order_acq_rel);
}

void VoiceRenderer::reset() noexcept
{
    clearToIdle();
    mPad.store(-1, std::memory_order_release);
    mParameterPad.store(-1, std::memory_order_release);
    setActive(false);
    mReportedPosition.store(-1, std::memory_order_relaxed);
}

void VoiceRenderer::freeVoice() noexcept
{
    reset();
}

void VoiceRenderer::setLoopLimit(int32_t limit) noexcept
{
    mLoopLimit = std::clamp(limit, 1, 16);
    mLoopFadeStart = (3 * mLoopLimit) / 7;
}

void VoiceRenderer::panGains(float pan, float& leftGain, float& rightGain) noexcept
{
    if (!std::isfinite(pan))
        pan = 0.0f;
    pan = std::clamp(pan, -1.0f, 1.0f);
    const double theta = (pan + 1.0) * 0.5 * (std::numbers::pi / 2.0);
    leftGain = static_cast<float>(std::cos(theta));
    rightGain = static_cast<float>(std::sin(theta));
}

void VoiceRenderer::start(const StartSettings& settings) noexcept
{
    const auto* sound = settings.sound;
    const auto& envelope = settings.envelope;
    const auto& filter = settings.filter;
    const auto& playback = settings.playback;
    const float velocity = settings.velocity;
    const float pitch = settings.pitch;
    const double soundRate = settings.soundRate;
    const int32_t pad = settings.pad;
    const auto* liveParameters = settings.liveParameters;
    const bool fixedParameters = settings.fixedParameters;
    const int32_t parameterPad = settings.parameterPad;
    const bool sevenBitPitch = settings.sevenBitPitch;
    mSound = sound;
    // A twin that does not match the sound frame for frame is not used.
    const auto* twin = settings.convertedSound;
    mConvertedSound = twin != nullptr && sound != nullptr && twin->getNumSamples() == sound->getNumSamples() &&
                              twin->getNumChannels() == sound->getNumChannels()
                          ? twin
                          : nullptr;
    mSecondSound.store(sound, std::memory_order_release);
    mLiveParameters.store(liveParameters, std::memory_order_release);
    mLiveSetValid = false;
    mFixedParameters = fixedParameters;
    const int n = sound != nullptr ? sound->getNumSamples() : 0;

    mRegion = computeRegion(n, playback.startPoint, playback.endPoint, playback.loopPoint);
    mReadPosition = mRegion.startIndex;
    mLoopsDone = 0;

    mVolume = std::isfinite(playback.volume) ? playback.volume : 1.0f;
    mAudioMode = playback.audioMode;
    mTriggerMode = playback.triggerMode;
    mChannelAssignment = playback.channelAssignment;
    mMixGroup = playback.mixGroup;
    panGains(playback.pan, mLeftGain, mRightGain);

    const float safePitch = std::isfinite(pitch) ? pitch : 0.0f;
    mCoarsePitch = static_cast<float>(roundHalfAway(safePitch));
    double ratio = std::exp2(mCoarsePitch / 12.0);
    mPitchMode = playback.pitchMode;
    if (mPitchMode != 1 && sevenBitPitch)
    {
        const double q = roundHalfAway(ratio * 128.0);
        ratio = q > 0.0 ? q / 128.0 : 1.0 / 128.0;
    }
    mBaseStep = (soundRate > 0.0 && mSampleRate > 0.0) ? ratio * (soundRate / mSampleRate) : ratio;

    mTurntablePitch =
        std::isfinite(playback.turntablePitch) ? std::clamp(playback.turntablePitch, -120.0f, 120.0f) : 0.0f;
    mTurntableRatio = std::exp2(mTurntablePitch / 12.0);
    mFinePitch = std::isfinite(playback.finePitch) ? std::clamp(playback.finePitch, -100.0f, 100.0f) : 0.0f;
    mFineRatio = std::exp2(mFinePitch / 1200.0);

    mVelocity = std::isfinite(velocity) ? velocity : 0.0f;
    mPad.store(pad, std::memory_order_release);
    mParameterPad.store(parameterPad < 0 ? pad : parameterPad, std::memory_order_release);
    setActive(true);

    const float regionSeconds =
        (sound != nullptr && mSampleRate > 0.0)
            ? static_cast<float>(static_cast<double>(mRegion.endIndex - mRegion.startIndex) / mSampleRate)
            : 0.0f;
    mEnvelope.setTimes(envelope.attack, envelope.decay, envelope.sustain, envelope.release, regionSeconds);

    mLastFilterInputsValid = false;
    mRawCutoff = filter.cutoff;
    mRawResonance = filter.resonance;
    mRawEnvelopeAmount = filter.envelopeAmount;
    mResonantPreset = filter.resonantPreset;
    float brightness = std::isfinite(filter.brightness) ? filter.brightness : 1.0f;
    brightness = std::clamp(brightness, 0.5f, 1.6f);
    mFilter.startNote(filter.filterBypass, std::max(20.0f, filter.cutoff),
                      std::clamp(filter.resonance, 1.0f, 20.0f),
                      std::clamp(filter.envelopeAmount, 0.0f, 100.0f), filter.resonantPreset, brightness);

    mMultiFilter.start(filter.multiFilterOn, filter.multiFilterMode, filter.multiFilterCutoff,
                       filter.multiFilterResonance);

    mGateState = gateFadingIn;
    mGateGain = 0.0f;
    mGateCounter = 0;
    mGateFadeStartGain = 1.0f;
}

void VoiceRenderer::updateFilterSettings(bool filterBypass, int32_t resonantPreset, float cutoff,
                                         float resonance, float envelopeAmount, float brightness) noexcept
{
    // The block render hands every sounding voice its pad's values at every block: the same
    // values as last time would set what is already set.
    const FilterInputs inputs{filterBypass,
                              resonantPreset,
                              std::bit_cast<uint32_t>(cutoff),
                              std::bit_cast<uint32_t>(resonance),
                              std::bit_cast<uint32_t>(envelopeAmount),
                              std::bit_cast<uint32_t>(brightness)};
    if (mLastFilterInputsValid && inputs == mLastFilterInputs)
        return;
    mLastFilterInputs = inputs;
    mLastFilterInputsValid = true;
    mRawCutoff = cutoff;
    mRawResonance = resonance;
    mRawEnvelopeAmount = envelopeAmount;
    mFilter.ssm2044().setParameters(filterBypass, std::max(20.0f, cutoff), std::clamp(resonance, 1.0f, 20.0f),
                                    std::clamp(envelopeAmount, 0.0f, 100.0f));
    // Preset 0 switches both channels' low-pass off; any other preset switches them on and
    // designs anew only when preset, brightness or rate changed.
    mResonantPreset = resonantPreset;
    float b = std::isfinite(brightness) ? brightness : 1.0f;
    b = std::clamp(b, 0.5f, 1.6f);
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& stage = mFilter.chebyshev(ch);
        stage.setPreset(resonantPreset);
        stage.setBrightness(b);
    }
}

void VoiceRenderer::setMultiFilterTargets(bool on, int32_t mode, float cutoff, float resonance) noexcept
{
    mMultiFilter.setTargets(on, mode, cutoff, resonance);
}

void VoiceRenderer::updateRegion(float startPoint, float endPoint, float loopPoint) noexcept
{
    if (!isActive() || mSound == nullptr || isDeckVoice())
        return;
    const Region r = computeRegion(mSound->getNumSamples(), startPoint, endPoint, loopPoint);
    mRegion = r;
    if (!r.loopOn)
        mLoopsDone = 0;
}

void VoiceRenderer::fadeOut() noexcept
{
    if (mGateState == gateFadingIn || mGateState == gateOpen)
    {
        mGateFadeStartGain = mGateGain;
        mGateState = gateFadingOut;
        mGateCounter = 0;
    }
}

void VoiceRenderer::releaseGate() noexcept
{
    if (mEnvelope.stage() != VoiceEnvelope::Stage::idle && mEnvelope.stage() != VoiceEnvelope::Stage::release)
        mEnvelope.release();
    fadeOut();
}

void VoiceRenderer::endSound() noexcept
{
    fadeOut();
    if (mEnvelope.stage() != VoiceEnvelope::Stage::idle && mEnvelope.stage() != VoiceEnvelope::Stage::release)
        mEnvelope.release();
}

void VoiceRenderer::setDeckRateSource(const double* rate) noexcept
{
    mDeckRate = rate;
    mEnvelopeBypass = rate != nullptr;
}

void VoiceRenderer::setTurntablePitch(float semitones) noexcept
{
    mTurntablePitch = std::isfinite(semitones) ? std::clamp(semitones, -120.0f, 120.0f) : 0.0f;
    mTurntableRatio = mTurntableRatioCache.ratio(mTurntablePitch / 12.0);
}

void VoiceRenderer::requestJump(int64_t position) noexcept
{
    if (!isDeckVoice() || !isActive() || mSound == nullptr)
        return;
    const int64_t first = mRegion.startIndex;
    const int64_t last = std::max<int64_t>(first, static_cast<int64_t>(mRegion.endIndex) - 1);
    mJumpTarget = std::clamp(position, first, last);
    mJumpState = 1;
}

bool VoiceRenderer::continueOn(const juce::AudioBuffer<float>* longer) noexcept
{
    if (!isActive() || mSound == nullptr || longer == nullptr || mRegion.loopOn)
        return false;
    // A second source that is not the sound itself belongs to someone else's arrangement.
    const auto* second = mSecondSound.load(std::memory_order_relaxed);
    if (second != nullptr && second != mSound)
        return false;
    const int length = longer->getNumSamples();
    if (length <= mRegion.endIndex || longer->getNumChannels() <= 0)
        return false;
    mSound = longer;
    mConvertedSound = nullptr;
    mSecondSound.store(longer, std::memory_order_release);
    mRegion.endIndex = length;
    return true;
}

float VoiceRenderer::gateCosine(int counter) const noexcept
{
    const float t = std::clamp(static_cast<float>(counter) / static_cast<float>(mGateRamp), 0.0f, 1.0f);
    return std::cos(static_cast<float>(std::numbers::pi) * t);
}

float VoiceRenderer::nextGateGain() noexcept
{
    if (mGateState == gateOpen)
    {
        mGateGain = 1.0f;
        return 1.0f;
    }
    const float cosine = mGateCounter >= 0 && mGateCounter < gateCosineSteps
                             ? mGateCosine[static_cast<size_t>(mGateCounter)]
                             : gateCosine(mGateCounter);
    switch (mGateState)
    {
        case gateFadingIn:
        {
            const float gain = (1.0f - cosine) * 0.5f;
            mGateGain = gain;
            if (++mGateCounter >= mGateRamp)
            {
                mGateState = gateOpen;
                mGateGain = 1.0f;
            }
            return gain;
        }
        case gateOpen:
            mGateGain = 1.0f;
            return 1.0f;
        case gateFadingOut:
        {
            const float gain = (1.0f + cosine) * 0.5f * mGateFadeStartGain;
            mGateGain = gain;
            if (++mGateCounter >= mGateRamp)
            {
                mGateState = gateFinished;
                mGateGain = 0.0f;
            }
            return gain;
        }
        default:
            return 0.0f;
    }
}

void VoiceRenderer::readFrame(double tune, float& left, float& right) noexcept
{
    const int n = mSound->getNumSamples();
    const int channels = mSound->getNumChannels();
    if (n <= 0 || channels <= 0)
    {
        left = right = 0.0f;
        return;
    }
    const int rightChannel = channels >= 2 ? 1 : 0;

    if (mPitchMode == 1 || isDeckVoice())
    {
        const int lo = std::clamp(mRegion.startIndex, 0, n - 1);
        const int hi = std::max(lo, std::min(mRegion.endIndex, n) - 1);
        mSinc.read(mSound->getReadPointer(0), rightChannel != 0 ? mSound->getReadPointer(1) : nullptr, lo, hi,
                   mReadPosition, left, right);
        return;
    }

    if (tune == 1.0)
    {
        const double nearest = roundHalfAway(mReadPosition);
        const int index = nearest < 0.0 ? 0 : (nearest >= n ? n - 1 : static_cast<int>(nearest));
        left = mSound->getReadPointer(0)[index];
        right = mSound->getReadPointer(rightChannel)[index];
        return;
    }

    const double q =
        mRegion.startIndex +
        static_cast<double>(roundHalfAwayToInteger((mReadPosition - mRegion.startIndex) / tune)) * tune;
    const double base = std::floor(q);
    const double fraction = q - base;
    const double lastIndex = static_cast<double>(n - 1);
    const int i0 = static_cast<int>(std::clamp(base, 0.0, lastIndex));
    const int i1 = static_cast<int>(std::clamp(base + 1.0, 0.0, lastIndex));
    const float* l = mSound->getReadPointer(0);
    const float* r = mSound->getReadPointer(rightChannel);
    left = static_cast<float>(l[i0] + (l[i1] - l[i0]) * fraction);
    right = static_cast<float>(r[i0] + (r[i1] - r[i0]) * fraction);
}

int VoiceRenderer::steadyRunLength(int remaining, int64_t step, double endLimit) const noexcept
{
    // The click gate may be open or moving: a fading gate's gain is worked out sample by
    // sample, as on the general path.
    const bool gateMoving = mGateState == gateFadingIn || mGateState == gateFadingOut;
    if ((mGateState != gateOpen && !gateMoving) || mEnvelopeBypass || mJumpGain != 1.0)
        return 0;
    // Before the loop fade's first pass the fade is 1.
    if (mRegion.loopOn && mLoopsDone + 1 > mLoopFadeStart)
        return 0;
    // The filters see only the samples loud enough to read: with a filter on, every sample
    // of the run must be, so the envelope has to hold at an audible level with the gate open.
    if (!mFilter.passesThrough() || !mMultiFilter.passesThrough())
        if (gateMoving || !mEnvelope.isSettled() || !isAudible(mEnvelope.value() * mVelocity))
            return 0;
    // Every index of the run lies inside the sound, so the read needs no clamp.
    const double position = mReadPosition;
    if (!(position >= 0.0) || !(position < endLimit) || endLimit > mSound->getNumSamples() - 1)
        return 0;
    const auto whole = static_cast<int64_t>(position);
    if (static_cast<double>(whole) != position)
        return 0;
    // Positions whole + k * step for k < run all stay below the end.
    const int64_t room = static_cast<int64_t>(endLimit) - whole;
    int64_t run = (room + step - 1) / step;
    // A closing gate ends the voice after its last fading sample; the general path sees it
    // closed and ends the voice there.
    if (mGateState == gateFadingOut)
        run = std::min<int64_t>(run, std::max(1, mGateRamp - mGateCounter));
    return static_cast<int>(std::min<int64_t>(remaining, run));
}

// Where a steady run reads its samples: the sound or its converted twin, and whether each
// stage converts what it reads or mixes straight from where the sound lies.
struct VoiceRenderer::SteadyRunSource
{
    const float* left = nullptr;
    const float* right = nullptr;
    bool mono = false;
    bool convertHere = false;
    bool direct = false;
};

// One stage of a steady run as it goes through: each side's samples and whether both sides
// are the same.
struct VoiceRenderer::SteadyRunStage
{
    const float* left = nullptr;
    const float* right = nullptr;
    bool same = false;
};

inline VoiceRenderer::SteadyRunSource VoiceRenderer::steadyRunSource(bool converter, int64_t step,
                                                                     bool filtered) const noexcept
{
    // A sound with a converted twin is read from the twin: the same samples as converting
    // what the sound holds at the same indices.
    const bool fromTwin = converter && mConvertedSound != nullptr;
    SteadyRunSource source;
    source.convertHere = converter && !fromTwin;
    const auto& sound = fromTwin ? *mConvertedSound : *mSound;
    source.mono = sound.getNumChannels() < 2;
    source.left = sound.getReadPointer(0);
    source.right = source.mono ? source.left : sound.getReadPointer(1);
    // At a step of 1 with nothing to change in place, the sound is mixed straight from where
    // it lies.
    source.direct = step == 1 && !source.convertHere && !filtered;
    return source;
}

inline bool VoiceRenderer::steadyRunGains(float volume, float loopFade, float* gains, uint32_t* loud,
                                          int n) noexcept
{
    float envelopes[steadyStage];
    float gates[steadyStage];
    mEnvelope.nextMany(envelopes, n);
    if (mGateState == gateOpen)
        std::fill(gates, gates + n, 1.0f);
    else
        for (int k = 0; k < n; ++k)
            gates[k] = mGateState == gateOpen ? 1.0f : nextGateGain();
    return audibleGains(gates, envelopes, mVelocity, loopFade, volume, static_cast<float>(mJumpGain), gains,
                        loud, n);
}

inline VoiceRenderer::SteadyRunStage VoiceRenderer::readSteadyStage(const SteadyRunSource& source,
                                                                    int64_t index, int64_t step, float* left,
                                                                    float* right, int n) noexcept
{
    // A mono sound has the same sample on both sides: it is read and converted once, and
    // every audio mode leaves it on both.
    SteadyRunStage stage{left, left, source.mono};
    if (source.direct)
    {
        stage.left = source.left + index;
        stage.right = source.right + index;
        return stage;
    }
    gather(source.left, index, step, left, n);
    if (source.convertHere)
        convertAll(mConverterTable, mConverterLevels, left, n);
    if (!source.mono)
    {
        gather(source.right, index, step, right, n);
        if (source.convertHere)
            convertAll(mConverterTable, mConverterLevels, right, n);
        stage.right = right;
    }
    return stage;
}

inline void VoiceRenderer::steadyStageAudioMode(int32_t audioMode, SteadyRunStage& stage, float* left,
                                                int n) noexcept
{
    switch (audioMode)
    {
        case 3:
            stage.left = stage.right;
            stage.same = true;
            break;
        case 2:
            stage.same = true;
            break;
        case 1:
            for (int k = 0; k < n; ++k)
                left[k] = (stage.left[k] + stage.right[k]) * 0.5f;
            stage.left = left;
            stage.same = true;
            break;
        default:
            break;
    }
}

inline void VoiceRenderer::filterSteadyStage(SteadyRunStage& stage, float* left, float* right, int n) noexcept
{
    // The voice filter, each channel's resonant low-pass and the multi-mode filter, each
    // with its own state per side.
    if (stage.left != left)
        std::copy(stage.left, stage.left + n, left);
    if (stage.same)
        std::copy(left, left + n, right);
    else if (stage.right != right)
        std::copy(stage.right, stage.right + n, right);
    stage.left = left;
    stage.right = right;
    stage.same = false;
    mFilter.ssm2044().processBlock(left, right, n);
    auto& lowPassLeft = mFilter.chebyshev(0);
    auto& lowPassRight = mFilter.chebyshev(1);
    for (int k = 0; k < n; ++k)
    {
        left[k] = lowPassLeft.processSample(left[k]);
        right[k] = lowPassRight.processSample(right[k]);
    }
    mMultiFilter.processBlock(left, right, n);
}

void VoiceRenderer::renderSteadyRun(float* outLeft, float* outRight, int start, int length, int64_t step,
                                    float volume, float leftGain, float rightGain, int32_t audioMode,
                                    bool converter, bool over) noexcept
{
    // Over what the run's span holds: only a run that writes every sample with one gain leaves
    // the span as it is until then; any other clears it and adds into it.
    const auto clearRun = [&]
    {
        std::fill(outLeft + start, outLeft + start + length, 0.0f);
        if (outRight != nullptr)
            std::fill(outRight + start, outRight + start + length, 0.0f);
    };
    const auto first = static_cast<int64_t>(mReadPosition);
    mReadPosition = static_cast<double>(first + static_cast<int64_t>(length) * step);

    // The gain the sample-by-sample path computes, with the loop fade at 1: one for the run
    // while the gate is open and the envelope holds, else one per sample (the envelope and
    // the gate move on exactly as there, and quiet samples add nothing).
    const float loopFade = 1.0f;
    const bool settled = mGateState == gateOpen && mEnvelope.isSettled();
    float g = 0.0f;
    if (settled)
    {
        const float gate = 1.0f;
        const float envelope = mEnvelope.value();
        mEnvelope.skipSettled(length);
        const float a = gate * envelope * mVelocity * loopFade;
        if (!isAudible(a))
        {
            if (over)
                clearRun();
            return;
        }
        g = a * volume * static_cast<float>(mJumpGain);
    }
    else if (over)
    {
        clearRun();
        over = false;
    }
    float gains[steadyStage];
    uint32_t loud[steadyStage];
    const bool filtered = !mFilter.passesThrough() || !mMultiFilter.passesThrough();
    const SteadyRunSource source = steadyRunSource(converter, step, filtered);
    float left[steadyStage];
    float right[steadyStage];
    for (int done = 0; done < length; done += steadyStage)
    {
        const int n = std::min(steadyStage, length - done);
        const int64_t index = first + static_cast<int64_t>(done) * step;
        float* at = outLeft + start + done;
        float* atRight = outRight != nullptr ? outRight + start + done : nullptr;

        if (!settled && !steadyRunGains(volume, loopFade, gains, loud, n))
            continue;

        SteadyRunStage stage = readSteadyStage(source, index, step, left, right, n);
        steadyStageAudioMode(audioMode, stage, left, n);
        if (filtered)
            filterSteadyStage(stage, left, right, n);

        const float* l = stage.left;
        const float* r = stage.same ? stage.left : stage.right;
        if (settled && over)
        {
            mixloops::storeScaled(at, l, n, g, leftGain);
            if (atRight != nullptr)
                mixloops::storeScaled(atRight, r, n, g, rightGain);
        }
        else if (settled)
        {
            addScaled(at, l, n, g, leftGain);
            if (atRight != nullptr)
                addScaled(atRight, r, n, g, rightGain);
        }
        else
        {
            mixloops::addScaledWhere(at, l, gains, loud, n, leftGain);
            if (atRight != nullptr)
                mixloops::addScaledWhere(atRight, r, gains, loud, n, rightGain);
        }
    }
}

void VoiceRenderer::stepJump(double revolution) noexcept
{
    if (mJumpState == 1)
    {
        mJumpGain -= jumpStep;
        if (mJumpGain <= 0.0)
        {
            mJumpGain = 0.0;
            if (mJumpTarget >= 0)
            {
                const double target = static_cast<double>(mJumpTarget);
                // The platter keeps its angle: the phase absorbs the distance jumped.
                if (revolution > 0.0)
                    mRevolutionPhase =
                        fractionalPart(mRevolutionPhase + (mReadPosition - target) / revolution);
                mReadPosition = target;
            }
            mJumpTarget = -1;
            mJumpState = 2;
        }
    }
    else if (mJumpState == 2)
    {
        mJumpGain += jumpStep;
        if (mJumpGain >= 1.0)
        {
            mJumpGain = 1.0;
            mJumpState = 0;
        }
    }
}

void VoiceRenderer::advanceDeck(double increment, double revolution, double wrapLength) noexcept
{
    mReadPosition += increment;
    if (wrapLength > 0.0)
    {
        const double turns = std::floor((mReadPosition - mRegion.startIndex) / wrapLength);
        if (turns != 0.0)
        {
            mReadPosition -= turns * wrapLength;
            if (revolution > 0.0)
                mRevolutionPhase = fractionalPart(turns * wrapLength / revolution + mRevolutionPhase);
        }
    }
    else
        mReadPosition = mRegion.startIndex;
}

void VoiceRenderer::renderVoice(juce::AudioBuffer<float>& out, int startSample, int numSamples) noexcept
{
    const int channels = std::min(out.getNumChannels(), 2);
    if (channels <= 0)
        return;
    float* pointers[2] = {out.getWritePointer(0), channels > 1 ? out.getWritePointer(1) : nullptr};
    renderVoice(pointers, channels, startSample, numSamples);
}

void VoiceRenderer::renderVoice(float* const* channels, int numChannels, int startSample,
                                int numSamples) noexcept
{
    render(channels, numChannels, startSample, numSamples, false);
}

void VoiceRenderer::renderVoiceOver(float* const* channels, int numChannels, int startSample,
                                    int numSamples) noexcept
{
    render(channels, numChannels, startSample, numSamples, true);
}

// What one render call works with: the live values read once for the call, how the voice
// reads its sound and where the output goes.
struct VoiceRenderer::SpanPlan
{
    float volume = 1.0f;
    int32_t audioMode = 0;
    float leftGain = 0.0f;
    float rightGain = 0.0f;
    double tune = 1.0;
    double increment = 1.0;
    bool deck = false;
    double revolution = 0.0;
    double wrapLength = 0.0;
    double smoothing = 0.0;
    bool clean = false;
    // A clean pad voice reads a chunk's frames together once its control steps are done.
    bool readTogether = false;
    const float* soundLeft = nullptr;
    const float* soundRight = nullptr;
    int regionLow = 0;
    int regionHigh = 0;
    double endLimit = 0.0;
    bool monoRead = false;
    bool converter = false;
    float* outLeft = nullptr;
    float* outRight = nullptr;
    // A machine-mode voice at a whole step of at least 1 may play steady runs.
    bool steadyPossible = false;
    int64_t step = 1;
};

// The samples go through in chunks: first the control steps and the read of every sample of
// the chunk, then the converter, the audio mode, the filters and the output of those that
// were loud enough. Each stage still sees the samples in order; keeping the reads apart from
// the filters' sample-to-sample chains lets both run at full speed.
struct VoiceRenderer::ReadChunk
{
    static constexpr int length = SincReadKernel::maxBatch;
    double position[length];
    float left[length];
    float right[length];
    float gain[length];
    int offset[length];
    int pending = 0;
};

inline void VoiceRenderer::readLiveParameters(SpanPlan& plan) noexcept
{
    // Live parameters, read once per call: volume, pan and audio mode for this call only,
    // turntable and fine pitch kept.
    plan.volume = mVolume;
    plan.audioMode = mAudioMode;
    plan.leftGain = mLeftGain;
    plan.rightGain = mRightGain;
    const auto* live = mLiveParameters.load(std::memory_order_relaxed);
    if (live == nullptr)
        return;
    // The set is read again only when the mirror has had a write since the last read.
    const uint32_t sequence = live->mirror().getSetSequence();
    bool current = mLiveSetValid && (sequence & 1u) == 0 && sequence == mLiveSet.sequence;
    if (!current)
    {
        current = live->mirror().readSet(mLiveSet);
        mLiveSetValid = current;
    }
    if (!current)
        return;
    const PadMirrorSet& set = mLiveSet;
    const float v = set.getFloat(PadMirrorField::volume);
    plan.volume = std::isfinite(v) ? v : mVolume;
    plan.audioMode = set.getInt(PadMirrorField::audioMode);
    // The gains and ratios are worked out again only when their inputs change.
    const float pan = set.getFloat(PadMirrorField::pan);
    if (std::bit_cast<uint32_t>(pan) != mLivePan.input)
    {
        panGains(pan, mLivePan.left, mLivePan.right);
        mLivePan.input = std::bit_cast<uint32_t>(pan);
    }
    plan.leftGain = mLivePan.left;
    plan.rightGain = mLivePan.right;
    const float tt = set.getFloat(PadMirrorField::turntableCleanPitch);
    mTurntablePitch = (mLiveTurntablePitch && std::isfinite(tt)) ? std::clamp(tt, -120.0f, 120.0f) : 0.0f;
    mTurntableRatio = mTurntableRatioCache.ratio(mTurntablePitch / 12.0);
    const float fine = set.getFloat(PadMirrorField::finePitchCents);
    mFinePitch = std::isfinite(fine) ? std::clamp(fine, -100.0f, 100.0f) : 0.0f;
    mFineRatio = mFineRatioCache.ratio(mFinePitch / 1200.0);
}

inline void VoiceRenderer::planSpan(SpanPlan& plan, float* const* channels, int numChannels) noexcept
{
    readLiveParameters(plan);
    plan.tune = mTurntableRatio * mFineRatio;
    plan.increment = mBaseStep * plan.tune;
    plan.deck = isDeckVoice();
    if (plan.deck)
    {
        plan.revolution = 1.8 * mBaseStep * mSampleRate;
        const double regionSpan = static_cast<double>(mRegion.endIndex - 1 - mRegion.startIndex);
        plan.wrapLength = plan.revolution > 0.0 ? std::max(plan.revolution, regionSpan) : regionSpan;
        plan.smoothing = mSampleRate > 0.0 ? 1.0 - std::exp(-1.0 / (mSampleRate * 0.005)) : 0.0;
    }

    plan.clean = mPitchMode == 1 || plan.deck;
    if (plan.clean)
        mSinc.setIncrement(plan.increment);

    const int soundLength = mSound->getNumSamples();
    const int soundChannels = mSound->getNumChannels();
    plan.readTogether = plan.clean && !plan.deck && soundLength > 0 && soundChannels > 0;
    plan.soundLeft = plan.readTogether ? mSound->getReadPointer(0) : nullptr;
    plan.soundRight = plan.readTogether && soundChannels >= 2 ? mSound->getReadPointer(1) : nullptr;
    plan.regionLow = plan.readTogether ? std::clamp(mRegion.startIndex, 0, soundLength - 1) : 0;
    plan.regionHigh =
        plan.readTogether ? std::max(plan.regionLow, std::min(mRegion.endIndex, soundLength) - 1) : 0;

    plan.endLimit = static_cast<double>(mRegion.endIndex - 1);
    plan.monoRead = !plan.clean && soundChannels == 1;
    plan.converter = mConverterOn && mConverterTable != nullptr;
    plan.outLeft = channels[0];
    plan.outRight = numChannels > 1 ? channels[1] : nullptr;

    const double increment = plan.increment;
    const bool wholeStep = increment >= 1.0 && increment <= 65536.0 &&
                           static_cast<double>(static_cast<int64_t>(increment)) == increment;
    plan.steadyPossible =
        !plan.clean && plan.tune == 1.0 && wholeStep && soundLength > 0 && soundChannels > 0;
    plan.step = wholeStep ? static_cast<int64_t>(increment) : int64_t{1};
}

inline void VoiceRenderer::queueSettledRun(const SpanPlan& plan, ReadChunk& chunk, int& i,
                                           int endSample) noexcept
{
    // A clean voice with its gate open, its envelope holding and no loop fade to come has the
    // same gain for every sample until the region's end: its positions are queued without the
    // per-sample control steps (each of which would change nothing).
    const double endLimit = plan.endLimit;
    if (!(plan.readTogether && mGateState == gateOpen && !mEnvelopeBypass &&
          (!mRegion.loopOn || mLoopsDone + 1 <= mLoopFadeStart) && mReadPosition < endLimit &&
          mEnvelope.isSettled()))
        return;
    const double increment = plan.increment;
    const float gate = 1.0f;
    const float loopFade = 1.0f;
    const float a = gate * mEnvelope.value() * mVelocity * loopFade;
    const bool loud = isAudible(a);
    const float g = a * plan.volume * static_cast<float>(mJumpGain);
    const int first = i;
    int at = i;
    int pending = chunk.pending;
    for (; at < endSample && pending < ReadChunk::length && mReadPosition < endLimit; ++at)
    {
        if (loud)
        {
            chunk.position[pending] = mReadPosition;
            chunk.gain[pending] = g;
            chunk.offset[pending] = at;
            ++pending;
        }
        mReadPosition += increment;
    }
    i = at;
    chunk.pending = pending;
    mEnvelope.skipSettled(i - first);
}

inline double VoiceRenderer::followRegionOrDeck(const SpanPlan& plan, double increment) noexcept
{
    // Region end and loops; a deck voice follows its rate and its jump instead.
    if (!plan.deck)
    {
        if (mReadPosition >= plan.endLimit)
        {
            if (mRegion.loopOn && mLoopsDone + 1 < mLoopLimit)
            {
                mReadPosition = mRegion.loopStart + (mReadPosition - plan.endLimit);
                ++mLoopsDone;
            }
            else
                endSound();
        }
        return increment;
    }
    const double target = std::isfinite(*mDeckRate) ? *mDeckRate : 0.0;
    mSmoothedRate += (target - mSmoothedRate) * plan.smoothing;
    const double next = mBaseStep * plan.tune * mSmoothedRate;
    mSinc.setIncrement(next);
    stepJump(plan.revolution);
    return next;
}

inline float VoiceRenderer::loopFadeGain() const noexcept
{
    // Before the fade's first pass (and inside the region) the fade is 1 without computing it.
    const bool beforeFade = mLoopsDone + 1 <= mLoopFadeStart && mReadPosition < mRegion.endIndex;
    if (!mRegion.loopOn || beforeFade)
        return 1.0f;
    const double progress = mReadPosition >= mRegion.loopStart
                                ? (mReadPosition - mRegion.loopStart) / mRegion.loopLength + mLoopsDone
                                : 0.0;
    const double x = (progress - mLoopFadeStart) / static_cast<double>(mLoopLimit - mLoopFadeStart);
    return x > 0.0 ? static_cast<float>(std::pow(0.00001, std::min(x, 1.0))) : 1.0f;
}

inline bool VoiceRenderer::stepChunk(SpanPlan& plan, ReadChunk& chunk, int& i, int endSample) noexcept
{
    // The plan's values the samples read, held here while the steps call out.
    const bool deck = plan.deck;
    const bool readTogether = plan.readTogether;
    const double endLimit = plan.endLimit;
    const double tune = plan.tune;
    const float volume = plan.volume;
    double increment = plan.increment;
    int at = i;
    int pending = chunk.pending;
    bool ended = false;
    for (; at < endSample && pending < ReadChunk::length; ++at)
    {
        // End of the voice: the gate has closed, or the envelope ended without a gate.
        const bool gateQuiet = mGateState == gateIdle || mGateState == gateFinished;
        if (mGateState == gateFinished ||
            (gateQuiet && mEnvelope.stage() == VoiceEnvelope::Stage::idle && !mEnvelopeBypass))
        {
            ended = true;
            break;
        }

        increment = followRegionOrDeck(plan, increment);

        // Envelope, click gate, loop fade.
        const float envelope = mEnvelopeBypass ? 1.0f : mEnvelope.next();
        const float gate = nextGateGain();
        const float loopFade = loopFadeGain();

        // Quiet samples skip the read and the filters but the voice moves on.
        const float a = gate * envelope * mVelocity * loopFade;
        if (isAudible(a))
        {
            if (readTogether)
                chunk.position[pending] = mReadPosition;
            else
            {
                float left = 0.0f, right = 0.0f;
                if (!deck || mReadPosition < endLimit)
                    readFrame(tune, left, right);
                chunk.left[pending] = left;
                chunk.right[pending] = right;
            }
            // Output gain.
            chunk.gain[pending] = a * volume * static_cast<float>(mJumpGain);
            chunk.offset[pending] = at;
            ++pending;
        }

        // Advance.
        if (!deck)
        {
            if (mReadPosition < endLimit)
                mReadPosition += increment;
        }
        else
            advanceDeck(increment, plan.revolution, plan.wrapLength);
    }
    plan.increment = increment;
    i = at;
    chunk.pending = pending;
    return ended;
}

inline void VoiceRenderer::finishChunk(const SpanPlan& plan, ReadChunk& chunk) noexcept
{
    const int pending = chunk.pending;
    float* readLeft = chunk.left;
    float* readRight = chunk.right;
    if (plan.readTogether && pending > 0)
        mSinc.readMany(plan.soundLeft, plan.soundRight, plan.regionLow, plan.regionHigh, chunk.position,
                       pending, readLeft, readRight);

    // Converter stage (the chunk at once) and audio mode.
    if (plan.converter)
    {
        convertAll(mConverterTable, mConverterLevels, readLeft, pending);
        // A mono sound read in the machine mode has the same sample on both sides.
        if (plan.monoRead)
            std::copy(readLeft, readLeft + pending, readRight);
        else
            convertAll(mConverterTable, mConverterLevels, readRight, pending);
    }
    const int32_t audioMode = plan.audioMode;
    for (int k = 0; k < pending && audioMode != 0; ++k)
    {
        float left = readLeft[k];
        float right = readRight[k];
        switch (audioMode)
        {
            case 3:
                left = right;
                break;
            case 2:
                right = left;
                break;
            case 1:
                left = right = (left + right) * 0.5f;
                break;
            default:
                break;
        }
        readLeft[k] = left;
        readRight[k] = right;
    }

    // The voice filter over the chunk (the same as sample by sample: it sees the samples in
    // order), then each channel's resonant low-pass, the multi-mode filter and the output.
    mFilter.ssm2044().processBlock(readLeft, readRight, pending);
    ChebyshevStage::processPair(mFilter.chebyshev(0), mFilter.chebyshev(1), readLeft, readRight, pending);
    mMultiFilter.processBlock(readLeft, readRight, pending);
    float* outLeft = plan.outLeft;
    float* outRight = plan.outRight;
    const float leftGain = plan.leftGain;
    const float rightGain = plan.rightGain;
    for (int k = 0; k < pending; ++k)
    {
        const float g = chunk.gain[k];
        const int at = chunk.offset[k];
        outLeft[at] += readLeft[k] * g * leftGain;
        if (outRight != nullptr)
            outRight[at] += readRight[k] * g * rightGain;
    }
}

inline void VoiceRenderer::publishPosition(const SpanPlan& plan) noexcept
{
    mReportedPosition.store(roundHalfAwayToInteger(mReadPosition), std::memory_order_relaxed);
    if (plan.deck && plan.revolution > 0.0)
    {
        const double turn = (mReadPosition - mRegion.startIndex) / plan.revolution + mRevolutionPhase;
        mRevolutionFraction.store(static_cast<float>(fractionalPart(turn)), std::memory_order_relaxed);
        mRevolutionLength.store(roundHalfAwayToInteger(plan.revolution * mTurntableRatio * mFineRatio),
                                std::memory_order_relaxed);
    }
    else
    {
        mRevolutionFraction.store(-1.0f, std::memory_order_relaxed);
        mRevolutionLength.store(-1, std::memory_order_relaxed);
    }
}

void VoiceRenderer::render(float* const* channels, int numChannels, int startSample, int numSamples,
                           bool over) noexcept
{
    const auto clearSpan = [&]
    {
        for (int ch = 0; ch < std::min(numChannels, 2); ++ch)
            std::fill(channels[ch] + startSample, channels[ch] + startSample + std::max(0, numSamples), 0.0f);
    };
    if (!isActive() || mSound == nullptr || numChannels <= 0)
    {
        if (over)
            clearSpan();
        return;
    }

    SpanPlan plan;
    planSpan(plan, channels, numChannels);

    // Over what the channels hold: a voice that plays the whole span as one steady run writes
    // every sample of it; any other clears the span first and adds into it.
    bool storeRun = false;
    int firstRun = -1; // the steady run from startSample, when already worked out
    if (over)
    {
        if (plan.steadyPossible)
            firstRun = steadyRunLength(numSamples, plan.step, plan.endLimit);
        storeRun = numSamples > 0 && firstRun == numSamples;
        if (!storeRun)
            clearSpan();
    }

    const int endSample = startSample + numSamples;
    int i = startSample;
    bool ended = false;
    ReadChunk chunk;
    while (i < endSample && !ended)
    {
        if (plan.steadyPossible)
            if (const int run = firstRun >= 0 ? std::exchange(firstRun, -1)
                                              : steadyRunLength(endSample - i, plan.step, plan.endLimit);
                run > 0)
            {
                renderSteadyRun(plan.outLeft, plan.outRight, i, run, plan.step, plan.volume, plan.leftGain,
                                plan.rightGain, plan.audioMode, plan.converter, storeRun);
                i += run;
                continue;
            }

        chunk.pending = 0;
        queueSettledRun(plan, chunk, i, endSample);
        ended = stepChunk(plan, chunk, i, endSample);
        finishChunk(plan, chunk);
    }

    if (ended)
    {
        freeVoice();
        return;
    }
    publishPosition(plan);
}
} // namespace ovra
