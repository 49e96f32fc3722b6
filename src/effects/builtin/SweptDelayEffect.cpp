/*
 * Runs a modulated feedback delay on up to two channels in place. A block first moves the LFO and
 * smoothers on, then turns the parameters into a sweep, a centre and a feedback gain that stay
 * fixed for its samples. One lambda does the work for both sides, each with its own line and write
 * index, and the LFO advances once per sample after both have read it.
 */
#include "effects/builtin/SweptDelayEffect.h"

#include "effects/builtin/DelayLineRead.h"
#include "effects/builtin/EffectMath.h"
#include "effects/builtin/LfoRate.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
SweptDelayEffect::SweptDelayEffect(const Shape& shape)
    : mShape(shape)
{
}

int SweptDelayEffect::getType() const
{
    return mShape.type;
}

bool SweptDelayEffect::isParameterEnabled(int index) const
{
    if (index != rateParam)
        return true;
    return effectmath::freeRateInUse(getValueById("sync"), 5);
}

void SweptDelayEffect::prepareForRate(double rate)
{
    mLines.allocate(mShape.lineSeconds, rate);
}

void SweptDelayEffect::clearState() noexcept
{
    mLines.clear();
    mLfo.restart();
}

void SweptDelayEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                               const float*) noexcept
{
    const int n = startModulatedBlock(buffer, numSamples, mLfo, rateParam, syncParam, transport);
    if (n == 0)
        return;
    const float depth = smoother(depthParam).skip(n);
    const float delay = smoother(delayParam).skip(n);
    const float feedback = smoother(feedbackParam).skip(n);

    float* left = buffer.getWritePointer(0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer(1) : nullptr;
    if (!mLines.ready())
    {
        for (int i = 0; i < n; ++i)
        {
            // Without lines the delayed half of the mix counts as silence, which leaves half the
            // input; the LFO still advances to keep its phase moving.
            left[i] *= 0.5f;
            if (right != nullptr)
                right[i] *= 0.5f;
            mLfo.advance();
        }
        return;
    }

    const float sweep = std::clamp(depth * 0.01f, 0.0f, 1.0f) * mShape.sweepMs;
    const float centre = std::clamp(delay, mShape.minCentreMs, mShape.maxCentreMs);
    // The upper limit below 1 makes each pass through the line weaker than the last.
    const float g = std::clamp(feedback * 0.01f, mShape.minFeedback, 0.95f);
    const auto sr = static_cast<float>(runningRate());
    const auto lineEnd = static_cast<float>(mLines.length - 2);

    const auto channel = [&](float& sample, std::vector<float>& line, int& w, float v) noexcept
    {
        float m = v * sweep + centre;
        if (mShape.floorMs > 0.0f)
            m = std::max(m, mShape.floorMs);
        // Milliseconds to samples: a 7 ms centre plus 3 ms of sweep at 44.1 kHz is 441 samples.
        float d = m * sr / 1000.0f;
        d = d < 1.0f ? 1.0f : std::min(d, lineEnd);
        // NaN passes through both comparisons above, so it is caught here before it can become a
        // read position.
        if (!std::isfinite(d))
            d = 1.0f;
        // The line is read before the current sample is written, so the delay is at least one
        // sample and the feedback uses past output only.
        const float y = effectmath::readBehind(line.data(), mLines.length, w, d);
        const float x = sample;
        line[static_cast<size_t>(w)] = effectmath::storable(x + g * y);
        w = w + 1 == mLines.length ? 0 : w + 1;
        sample = (x + y) * 0.5f;
    };

    for (int i = 0; i < n; ++i)
    {
        channel(left[i], mLines.left, mLines.leftWrite, mLfo.sine());
        if (right != nullptr)
            channel(right[i], mLines.right, mLines.rightWrite, mLfo.sine(0.25f));
        mLfo.advance();
    }
}
} // namespace ovra
