/*
 * Keeps a dry copy of the block, then turns the buffer into the wet signal in stages: pre-delay,
 * convolution, two one-pole filters and width, before both are mixed. Each block compares the
 * selected room and size with the pair last handed to the engine and requests a load when they
 * differ. During a state restore, prepare leaves the load to loadState, so the room selected
 * before the restore is not loaded first. Line positions, filter memories and the engine's history
 * persist between blocks until prepare or clearBuffers resets them.
 */
#include "effects/builtin/ReverbEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/DelayLineRead.h"
#include "effects/builtin/EffectMath.h"
#include "effects/builtin/ReverbRooms.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr double keptSeconds[3] = { 0.5, 1.5, 3.0 };

// Sets vanishingly small values to zero, and also huge ones and NaN: the negated comparison is
// true for NaN, so a bad value cannot stay in the filter memory.
float keptState(float x) noexcept
{
    const float magnitude = std::abs(x);
    return magnitude < 1.0e-15f || !(magnitude < 1.0e30f) ? 0.0f : x;
}

// NaN fails the comparison and becomes 0, as negative values do.
float positive(float x) noexcept
{
    return x > 0.0f ? x : 0.0f;
}
} // namespace

ReverbEffect::ReverbEffect() = default;
ReverbEffect::~ReverbEffect() = default;

int ReverbEffect::getType() const
{
    return static_cast<int>(EffectType::reverb);
}

int ReverbEffect::roomIndex() const noexcept
{
    return effectmath::choiceIndex(getValue(irParam), reverbRoomCount - 1);
}

int ReverbEffect::sizeIndex() const noexcept
{
    return effectmath::choiceIndex(getValue(sizeParam), 3);
}

size_t ReverbEffect::keptLength(int size) const noexcept
{
    if (size >= 3)
        return 0;
    double rate = mPrepared ? mSpec.sampleRate : getSampleRate();
    if (!(rate > 0.0))
        rate = 44100.0;
    // Size index 1 at 48 kHz keeps 72000 samples. The minimum of 1 matters because the engine
    // takes a length of 0 to mean the whole response.
    return static_cast<size_t>(std::max(1L, std::lround(keptSeconds[std::max(size, 0)] * rate)));
}

void ReverbEffect::loadResponse() noexcept
{
    const int room = roomIndex();
    const int size = sizeIndex();
    if (mEngine != nullptr)
    {
        const auto& entry = reverbRooms()[static_cast<size_t>(room)];
        mEngine->loadImpulseResponse(entry.wavData, static_cast<size_t>(entry.wavBytes),
                                     juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes,
                                     keptLength(size), juce::dsp::Convolution::Normalise::yes);
        ++mLoads;
    }
    // Recording the pair makes process request each new selection once instead of in every block.
    mLoadedRoom = room;
    mLoadedSize = size;
}

void ReverbEffect::prepare(double sampleRate, int maxBlockSize)
{
    Effect::prepare(sampleRate, maxBlockSize);
    mSpec.sampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    mSpec.maximumBlockSize = static_cast<juce::uint32>(std::max(maxBlockSize, 1));
    mSpec.numChannels = 2;
    mPrepared = true;

    // Room for the longest pre-delay of 200 ms plus spare samples for the interpolated read: 9604
    // at 48 kHz.
    mLength = std::max(static_cast<int>(std::ceil(0.2 * mSpec.sampleRate)), 4) + 4;
    for (int c = 0; c < 2; ++c)
    {
        mLines[c].assign(static_cast<size_t>(mLength), 0.0f);
        mWrite[c] = 0;
        mDamp[c] = mLowCut[c] = 0.0f;
    }
    const int block = static_cast<int>(mSpec.maximumBlockSize);
    if (mDry.getNumChannels() != 2 || mDry.getNumSamples() != block)
        mDry.setSize(2, block);
    mDry.clear();

    // Each engine owns its loader thread and queue, so no two chains share one.
    if (mEngine == nullptr)
        mEngine = std::make_unique<juce::dsp::Convolution>(juce::dsp::Convolution::Latency{ 0 });
    // The engine exists at this point but has neither a response nor a new spec from this call;
    // loadState can supply both.
    if (mRestorePending)
        return;
    // Loading ahead of the engine's prepare makes the response ready for the first block instead
    // of arriving later from the loader thread.
    loadResponse();
    mEngine->prepare(mSpec);
}

void ReverbEffect::prepareForStateRestore()
{
    mRestorePending = true;
}

void ReverbEffect::loadState(const juce::ValueTree& effectNode)
{
    // The base class goes first, so that the comparison below sees the parameter values it leaves
    // behind.
    Effect::loadState(effectNode);
    if (mRestorePending && mPrepared && mEngine != nullptr
        && (roomIndex() != mLoadedRoom || sizeIndex() != mLoadedSize || mLoads == 0))
    {
        loadResponse();
        mEngine->prepare(mSpec);
    }
    // Cleared even when nothing was loaded, so a later prepare loads for itself again.
    mRestorePending = false;
}

void ReverbEffect::clearBuffers() noexcept
{
    Effect::clearBuffers();
    for (int c = 0; c < 2; ++c)
    {
        std::fill(mLines[c].begin(), mLines[c].end(), 0.0f);
        mWrite[c] = 0;
        mDamp[c] = mLowCut[c] = 0.0f;
    }
    if (mEngine != nullptr)
        mEngine->reset();
}

void ReverbEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                           const float*) noexcept
{
    if (numSamples < 1 || buffer.getNumChannels() < 1 || !mPrepared || mEngine == nullptr)
        return;
    const juce::ScopedNoDenormals noDenormals;
    updateSmoothingTargets();
    if (roomIndex() != mLoadedRoom || sizeIndex() != mLoadedSize)
        loadResponse();

    const auto fs = static_cast<float>(getSampleRate() > 0.0 ? getSampleRate() : 44100.0);
    const int channels = buffer.getNumChannels() >= 2 ? 2 : 1;
    const int n = std::min({ numSamples, buffer.getNumSamples(), static_cast<int>(mSpec.maximumBlockSize),
                             mDry.getNumSamples() });

    // The copy must be taken here, because the pre-delay and the convolution overwrite the buffer.
    for (int c = 0; c < channels; ++c)
    {
        if (buffer.hasBeenCleared())
            mDry.clear(c, 0, n);
        else
            mDry.copyFrom(c, 0, buffer, c, 0, n);
    }

    const float pre = std::min(positive(smoother(predelayParam).skip(n)), 200.0f);
    const float damp = std::min(positive(smoother(dampingParam).skip(n)) * 0.01f, 1.0f);
    const float low = std::min(positive(smoother(lowCutParam).skip(n)) * 0.01f, 1.0f);
    const float width = std::min(positive(smoother(widthParam).skip(n)) * 0.01f, 1.0f);
    const float dryGain = std::min(positive(smoother(dryParam).skip(n)) * 0.01f, 1.0f);
    // Full wet is a gain of 8, about 18 dB; a setting of 12.5 gives unity.
    const float wetGain = 8.0f * std::min(positive(smoother(wetParam).skip(n)) * 0.01f, 1.0f);
    const float delay = pre * fs * 0.001f;

    // Pre-delay in place; non-finite input is kept out of the lines and the convolution.
    for (int c = 0; c < channels; ++c)
    {
        float* x = buffer.getWritePointer(c);
        auto& line = mLines[c];
        int& w = mWrite[c];
        const float d = std::min(delay, static_cast<float>(mLength - 2));
        for (int s = 0; s < n; ++s)
        {
            const float in = std::isfinite(x[s]) ? x[s] : 0.0f;
            line[static_cast<size_t>(w)] = in;
            // The index moves on before the read, so readBehind gets the position just after the
            // newest sample.
            w = w + 1 == mLength ? 0 : w + 1;
            // A delay under one sample passes the input straight through, yet the line is still
            // filled, so a pre-delay raised later finds real history there.
            if (delay < 1.0f)
            {
                x[s] = in;
                continue;
            }
            x[s] = effectmath::readBehind(line.data(), mLength, w, d);
        }
    }

    {
        juce::dsp::AudioBlock<float> block(buffer.getArrayOfWritePointers(), static_cast<size_t>(channels),
                                           static_cast<size_t>(n));
        juce::dsp::ProcessContextReplacing<float> context(block);
        mEngine->process(context);
    }
    // The response in use now (the convolution takes a new one over inside its process).
    const int predelaySamples = static_cast<int>(std::ceil(delay));
    // Relaxed order is enough for two separate numbers that guard no other data.
    mPredelaySamples.store(predelaySamples, std::memory_order_relaxed);
    mTailSamples.store(predelaySamples + std::max(0, mEngine->getCurrentIRSize()), std::memory_order_relaxed);

    const float twoPiOverRate = effectmath::twoPi / fs;
    // Damping from 0 to 1 lowers this cutoff from 20000 to 1500 Hz, and the low cut raises its own
    // from 20 to 1000 Hz, both on a logarithmic scale. The cap at 0.49 of the rate keeps them
    // below half the sample rate.
    float lowPass = std::min(20000.0f * std::pow(0.075f, damp), 0.49f * fs);
    float highPass = std::min(20.0f * std::pow(50.0f, low), 0.49f * fs);
    if (highPass < 10.0f)
        highPass = 10.0f;
    if (lowPass < 200.0f)
        lowPass = 200.0f;
    // One-pole smoothing factor: 1500 Hz at 48 kHz gives about 0.18.
    const float aLowPass = std::clamp(1.0f - std::exp(-twoPiOverRate * lowPass), 0.0f, 1.0f);
    const float aHighPass = std::clamp(1.0f - std::exp(-twoPiOverRate * highPass), 0.0f, 1.0f);

    float* left = buffer.getWritePointer(0);
    float* right = channels > 1 ? buffer.getWritePointer(1) : nullptr;
    const float* dryLeft = mDry.getReadPointer(0);
    const float* dryRight = mDry.getReadPointer(1);
    for (int s = 0; s < n; ++s)
    {
        float tone[2] = {};
        float* data[2] = { left, right };
        for (int c = 0; c < channels; ++c)
        {
            const float y = data[c][s];
            mDamp[c] = keptState(mDamp[c] + aLowPass * (y - mDamp[c]));
            // This second low-pass follows the bass of the damped signal, and subtracting it below
            // leaves the part above the cut.
            mLowCut[c] = keptState(mLowCut[c] + aHighPass * (mDamp[c] - mLowCut[c]));
            tone[c] = mDamp[c] - mLowCut[c];
        }
        if (channels == 2)
        {
            // Width 1 restores the two channels and width 0 makes them equal. Tones of 1 and 0 at
            // width 0.5 give mid 0.5 and side 0.25, hence 0.75 and 0.25.
            const float mid = 0.5f * (tone[0] + tone[1]);
            const float side = 0.5f * (tone[0] - tone[1]) * width;
            left[s] = dryLeft[s] * dryGain + (mid + side) * wetGain;
            right[s] = dryRight[s] * dryGain + (mid - side) * wetGain;
        }
        else
        {
            // A single channel has no side signal, so width has no effect here.
            left[s] = dryLeft[s] * dryGain + tone[0] * wetGain;
        }
    }
}
} // namespace ovra
