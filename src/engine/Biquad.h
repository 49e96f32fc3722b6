#pragma once

namespace ovra
{
// Second-order filter coefficients, normalised so that a0 is 1.
struct BiquadCoefficients
{
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;

    // Divides the six raw values by a0; an a0 of 0 gives all zeros (silence, never NaN).
    static BiquadCoefficients normalised(float b0, float b1, float b2, float a0, float a1, float a2) noexcept
    {
        if (a0 == 0.0f)
            return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
    }

    static BiquadCoefficients identity() noexcept { return {}; }
};

// One biquad in transposed direct form II. Plain data: no allocation, ever.
struct Biquad
{
    BiquadCoefficients c;
    float s1 = 0.0f;
    float s2 = 0.0f;

    float processSample(float x) noexcept
    {
        const float y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    void process(float* samples, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            samples[i] = processSample(samples[i]);
    }

    void clearState() noexcept { s1 = s2 = 0.0f; }
};
} // namespace ovra
