#include "engine/VoiceRenderer.h"

#include "model/PadParameters.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr double pi = 3.14159265358979323846;

float fractionOr(float value, float fallback) noexcept
{
    if (!std::isfinite(value))
        value = fallback;
    return std::clamp(value, 0.0f, 1.0f);
}

double roundHalfAway(double x) noexcept
{
    return std::round(x);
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
    mMultiFilter.prepare(44100.0);
}

void VoiceRenderer::prepare(double sampleRate)
{
    mSampleRate = sampleRate;
    mEnvelope.prepare(sampleRate > 0.0 ? sampleRate : 44100.0);
    mFilter.prepare(sampleRate > 0.0 ? sampleRate : 44100.0);
    mMultiFilter.prepare(sampleRate);
    mGateRamp = std::max(1, static_cast<int>(sampleRate * 0.0015));
    mGateState = gateIdle;
    mGateGain = 0.0f;
    mGateCounter = 0;
    mGateFadeStartGain = 1.0f;
}

void VoiceRenderer::reset() noexcept
{
    mSound = nullptr;
    mReadPosition = 0.0;
    mBaseStep = 1.0;
    mRegion = {};
    mLoopsDone = 0;
    mVelocity = 0.0f;
    mCoarsePitch = 0.0f;
    mTurntablePitch = 0.0f;
    mTurntableRatio = 1.0;
    mFinePitch = 0.0f;
    mFineRatio = 1.0;
    mPitchMode = 0;
    mPad.store(-1, std::memory_order_release);
    mParameterPad.store(-1, std::memory_order_release);
    mActive.store(false, std::memory_order_release);
    mReportedPosition = -1;
    mVolume = 1.0f;
    mPan = 0.0f;
    mLeftGain = mRightGain = 0.70710677f;
    mLiveParameters = nullptr;
    mAudioMode = mTriggerMode = mChannelAssignment = mMixGroup = 0;
    mFixedParameters = false;
    mRawCutoff = 500.0f;
    mRawResonance = 3.2f;
    mRawEnvelopeAmount = 100.0f;
    mGateState = gateIdle;
    mGateGain = 0.0f;
    mGateCounter = 0;
    mGateFadeStartGain = 1.0f;
}

void VoiceRenderer::setLoopLimit(int32_t limit) noexcept
{
    mLoopLimit = std::clamp(limit, 1, 16);
    mLoopFadeStart = (3 * mLoopLimit) / 7;
}

void VoiceRenderer::applyPan(float pan, float& leftGain, float& rightGain) const noexcept
{
    if (!std::isfinite(pan))
        pan = 0.0f;
    pan = std::clamp(pan, -1.0f, 1.0f);
    const double theta = (pan + 1.0) * 0.5 * (pi / 2.0);
    leftGain = static_cast<float>(std::cos(theta));
    rightGain = static_cast<float>(std::sin(theta));
}

void VoiceRenderer::start(const juce::AudioBuffer<float>* sound, const EnvelopeSteps& envelope,
                          const FilterSettings& filter, const PlaybackSettings& playback, float velocity,
                          float pitch, double soundRate, int32_t pad, const PadParameters* liveParameters,
                          bool fixedParameters, int32_t parameterPad, bool sevenBitPitch) noexcept
{
    mSound = sound;
    mLiveParameters = liveParameters;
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
    mPan = playback.pan;
    applyPan(playback.pan, mLeftGain, mRightGain);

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

    mVelocity = velocity;
    mPad.store(pad, std::memory_order_release);
    mParameterPad.store(parameterPad < 0 ? pad : parameterPad, std::memory_order_release);
    mActive.store(true, std::memory_order_release);

    const float regionSeconds =
        (n > 0 && mSampleRate > 0.0)
            ? static_cast<float>(static_cast<double>(mRegion.endIndex - mRegion.startIndex) / mSampleRate)
            : 0.0f;
    mEnvelope.setTimes(envelope.attack, envelope.decay, envelope.sustain, envelope.release, regionSeconds);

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
    mRawCutoff = cutoff;
    mRawResonance = resonance;
    mRawEnvelopeAmount = envelopeAmount;
    mFilter.ssm2044().setParameters(filterBypass, std::max(20.0f, cutoff), std::clamp(resonance, 1.0f, 20.0f),
                                    std::clamp(envelopeAmount, 0.0f, 100.0f));
    mResonantPreset = resonantPreset;
    float b = std::isfinite(brightness) ? brightness : 1.0f;
    b = std::clamp(b, 0.5f, 1.6f);
    for (int ch = 0; ch < 2; ++ch)
        mFilter.setResonantLowPass(ch, resonantPreset, b);
}

void VoiceRenderer::setMultiFilterTargets(bool on, int32_t mode, float cutoff, float resonance) noexcept
{
    mMultiFilter.setTargets(on, mode, cutoff, resonance);
}

void VoiceRenderer::updateRegion(float startPoint, float endPoint, float loopPoint) noexcept
{
    if (!isActive() || mSound == nullptr)
        return;
    const Region r = computeRegion(mSound->getNumSamples(), startPoint, endPoint, loopPoint);
    const int32_t loopsDone = mLoopsDone;
    mRegion = r;
    if (r.loopOn)
        mLoopsDone = loopsDone;
    else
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
    (void)rate;
}

bool VoiceRenderer::isDeckVoice() const noexcept
{
    return false;
}

void VoiceRenderer::requestJump(int64_t position) noexcept
{
    (void)position;
}

float VoiceRenderer::getRevolutionFraction() const noexcept
{
    return -1.0f;
}

int64_t VoiceRenderer::getRevolutionLength() const noexcept
{
    return -1;
}

bool VoiceRenderer::continueOn(const juce::AudioBuffer<float>* longer) noexcept
{
    (void)longer;
    return false;
}

float VoiceRenderer::nextGateGain() noexcept
{
    const float t = std::clamp(static_cast<float>(mGateCounter) / static_cast<float>(mGateRamp), 0.0f, 1.0f);
    switch (mGateState)
    {
        case gateFadingIn:
            mGateGain = (1.0f - std::cos(static_cast<float>(pi) * t)) * 0.5f;
            if (++mGateCounter >= mGateRamp)
                mGateState = gateOpen;
            return mGateGain;
        case gateOpen:
            mGateGain = 1.0f;
            return 1.0f;
        case gateFadingOut:
        {
            const float gain = (1.0f + std::cos(static_cast<float>(pi) * t)) * 0.5f * mGateFadeStartGain;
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

float VoiceRenderer::applyConverter(float value) const noexcept
{
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    int code = static_cast<int>(std::nearbyint(clamped * 32768.0f));
    code = std::clamp(code, -32768, 32767);
    const int c = code >> 4;
    return (static_cast<float>(c) + mConverterTable[c + 2048]) / 2048.0f;
}

int VoiceRenderer::sincWeights(double increment, double* weights, int& firstTap) const noexcept
{
    const double scale = 1.0 / std::max(std::abs(increment), 1.0);
    const double radius = std::min(24.0, 3.0 / scale);
    const double position = mReadPosition;
    firstTap = static_cast<int>(std::ceil(position - radius));
    const int last = static_cast<int>(std::floor(position + radius));
    const int count = std::min(last - firstTap + 1, maxSincTaps);
    if (count <= 0)
        return 0;

    // sin(pi x) and sin(pi x / 3) advance by a fixed angle from tap to tap: rotate them
    // instead of calling sin twice per tap.
    const double x0 = (firstTap - position) * scale;
    double s1 = std::sin(pi * x0), c1 = std::cos(pi * x0);
    double s3 = std::sin(pi * x0 / 3.0), c3 = std::cos(pi * x0 / 3.0);
    const double sd1 = std::sin(pi * scale), cd1 = std::cos(pi * scale);
    const double sd3 = std::sin(pi * scale / 3.0), cd3 = std::cos(pi * scale / 3.0);
    for (int k = 0; k < count; ++k)
    {
        const double x = (firstTap + k - position) * scale;
        double w;
        if (x == 0.0)
            w = 1.0;
        else if (std::abs(x) >= 3.0)
            w = 0.0;
        else
            w = (s1 * s3) / (pi * x * pi * x / 3.0);
        weights[k] = w;
        const double n1 = s1 * cd1 + c1 * sd1;
        c1 = c1 * cd1 - s1 * sd1;
        s1 = n1;
        const double n3 = s3 * cd3 + c3 * sd3;
        c3 = c3 * cd3 - s3 * sd3;
        s3 = n3;
    }
    return count;
}

float VoiceRenderer::applySinc(int channel, const double* weights, int count, int firstTap) const noexcept
{
    const int n = mSound->getNumSamples();
    const float* data = mSound->getReadPointer(channel);
    const int lo = std::clamp(mRegion.startIndex, 0, n - 1);
    const int hi = std::max(lo, std::min(mRegion.endIndex, n) - 1);
    double sum = 0.0;
    double total = 0.0;
    for (int k = 0; k < count; ++k)
    {
        const double w = weights[k];
        if (w == 0.0)
            continue;
        sum += w * data[std::clamp(firstTap + k, lo, hi)];
        total += w;
    }
    return total == 0.0 ? 0.0f : static_cast<float>(sum / total);
}

void VoiceRenderer::readFrame(double increment, double tune, float& left, float& right) const noexcept
{
    const int n = mSound->getNumSamples();
    const int channels = mSound->getNumChannels();
    if (n <= 0 || channels <= 0)
    {
        left = right = 0.0f;
        return;
    }
    const int rightChannel = channels >= 2 ? 1 : 0;

    if (mPitchMode == 1)
    {
        double weights[maxSincTaps];
        int firstTap = 0;
        const int count = sincWeights(increment, weights, firstTap);
        left = applySinc(0, weights, count, firstTap);
        right = rightChannel == 0 ? left : applySinc(rightChannel, weights, count, firstTap);
        return;
    }

    if (tune == 1.0)
    {
        const double nearest = roundHalfAway(mReadPosition);
        const int index = nearest < 0.0 ? 0 : (nearest >= n ? n - 1 : static_cast<int>(nearest));
        left = mSound->getSample(0, index);
        right = mSound->getSample(rightChannel, index);
        return;
    }

    const double q = mRegion.startIndex +
                     static_cast<double>(std::llround((mReadPosition - mRegion.startIndex) / tune)) * tune;
    const double base = std::floor(q);
    const double fraction = q - base;
    const int i0 = std::clamp(static_cast<int>(base), 0, n - 1);
    const int i1 = std::clamp(static_cast<int>(base) + 1, 0, n - 1);
    const float* l = mSound->getReadPointer(0);
    const float* r = mSound->getReadPointer(rightChannel);
    left = static_cast<float>(l[i0] + (l[i1] - l[i0]) * fraction);
    right = static_cast<float>(r[i0] + (r[i1] - r[i0]) * fraction);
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
    if (!isActive() || mSound == nullptr || numChannels <= 0)
        return;

    float volume = mVolume;
    int32_t audioMode = mAudioMode;
    float leftGain = mLeftGain;
    float rightGain = mRightGain;
    if (mLiveParameters != nullptr)
    {
        PadMirrorSet set;
        if (mLiveParameters->mirror().readSet(set))
        {
            const float v = set.getFloat(PadMirrorField::volume);
            volume = std::isfinite(v) ? v : mVolume;
            audioMode = set.getInt(PadMirrorField::audioMode);
            applyPan(set.getFloat(PadMirrorField::pan), leftGain, rightGain);
            const float tt = set.getFloat(PadMirrorField::turntableCleanPitch);
            mTurntablePitch = std::isfinite(tt) ? std::clamp(tt, -120.0f, 120.0f) : 0.0f;
            mTurntableRatio = std::exp2(mTurntablePitch / 12.0);
            const float fine = set.getFloat(PadMirrorField::finePitchCents);
            mFinePitch = std::isfinite(fine) ? std::clamp(fine, -100.0f, 100.0f) : 0.0f;
            mFineRatio = std::exp2(mFinePitch / 1200.0);
        }
    }

    const double tune = mTurntableRatio * mFineRatio;
    const double increment = mBaseStep * tune;
    const double endLimit = static_cast<double>(mRegion.endIndex - 1);
    float* outLeft = channels[0];
    float* outRight = numChannels > 1 ? channels[1] : nullptr;

    for (int i = startSample; i < startSample + numSamples; ++i)
    {
        const bool gateDone = mGateState == gateFinished;
        const bool gateQuiet = mGateState == gateIdle || mGateState == gateFinished;
        if (gateDone || (gateQuiet && mEnvelope.stage() == VoiceEnvelope::Stage::idle))
        {
            reset();
            return;
        }

        if (mReadPosition >= endLimit)
        {
            if (mRegion.loopOn && mLoopsDone + 1 < mLoopLimit)
            {
                mReadPosition = mRegion.loopStart + (mReadPosition - endLimit);
                ++mLoopsDone;
            }
            else
                endSound();
        }

        const float envelope = mEnvelope.next();
        const float gate = nextGateGain();

        float loopFade = 1.0f;
        if (mRegion.loopOn && mRegion.loopLength > 0.0)
        {
            const double progress =
                mReadPosition >= mRegion.loopStart
                    ? (mReadPosition - mRegion.loopStart) / mRegion.loopLength + mLoopsDone
                    : 0.0;
            const int span = mLoopLimit - mLoopFadeStart;
            if (span > 0)
            {
                const double x = (progress - mLoopFadeStart) / span;
                if (x > 0.0)
                    loopFade = static_cast<float>(std::pow(0.00001, std::min(x, 1.0)));
            }
        }

        const float a = gate * envelope * mVelocity * loopFade;
        if (a >= 0.0001f)
        {
            float left, right;
            readFrame(increment, tune, left, right);
            if (mConverterOn && mConverterTable != nullptr)
            {
                left = applyConverter(left);
                right = applyConverter(right);
            }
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
            float fl, fr;
            mFilter.process(left, right, fl, fr);
            mMultiFilter.process(fl, fr);
            const float g = a * volume;
            outLeft[i] += fl * g * leftGain;
            if (outRight != nullptr)
                outRight[i] += fr * g * rightGain;
        }

        if (mReadPosition < endLimit)
            mReadPosition += increment;
    }
    mReportedPosition = std::llround(mReadPosition);
}
} // namespace ovra
