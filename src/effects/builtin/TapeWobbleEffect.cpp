/*
 * Plays the signal back through a short delay whose length wanders, which bends the pitch; the
 * output is the delayed signal alone. Two sine LFOs and a smoothed random drift add up to one
 * delay per sample, shared by both channels so that they move together. The seed has to be
 * followed before the loop, because the drift draws its targets from that noise.
 */
#include "effects/builtin/TapeWobbleEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/DelayLineRead.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int TapeWobbleEffect::getType() const
{
    return static_cast<int>(EffectType::tapeWobble);
}

void TapeWobbleEffect::clearState() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        std::fill(mLines[c].begin(), mLines[c].end(), 0.0f);
        mWrite[c] = 0;
    }
    mWow.restart();
    mFlutter.restart();
    mDrift = mDriftTarget = 0.0f;
    // Zero makes the next processed sample draw a fresh drift target at once.
    mHold = 0;
}

void TapeWobbleEffect::prepareForRate(double rate)
{
    // Room for 20 ms: the delay is 10 ms plus at most 4 of wow, 1 of flutter and 3 of drift, so 18
    // ms. Deeper modulation needs a longer line.
    mLength = std::max(static_cast<int>(std::ceil(0.02 * rate)), 4) + 4;
    for (auto& line : mLines)
        line.assign(static_cast<size_t>(mLength), 0.0f);
}

void TapeWobbleEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                               const float*) noexcept
{
    const int n = startBlock(buffer, numSamples);
    if (n == 0)
        return;
    followSeed();

    const float wowRate = std::clamp(smoother(wowRateParam).skip(n), 0.1f, 4.0f);
    const float wowDepth = smoother(wowDepthParam).skip(n);
    const float flutterRate = std::clamp(smoother(flutterRateParam).skip(n), 4.0f, 15.0f);
    const float flutterDepth = smoother(flutterDepthParam).skip(n);
    const float drift = smoother(driftParam).skip(n);
    const float wd = wowDepth < 0.0f ? 0.0f : 4.0f * std::min(wowDepth * 0.01f, 1.0f);
    const float fd = flutterDepth < 0.0f ? 0.0f : std::min(flutterDepth * 0.01f, 1.0f);
    const float dd = drift < 0.0f ? 0.0f : 3.0f * std::min(drift * 0.01f, 1.0f);

    const auto r = static_cast<float>(runningRate());
    // A new drift target comes every 50 ms, 2400 samples at 48 kHz.
    const int hold = std::max(1, static_cast<int>(0.05f * r));
    // Derived from the rate so that the drift glides equally fast in time at different sample
    // rates.
    const float k = std::clamp(1.0f - std::exp(-12.566371f / r), 0.0f, 1.0f);
    // Either phase broken starts both again.
    if (!std::isfinite(mWow.phase) || !std::isfinite(mFlutter.phase))
    {
        mWow.restart();
        mFlutter.restart();
    }
    mWow.beginBlock(wowRate, runningRate());
    mFlutter.beginBlock(flutterRate, runningRate());

    const int channels = buffer.getNumChannels() == 1 ? 1 : 2;
    float* data[2] = { buffer.getWritePointer(0), channels > 1 ? buffer.getWritePointer(1) : nullptr };
    const bool ready = mLength > 0 && static_cast<int>(mLines[0].size()) == mLength;
    const auto lineEnd = static_cast<float>(mLength - 2);
    for (int i = 0; i < n; ++i)
    {
        if (mHold <= 0)
        {
            mDriftTarget = nextNoise();
            mHold = hold;
        }
        --mHold;
        mDrift = mDrift + (mDriftTarget - mDrift) * k;
        // Clears values too small to matter, which could slow the arithmetic down, and also huge
        // ones and NaN, which fails the second comparison.
        if (const float magnitude = std::abs(mDrift); magnitude < 1.0e-15f || !(magnitude < 1.0e30f))
            mDrift = 0.0f;

        float d = (10.0f + wd * mWow.sine() + fd * mFlutter.sine() + dd * mDrift) * r / 1000.0f;
        d = std::min(d, lineEnd);
        // The negated test also turns NaN into the shortest delay.
        if (!(d >= 1.0f))
            d = 1.0f;

        for (int c = 0; c < channels; ++c)
        {
            if (!ready)
            {
                // Without an allocated line the output is silence.
                data[c][i] = 0.0f;
                continue;
            }
            auto& line = mLines[c];
            int& index = mWrite[c];
            const float x = data[c][i];
            line[static_cast<size_t>(index)] = std::isfinite(x) ? x : 0.0f;
            // The index moves on before the read, so the delay is counted back from the next write
            // place and the newest sample is already in the line.
            index = index + 1 == mLength ? 0 : index + 1;
            data[c][i] = effectmath::readBehind(line.data(), mLength, index, d);
        }
        mWow.advance();
        mFlutter.advance();
    }
}
} // namespace ovra
