#include "engine/PeakMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra
{
namespace
{
float sane(float peak) noexcept
{
    return (std::isfinite(peak) && peak >= 0.0f && peak < 1.0e6f) ? peak : 0.0f;
}

// Maximum magnitude; a NaN anywhere in the span makes the result NaN, so that the span
// counts as unusable rather than as its finite part.
float absPeak(const float* x, int n) noexcept
{
    float peak = 0.0f;
    bool bad = false;
    for (int i = 0; i < n; ++i)
    {
        const float v = std::fabs(x[i]);
        bad = bad || std::isnan(v);
        peak = v > peak ? v : peak;
    }
    return bad ? std::numeric_limits<float>::quiet_NaN() : peak;
}
} // namespace

void PeakMeter::raiseTo(std::atomic<float>& peak, float value) noexcept
{
    float seen = peak.load(std::memory_order_relaxed);
    while (value > seen && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed))
    {
    }
}

void PeakMeter::update(const juce::AudioBuffer<float>& buffer, int firstSample, int numSamples) noexcept
{
    update(buffer.getArrayOfReadPointers(), buffer.getNumChannels(), buffer.getNumSamples(), firstSample,
           numSamples);
}

void PeakMeter::update(const float* const* channels, int numChannels, int bufferLength, int firstSample,
                       int numSamples) noexcept
{
    if (firstSample < 0 || numSamples < 1 || numChannels < 1 || bufferLength < 1 ||
        firstSample >= bufferLength)
        return;
    const int n = std::min(numSamples, bufferLength - firstSample);

    float left = 0.0f;
    float right = 0.0f;
    float mono = 0.0f;
    if (numChannels == 1)
    {
        left = right = mono = sane(absPeak(channels[0] + firstSample, n));
    }
    else
    {
        const float* l = channels[0] + firstSample;
        const float* r = channels[1] + firstSample;
        left = sane(absPeak(l, n));
        right = sane(absPeak(r, n));
        float m = 0.0f;
        bool bad = false;
        for (int i = 0; i < n; ++i)
        {
            const float v = std::fabs((l[i] + r[i]) * 0.5f);
            bad = bad || std::isnan(v);
            m = v > m ? v : m;
        }
        mono = bad ? 0.0f : sane(m);
    }

    raiseTo(leftPeak, left);
    raiseTo(rightPeak, right);
    raiseTo(monoPeak, mono);
    if (left >= 1.0f || right >= 1.0f)
        clip.store(true, std::memory_order_relaxed);
}

void PeakMeter::clear() noexcept
{
    leftPeak.store(0.0f, std::memory_order_relaxed);
    rightPeak.store(0.0f, std::memory_order_relaxed);
    monoPeak.store(0.0f, std::memory_order_relaxed);
    clip.store(false, std::memory_order_relaxed);
}
} // namespace ovra
