/*
 * Adds to the input what two circular lines held one delay ago, and feeds the low-passed echo back
 * into them. process first settles time, feedback and tone for the block and publishes the echo
 * and tail lengths through atomics, which the getters read. Then each sample goes through reading,
 * filtering, storing and stepping the write index, in that order. Until the lines are ready, the
 * input passes unchanged.
 */
#include "effects/builtin/DelayEffect.h"

#include "effects/EchoTail.h"
#include "effects/EffectType.h"
#include "effects/builtin/DelayLineRead.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int DelayEffect::getType() const
{
    return static_cast<int>(EffectType::delay);
}

bool DelayEffect::isParameterEnabled(int index) const
{
    if (index == wobbleParam)
    {
        const float mode = getValue(modeParam);
        // The magnitude is tested first because lround has no defined result for NaN or values too
        // large for a long.
        return std::abs(mode) < 1.0e9f && std::lround(mode) == 1;
    }
    // With a tempo division chosen, process replaces the set time by one taken from the tempo.
    if (index == timeParam)
        return effectmath::choiceIndex(getValue(syncParam), 8) <= 0;
    return true;
}

void DelayEffect::prepareForRate(double rate)
{
    // Room for the longest time, 2000 ms, plus the widest wobble, 12 ms.
    mLines.allocate(2.012, rate);
}

void DelayEffect::clearState() noexcept
{
    mLines.clear();
    mLfo.restart();
    mToneA = mToneB = 0.0f;
}

float DelayEffect::linePeak() const noexcept
{
    float peak = 0.0f;
    for (const auto* line : { &mLines.left, &mLines.right })
        for (const float x : *line)
            peak = std::max(peak, std::abs(x));
    return peak;
}

float DelayEffect::read(const std::vector<float>& line, int writeIndex, float delay) const noexcept
{
    // Below one sample the interpolation would reach the slot at writeIndex, which is not yet
    // overwritten and still holds the oldest sample.
    const float d = delay < 1.0f ? 1.0f : std::min(delay, static_cast<float>(mLines.length - 2));
    return effectmath::readBehind(line.data(), mLines.length, writeIndex, d);
}

void DelayEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                          const float*) noexcept
{
    const int n = startBlock(buffer, numSamples);
    if (n == 0)
        return;

    const float time = smoother(timeParam).skip(n);
    const float feedback = smoother(feedbackParam).skip(n);
    const float tone = smoother(toneParam).skip(n);
    const float wobble = smoother(wobbleParam).skip(n);
    const int mode = effectmath::choiceIndex(getValue(modeParam), 2);
    const int sync = effectmath::choiceIndex(getValue(syncParam), 8);

    // clamp lets NaN through, hence the separate test after it.
    float t = std::clamp(time, 1.0f, 2000.0f);
    if (!std::isfinite(t))
        t = 1.0f;
    if (sync > 0)
    {
        // Without a transport the division by 0 gives infinity, which fails the range test and
        // leaves the set time in force. Sync 2 at 120 bpm gives 60 / 120 = 0.5 s, so 500 ms; sync
        // 1 at 40 bpm gives 3 s, cut to 2000 ms.
        const double bpm = transport != nullptr ? transport->bpm : 0.0;
        const auto held = static_cast<float>(double(effectmath::tempoDivisors[sync]) / bpm);
        if (held > 0.0f && held < 1000000.0f)
            t = std::clamp(held * 1000.0f, 1.0f, 2000.0f);
    }

    const auto sr = static_cast<float>(runningRate());
    // Staying below 1 lets the repeats die away.
    const float g = std::clamp(feedback * 0.01f, 0.0f, 0.95f);
    const float wobbleMs = wobble < 0.0f ? 0.0f : std::min(wobble * 0.01f, 1.0f) * 12.0f;
    // The longest delay the wobble can reach, counted in each mode: 500 ms with wobble 50 gives
    // 506 ms.
    const int echoSamples = static_cast<int>(std::ceil((t + wobbleMs) * 0.001 * getSampleRate()));
    mEchoSamples.store(echoSamples, std::memory_order_relaxed);
    mTailSamples.store(EchoTail::samples(echoSamples, g), std::memory_order_relaxed);
    const float toneShare = std::clamp(tone * 0.01f, 0.0f, 1.0f);
    // Equal steps of tone are equal ratios of frequency: 0 gives 200 Hz, 50 gives 2000 Hz and 100
    // gives 20000 Hz.
    const float cutoff = 200.0f * std::pow(100.0f, toneShare);
    const float a = 1.0f - std::exp(-effectmath::twoPi * cutoff / sr);
    const float baseDelay = t * sr / 1000.0f;
    mLfo.beginBlock(0.6, runningRate());

    float* left = buffer.getWritePointer(0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer(1) : nullptr;
    const bool ready = mLines.ready();

    for (int i = 0; i < n; ++i)
    {
        if (mode == 2)
        {
            const float xL = left[i];
            const float xR = right != nullptr ? right[i] : xL;
            float yL = 0.0f;
            float yR = 0.0f;
            if (ready)
            {
                // Both lines are read before either is written, as each one stores the other's
                // filtered echo. The outputs cross as well: a left impulse is heard first on the
                // right, then one delay later on the left, low-passed and scaled by g.
                yL = read(mLines.left, mLines.leftWrite, baseDelay);
                yR = read(mLines.right, mLines.rightWrite, baseDelay);
                mToneA = effectmath::flushed(mToneA + (yR - mToneA) * a);
                mToneB = effectmath::flushed(mToneB + (yL - mToneB) * a);
                mLines.left[static_cast<size_t>(mLines.leftWrite)] = effectmath::storable(xL + g * mToneA);
                mLines.right[static_cast<size_t>(mLines.rightWrite)] = effectmath::storable(xR + g * mToneB);
                mLines.leftWrite = mLines.leftWrite + 1 == mLines.length ? 0 : mLines.leftWrite + 1;
                mLines.rightWrite = mLines.rightWrite + 1 == mLines.length ? 0 : mLines.rightWrite + 1;
            }
            left[i] = xL + yR;
            if (right != nullptr)
                right[i] = xR + yL;
        }
        else
        {
            const float delay = mode == 1 ? (t + wobbleMs * mLfo.sine()) * sr / 1000.0f : baseDelay;
            if (ready)
            {
                const auto line = [&](float* x, std::vector<float>& buf, int& w, float& state) noexcept {
                    // The store must come before the echo is added to x[i]; otherwise the line
                    // would take in the echo at full level on top of the g share.
                    const float y = read(buf, w, delay);
                    state = effectmath::flushed(state + (y - state) * a);
                    buf[static_cast<size_t>(w)] = effectmath::storable(x[i] + g * state);
                    w = w + 1 == mLines.length ? 0 : w + 1;
                    x[i] += y;
                };
                line(left, mLines.left, mLines.leftWrite, mToneA);
                if (right != nullptr)
                    line(right, mLines.right, mLines.rightWrite, mToneB);
            }
        }
        // Steps in each mode, so a switch to tape picks up a running phase.
        mLfo.advance();
    }
}
} // namespace ovra
