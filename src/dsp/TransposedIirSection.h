#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstddef>

namespace ovra
{

// One first- or second-order section in transposed direct form II with exactly the arithmetic
// of juce::dsp::IIR::Filter<float>::processSample, run over whole blocks. The framework filter
// checks its coefficients on every sample and its block version rounds tiny states to zero at
// the end of each block; this gives the per-sample results at block speed.
struct TransposedIirSection
{
    // Two lanes, one per channel, for filtering two channels side by side.
    using Lane2 = float __attribute__((vector_size(8)));
    static Lane2 lanes(float first, float second) { return Lane2{first, second}; }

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

    // Two second-order sections in one pass forwards through memory: each sample goes through
    // first and then second with the arithmetic of two passes of run, but the second
    // section's recurrence runs alongside the first's instead of after it.
    static void runPair(TransposedIirSection& first, TransposedIirSection& second, float* samples,
                        int numSamples)
    {
        const float fb0 = first.c[0], fb1 = first.c[1], fb2 = first.c[2], fa1 = first.c[3], fa2 = first.c[4];
        const float sb0 = second.c[0], sb1 = second.c[1], sb2 = second.c[2], sa1 = second.c[3],
                    sa2 = second.c[4];
        float f1 = first.s1, f2 = first.s2, g1 = second.s1, g2 = second.s2;
        for (int n = 0; n < numSamples; ++n)
        {
            const float x = samples[n];
            const float y = (fb0 * x) + f1;
            f1 = (fb1 * x) - (fa1 * y) + f2;
            f2 = (fb2 * x) - (fa2 * y);
            const float z = (sb0 * y) + g1;
            g1 = (sb1 * y) - (sa1 * z) + g2;
            g2 = (sb2 * y) - (sa2 * z);
            samples[n] = z;
        }
        first.s1 = f1;
        first.s2 = f2;
        second.s1 = g1;
        second.s2 = g2;
    }

    // Count neighbouring second-order sections over a block for two channels at once: lane 0
    // is channel a through sections ofA, lane 1 channel b through sections ofB. Every sample
    // passes the count sections in one go, so their recurrences overlap; each lane does
    // exactly the arithmetic of run over its channel's sections one after the other.
    // With firstOrderA and firstOrderB, a first-order section follows in the same pass.
    template <size_t Count>
    static void runChainTwoChannels(TransposedIirSection* ofA, TransposedIirSection* ofB, float* a, float* b,
                                    int numSamples, TransposedIirSection* firstOrderA = nullptr,
                                    TransposedIirSection* firstOrderB = nullptr)
    {
        const bool withFirstOrder = firstOrderA != nullptr;
        const Lane2 fb0 = withFirstOrder ? lanes(firstOrderA->c[0], firstOrderB->c[0]) : Lane2{};
        const Lane2 fb1 = withFirstOrder ? lanes(firstOrderA->c[1], firstOrderB->c[1]) : Lane2{};
        const Lane2 fa1 = withFirstOrder ? lanes(firstOrderA->c[2], firstOrderB->c[2]) : Lane2{};
        Lane2 f1 = withFirstOrder ? lanes(firstOrderA->s1, firstOrderB->s1) : Lane2{};
        Lane2 b0[Count], b1[Count], b2[Count], a1[Count], a2[Count], l1[Count], l2[Count];
        for (size_t k = 0; k < Count; ++k)
        {
            b0[k] = lanes(ofA[k].c[0], ofB[k].c[0]);
            b1[k] = lanes(ofA[k].c[1], ofB[k].c[1]);
            b2[k] = lanes(ofA[k].c[2], ofB[k].c[2]);
            a1[k] = lanes(ofA[k].c[3], ofB[k].c[3]);
            a2[k] = lanes(ofA[k].c[4], ofB[k].c[4]);
            l1[k] = lanes(ofA[k].s1, ofB[k].s1);
            l2[k] = lanes(ofA[k].s2, ofB[k].s2);
        }
        for (int n = 0; n < numSamples; ++n)
        {
            Lane2 x = lanes(a[n], b[n]);
#pragma GCC unroll 8
            for (size_t k = 0; k < Count; ++k)
            {
                const Lane2 y = (b0[k] * x) + l1[k];
                l1[k] = (b1[k] * x) - (a1[k] * y) + l2[k];
                l2[k] = (b2[k] * x) - (a2[k] * y);
                x = y;
            }
            if (withFirstOrder)
            {
                const Lane2 y = (fb0 * x) + f1;
                f1 = (fb1 * x) - (fa1 * y);
                x = y;
            }
            a[n] = x[0];
            b[n] = x[1];
        }
        if (withFirstOrder)
        {
            firstOrderA->s1 = f1[0];
            firstOrderB->s1 = f1[1];
        }
        for (size_t k = 0; k < Count; ++k)
        {
            ofA[k].s1 = l1[k][0];
            ofA[k].s2 = l2[k][0];
            ofB[k].s1 = l1[k][1];
            ofB[k].s2 = l2[k][1];
        }
    }

    // runPair for two channels at once, each with its own pair of sections (first and second
    // for channel a, third and fourth for channel b).
    static void runPairTwoChannels(TransposedIirSection& first, TransposedIirSection& second,
                                   TransposedIirSection& third, TransposedIirSection& fourth, float* a, float* b,
                                   int numSamples)
    {
        TransposedIirSection ofA[2] = {first, second};
        TransposedIirSection ofB[2] = {third, fourth};
        runChainTwoChannels<2>(ofA, ofB, a, b, numSamples);
        first = ofA[0];
        second = ofA[1];
        third = ofB[0];
        fourth = ofB[1];
    }

    // run for two channels at once, each with its own section (this one for channel a, other
    // for channel b, of the same order): each lane does exactly the arithmetic of run.
    void runTwoChannels(TransposedIirSection& other, float* a, float* b, int numSamples, int step = 1)
    {
        const int start = step > 0 ? 0 : numSamples - 1;
        if (order == 2)
        {
            const Lane2 b0 = lanes(c[0], other.c[0]), b1 = lanes(c[1], other.c[1]), b2 = lanes(c[2], other.c[2]),
                        a1 = lanes(c[3], other.c[3]), a2 = lanes(c[4], other.c[4]);
            Lane2 l1 = lanes(s1, other.s1), l2 = lanes(s2, other.s2);
            for (int n = 0, i = start; n < numSamples; ++n, i += step)
            {
                const Lane2 x = lanes(a[i], b[i]);
                const Lane2 y = (b0 * x) + l1;
                l1 = (b1 * x) - (a1 * y) + l2;
                l2 = (b2 * x) - (a2 * y);
                a[i] = y[0];
                b[i] = y[1];
            }
            s1 = l1[0];
            s2 = l2[0];
            other.s1 = l1[1];
            other.s2 = l2[1];
        }
        else
        {
            const Lane2 b0 = lanes(c[0], other.c[0]), b1 = lanes(c[1], other.c[1]), a1 = lanes(c[2], other.c[2]);
            Lane2 l1 = lanes(s1, other.s1);
            for (int n = 0, i = start; n < numSamples; ++n, i += step)
            {
                const Lane2 x = lanes(a[i], b[i]);
                const Lane2 y = (b0 * x) + l1;
                l1 = (b1 * x) - (a1 * y);
                a[i] = y[0];
                b[i] = y[1];
            }
            s1 = l1[0];
            other.s1 = l1[1];
        }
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
