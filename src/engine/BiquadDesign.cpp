/*
 * Computes shelf and peak filter coefficients from a frequency, an amplitude and a quality. Each
 * design takes the cosine and sine of the limited frequency from one helper, forms six raw terms
 * and hands them to BiquadCoefficients::normalised. Nothing is kept between calls, so the result
 * depends on the arguments alone.
 */
#include "engine/BiquadDesign.h"

#include <algorithm>
#include <cmath>

namespace ovra::biquad
{
namespace
{
struct Trig
{
    float c;
    float s;
};

Trig trigFor(double frequency, double sampleRate) noexcept
{
    const float f0 = static_cast<float>(limitFrequency(frequency, sampleRate));
    const float w0 = 2.0f * 3.14159265358979f * f0 / static_cast<float>(sampleRate);
    return {std::cos(w0), std::sin(w0)};
}
} // namespace

double limitFrequency(double frequency, double sampleRate) noexcept
{
    // The floor is applied last, so it wins at very low rates. At 48000 Hz a request for 30000
    // gives 23520.
    return std::max(2.0, std::min(0.49 * sampleRate, frequency));
}

float amplitudeForGainDb(float gainDb) noexcept
{
    const float linear = gainDb <= -100.0f ? 0.0f : std::pow(10.0f, gainDb / 20.0f);
    // The floor keeps the result above zero, which peak needs because it divides by it. A gain of
    // 0 dB gives 1.
    return std::sqrt(std::max(linear, 1e-15f));
}

BiquadCoefficients lowShelf(double frequency, double sampleRate, float a, float q) noexcept
{
    const auto [c, s] = trigFor(frequency, sampleRate);
    // With a = 1 the numerator and denominator terms become equal, so the shelf passes the signal
    // unchanged.
    const float d = s * std::sqrt(a) / q;
    const float b0 = a * ((a + 1.0f) - (a - 1.0f) * c + d);
    const float b1 = 2.0f * a * ((a - 1.0f) - (a + 1.0f) * c);
    const float b2 = a * ((a + 1.0f) - (a - 1.0f) * c - d);
    const float a0 = (a + 1.0f) + (a - 1.0f) * c + d;
    const float a1 = -2.0f * ((a - 1.0f) + (a + 1.0f) * c);
    const float a2 = (a + 1.0f) + (a - 1.0f) * c - d;
    return BiquadCoefficients::normalised(b0, b1, b2, a0, a1, a2);
}

BiquadCoefficients highShelf(double frequency, double sampleRate, float a, float q) noexcept
{
    const auto [c, s] = trigFor(frequency, sampleRate);
    const float d = s * std::sqrt(a) / q;
    // These are the low shelf's terms with the sign of each cosine flipped.
    const float b0 = a * ((a + 1.0f) + (a - 1.0f) * c + d);
    const float b1 = -2.0f * a * ((a - 1.0f) + (a + 1.0f) * c);
    const float b2 = a * ((a + 1.0f) + (a - 1.0f) * c - d);
    const float a0 = (a + 1.0f) - (a - 1.0f) * c + d;
    const float a1 = 2.0f * ((a - 1.0f) - (a + 1.0f) * c);
    const float a2 = (a + 1.0f) - (a - 1.0f) * c - d;
    return BiquadCoefficients::normalised(b0, b1, b2, a0, a1, a2);
}

BiquadCoefficients peak(double frequency, double sampleRate, float a, float q) noexcept
{
    const auto [c, s] = trigFor(frequency, sampleRate);
    const float alpha = s / (2.0f * q);
    const float b0 = 1.0f + alpha * a;
    const float b1 = -2.0f * c;
    const float b2 = 1.0f - alpha * a;
    // At the centre the gain is (alpha * a) / (alpha / a), or a squared: a = 2 gives 4.
    const float a0 = 1.0f + alpha / a;
    const float a1 = -2.0f * c;
    const float a2 = 1.0f - alpha / a;
    return BiquadCoefficients::normalised(b0, b1, b2, a0, a1, a2);
}
} // namespace ovra::biquad
