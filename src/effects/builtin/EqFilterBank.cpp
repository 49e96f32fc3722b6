/*
 * Designs and runs the equalisers' chain of biquad sections. The caller turns each gain into an
 * amplitude with eqBandAmplitude, sets every band through setGraphicBand or setPeakingBand, then
 * runs the samples in place. Both design methods end in setBand, which divides by a0, so the
 * recursions need no division. Coefficients and filter memory sit side by side in a section but
 * change separately: a redesign keeps the memory, and clearState keeps the design.
 */
#include "effects/builtin/EqFilterBank.h"

#include "dsp/NonFiniteSamples.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra
{
namespace
{
// With the Q folded in, a peak's alpha is sinW / 2.82, which means a Q of 1.41.
constexpr float shelfQ = 0.70710677f;
constexpr float graphicPeakTwoQ = 2.82f;
} // namespace

float eqBandAmplitude(float gainDb) noexcept
{
    const float linear = gainDb > -100.0f ? std::pow(10.0f, gainDb * 0.05f) : 0.0f;
    return std::sqrt(std::max(linear, 1.0e-15f));
}

float EqFilterBank::bandFrequency(int band, float sampleRate) noexcept
{
    // At a rate of 8000 Hz the upper limit is 3920 Hz, so bands 6 and 7 both sit there. Staying
    // under half the rate keeps the angle below pi and its sine positive.
    return std::max(2.0f, std::min(0.49f * sampleRate, bandCentres[static_cast<size_t>(band)]));
}

float EqFilterBank::bandAngle(int band, float sampleRate) noexcept
{
    return 6.2831855f * bandFrequency(band, sampleRate) / sampleRate;
}

void EqFilterBank::setBand(int band, float b0, float b1, float b2, float a0, float a1, float a2) noexcept
{
    auto& s = mSections[static_cast<size_t>(band)];
    // As the framework's coefficient sets: an a0 of zero within float tolerance zeroes all.
    if (std::abs(a0) <= std::numeric_limits<float>::epsilon())
    {
        // Such a section lets out its two stored values and then feeds silence to the bands after
        // it.
        s.b0 = s.b1 = s.b2 = s.a1 = s.a2 = 0.0f;
        return;
    }
    s.b0 = b0 / a0;
    s.b1 = b1 / a0;
    s.b2 = b2 / a0;
    s.a1 = a1 / a0;
    s.a2 = a2 / a0;
}

void EqFilterBank::copyCoefficientsFrom(const EqFilterBank& other) noexcept
{
    // s0 and s1 are left alone: they are the history of this bank's own channel, and overwriting
    // them would click.
    for (size_t b = 0; b < mSections.size(); ++b)
    {
        auto& s = mSections[b];
        const auto& o = other.mSections[b];
        s.b0 = o.b0;
        s.b1 = o.b1;
        s.b2 = o.b2;
        s.a1 = o.a1;
        s.a2 = o.a2;
    }
}

void EqFilterBank::setGraphicBand(int band, float sinW, float cosW, float A) noexcept
{
    const float c = cosW;
    if (band == 0 || band == numBands - 1)
    {
        // At A = 1 both shelves get identical numerators and denominators (b0 = a0 = 2 + k), so a
        // flat shelf normalises exactly to a pass-through.
        const float k = sinW * std::sqrt(A) / shelfQ; // 2 sqrt(A) alpha
        if (band == 0)
            setBand(band, A * ((A + 1.0f) - (A - 1.0f) * c + k), 2.0f * A * ((A - 1.0f) - (A + 1.0f) * c),
                    A * ((A + 1.0f) - (A - 1.0f) * c - k), (A + 1.0f) + (A - 1.0f) * c + k,
                    -2.0f * ((A - 1.0f) + (A + 1.0f) * c), (A + 1.0f) + (A - 1.0f) * c - k);
        else
            setBand(band, A * ((A + 1.0f) + (A - 1.0f) * c + k), -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c),
                    A * ((A + 1.0f) + (A - 1.0f) * c - k), (A + 1.0f) - (A - 1.0f) * c + k,
                    2.0f * ((A - 1.0f) - (A + 1.0f) * c), (A + 1.0f) - (A - 1.0f) * c - k);
        return;
    }
    const float alpha = sinW / graphicPeakTwoQ;
    setBand(band, 1.0f + alpha * A, -2.0f * c, 1.0f - alpha * A, 1.0f + alpha / A, -2.0f * c,
            1.0f - alpha / A);
}

void EqFilterBank::setPeakingBand(float sinW, float cosW, float A, float q, int band) noexcept
{
    // The same peak as in setGraphicBand with a free width; q is a divisor and must not be 0. Note
    // that band comes last here.
    const float alpha = sinW / (2.0f * q);
    setBand(band, 1.0f + alpha * A, -2.0f * cosW, 1.0f - alpha * A, 1.0f + alpha / A, -2.0f * cosW,
            1.0f - alpha / A);
}

bool EqFilterBank::Section::passesUnchanged() const noexcept
{
    // A flat band (gain 0 dB) normalises to b0 = 1, b1 = a1, b2 = a2: from a zero state
    // every output then equals its input exactly and the state stays zero.
    return b0 == 1.0f && b1 == a1 && b2 == a2 && s0 == 0.0f && s1 == 0.0f;
}

void EqFilterBank::process(float* samples, int numSamples) noexcept
{
    for (auto& s : mSections)
    {
        // A band turned flat while it still rings keeps running until its state is exactly zero,
        // so its tail is not cut off.
        if (s.passesUnchanged())
            continue;
        const float b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.a1, a2 = s.a2;
        float s0 = s.s0, s1 = s.s1;
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            const float y = b0 * x + s0;
            // s0 takes the previous s1, so it must be updated first. An impulse of 1 from rest
            // gives y = b0, s0 = b1 - a1 b0 and s1 = b2 - a2 b0.
            s0 = b1 * x - a1 * y + s1;
            s1 = b2 * x - a2 * y;
            samples[i] = y;
        }
        // A NaN left in the recursion would feed itself into every later block.
        zeroIfNonFinite(s0);
        zeroIfNonFinite(s1);
        s.s0 = s0;
        s.s1 = s1;
    }
}

void EqFilterBank::processStereo(std::array<EqFilterBank, 2>& banks, float* left, float* right,
                                 int numSamples) noexcept
{
    // Callers therefore design only the left bank. In mono the right bank still gets the
    // coefficients, while its state waits unchanged.
    banks[1].copyCoefficientsFrom(banks[0]);
    if (right != nullptr)
        processPair(banks[0], left, banks[1], right, numSamples);
    else
        banks[0].process(left, numSamples);
}

void EqFilterBank::processPair(EqFilterBank& first, float* x, EqFilterBank& second, float* z,
                               int numSamples) noexcept
{
    for (size_t b = 0; b < first.mSections.size(); ++b)
    {
        auto& p = first.mSections[b];
        auto& q = second.mSections[b];
        // Both must be idle to skip; if just one is, running it leaves its samples as they were.
        if (p.passesUnchanged() && q.passesUnchanged())
            continue;
        const float pb0 = p.b0, pb1 = p.b1, pb2 = p.b2, pa1 = p.a1, pa2 = p.a2;
        const float qb0 = q.b0, qb1 = q.b1, qb2 = q.b2, qa1 = q.a1, qa2 = q.a2;
        float p0 = p.s0, p1 = p.s1, q0 = q.s0, q1 = q.s1;
        for (int i = 0; i < numSamples; ++i)
        {
            const float xi = x[i], zi = z[i];
            const float yx = pb0 * xi + p0;
            const float yz = qb0 * zi + q0;
            p0 = pb1 * xi - pa1 * yx + p1;
            q0 = qb1 * zi - qa1 * yz + q1;
            p1 = pb2 * xi - pa2 * yx;
            q1 = qb2 * zi - qa2 * yz;
            x[i] = yx;
            z[i] = yz;
        }
        zeroIfNonFinite(p0);
        zeroIfNonFinite(p1);
        zeroIfNonFinite(q0);
        zeroIfNonFinite(q1);
        p.s0 = p0;
        p.s1 = p1;
        q.s0 = q0;
        q.s1 = q1;
    }
}

void EqFilterBank::clearState() noexcept
{
    for (auto& s : mSections)
        s.s0 = s.s1 = 0.0f;
}
} // namespace ovra
