#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace ovra
{

// One first- or second-order section in transposed direct form II with exactly the arithmetic
// of juce::dsp::IIR::Filter<float>::processSample, run over whole blocks. The framework filter
// checks its coefficients on every sample and its block version rounds tiny states to zero at
// the end of each block; this gives the per-sample results at block speed.
struct TransposedIirSection
{
    std::array<float, 5> c{1.0f, 0.0f, 0.0f, 0.0f, 0.0f}; // b0, b1, (b2,) a1(, a2), a0 = 1
    int order = 2;
    float s1 = 0.0f;
    float s2 = 0.0f;

    void setCoefficients(const juce::dsp::IIR::Coefficients<float>& coefficients)
    {
        order = static_cast<int>(coefficients.getFilterOrder());
        const float* raw = coefficients.getRawCoefficients();
        c = {};
        for (int i = 0; i < 2 * order + 1 && i < 5; ++i)
            c[static_cast<size_t>(i)] = raw[i];
        reset();
    }

    void reset()
    {
        s1 = 0.0f;
        s2 = 0.0f;
    }

    // Filters samples in place, forwards (step 1) or backwards (step -1) through memory.
    void run(float* samples, int numSamples, int step = 1)
    {
        float* p = step > 0 ? samples : samples + numSamples - 1;
        if (order == 2)
        {
            const float b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
            float l1 = s1, l2 = s2;
            for (int n = 0; n < numSamples; ++n, p += step)
            {
                const float x = *p;
                const float y = (b0 * x) + l1;
                l1 = (b1 * x) - (a1 * y) + l2;
                l2 = (b2 * x) - (a2 * y);
                *p = y;
            }
            s1 = l1;
            s2 = l2;
        }
        else
        {
            const float b0 = c[0], b1 = c[1], a1 = c[2];
            float l1 = s1;
            for (int n = 0; n < numSamples; ++n, p += step)
            {
                const float x = *p;
                const float y = (b0 * x) + l1;
                l1 = (b1 * x) - (a1 * y);
                *p = y;
            }
            s1 = l1;
        }
    }
};

} // namespace ovra
