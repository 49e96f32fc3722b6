/*
 * Computes the transform recursively: run works down to blocks of 4 or 2 values that read the
 * source, and on the way back up radixFourPass merges four quarter-size results at a time. The
 * destination and scratch swap roles at each level, so the last pass ends in the caller's
 * destination. resize must come first, because the passes take their twiddle factors from its
 * table. Both directions share one template and differ only in the sign of the imaginary parts.
 */
#include "dsp/RadixFourTransform.h"

#include <cmath>

namespace ovra
{
void RadixFourTransform::resize(int p)
{
    mSize = p < 1 ? 1 : p;
    // The highest index a pass reads is 3 * (n/4 - 1) * (size/n), which stays below three quarters
    // of the size: for n = size = 16 it is 9, in a table of 12.
    const int tableSize = (3 * mSize) / 4;
    mTwiddleRe.assign(static_cast<size_t>(tableSize), 0.0f);
    mTwiddleIm.assign(static_cast<size_t>(tableSize), 0.0f);
    for (int k = 0; k < tableSize; ++k)
    {
        // Each angle is computed afresh in double, so rounding errors do not build up along the
        // table.
        const double angle = -2.0 * M_PI * static_cast<double>(k) / static_cast<double>(mSize);
        mTwiddleRe[static_cast<size_t>(k)] = static_cast<float>(std::cos(angle));
        mTwiddleIm[static_cast<size_t>(k)] = static_cast<float>(std::sin(angle));
    }
    mScratchRe.assign(static_cast<size_t>(mSize), 0.0f);
    mScratchIm.assign(static_cast<size_t>(mSize), 0.0f);
}

void RadixFourTransform::forward(int n, int stride, ConstSplitComplex src, SplitComplex dst,
                                 SplitComplex scratch) const
{
    run<false>(n, stride, src, dst, scratch);
}

void RadixFourTransform::inverse(int n, int stride, ConstSplitComplex src, SplitComplex dst,
                                 SplitComplex scratch) const
{
    run<true>(n, stride, src, dst, scratch);
}

// Each level divides n by 4 and multiplies the stride by 4, so n * stride is constant and the same
// scratch length suffices throughout. Size 32 goes 32, 8, 2 and ends in the radix-2 case; size 64
// goes 64, 16, 4.
template <bool Inverse>
void RadixFourTransform::run(int n, int stride, ConstSplitComplex src, SplitComplex dst,
                             SplitComplex scratch) const
{
    if (n <= 1)
    {
        for (int j = 0; j < stride; ++j)
        {
            dst.re[j] = src.re[j];
            dst.im[j] = src.im[j];
        }
        return;
    }
    if (n == 2)
    {
        for (int j = 0; j < stride; ++j)
        {
            const float ar = src.re[j], ai = src.im[j];
            const float br = src.re[j + stride], bi = src.im[j + stride];
            dst.re[j] = ar + br;
            dst.im[j] = ai + bi;
            dst.re[j + stride] = ar - br;
            dst.im[j + stride] = ai - bi;
        }
        return;
    }
    // Combining straight from src saves a level that would merely copy single values into the
    // scratch.
    if (n == 4)
    {
        radixFourPass<Inverse>(4, stride, src, dst);
        return;
    }
    // The quarter-size transforms land in the scratch (using dst as their own scratch), then one
    // radix-4 pass combines them into dst.
    run<Inverse>(n / 4, stride * 4, src, scratch, dst);
    radixFourPass<Inverse>(n, stride, scratch, dst);
}

// Inputs of butterfly i are the neighbouring elements 4i to 4i + 3, and its outputs go a quarter
// apart, which is what makes bit reversal unnecessary. src and dst must not overlap: with n = 16,
// butterfly 0 writes element 4, which butterfly 1 has yet to read.
template <bool Inverse>
void RadixFourTransform::radixFourPass(int n, int stride, ConstSplitComplex src, SplitComplex dst) const
{
    const int q = n / 4;
    // The table is laid out for the full size, so a shorter pass steps through it in strides of d;
    // this is exact only when n divides the size.
    const int d = mSize / n;
    const float* tr = mTwiddleRe.data();
    const float* ti = mTwiddleIm.data();
    for (int i = 0; i < q; ++i)
    {
        const float w1r = tr[i * d];
        const float w2r = tr[2 * i * d];
        const float w3r = tr[3 * i * d];
        // The inverse needs the conjugate factors, hence the negated sine with the same table.
        const float w1i = Inverse ? -ti[i * d] : ti[i * d];
        const float w2i = Inverse ? -ti[2 * i * d] : ti[2 * i * d];
        const float w3i = Inverse ? -ti[3 * i * d] : ti[3 * i * d];

        const float* s0r = src.re + (4 * i) * stride;
        const float* s0i = src.im + (4 * i) * stride;
        const float* s1r = s0r + stride;
        const float* s1i = s0i + stride;
        const float* s2r = s1r + stride;
        const float* s2i = s1i + stride;
        const float* s3r = s2r + stride;
        const float* s3i = s2i + stride;
        float* d0r = dst.re + i * stride;
        float* d0i = dst.im + i * stride;
        float* d1r = dst.re + (i + q) * stride;
        float* d1i = dst.im + (i + q) * stride;
        float* d2r = dst.re + (i + 2 * q) * stride;
        float* d2i = dst.im + (i + 2 * q) * stride;
        float* d3r = dst.re + (i + 3 * q) * stride;
        float* d3i = dst.im + (i + 3 * q) * stride;

        for (int j = 0; j < stride; ++j)
        {
            const float a0r = s0r[j], a0i = s0i[j];
            const float a1r = s1r[j] * w1r - s1i[j] * w1i;
            const float a1i = s1r[j] * w1i + s1i[j] * w1r;
            const float a2r = s2r[j] * w2r - s2i[j] * w2i;
            const float a2i = s2r[j] * w2i + s2i[j] * w2r;
            const float a3r = s3r[j] * w3r - s3i[j] * w3i;
            const float a3i = s3r[j] * w3i + s3i[j] * w3r;

            const float sum02r = a0r + a2r, sum02i = a0i + a2i;
            const float dif02r = a0r - a2r, dif02i = a0i - a2i;
            const float sum13r = a1r + a3r, sum13i = a1i + a3i;
            const float dif13r = a1r - a3r, dif13i = a1i - a3i;

            d0r[j] = sum02r + sum13r;
            d0i[j] = sum02i + sum13i;
            d2r[j] = sum02r - sum13r;
            d2i[j] = sum02i - sum13i;
            if constexpr (!Inverse)
            {
                // (a0 - a2) -/+ i (a1 - a3)
                d1r[j] = dif02r + dif13i;
                d1i[j] = dif02i - dif13r;
                d3r[j] = dif02r - dif13i;
                d3i[j] = dif02i + dif13r;
            }
            else
            {
                d1r[j] = dif02r - dif13i;
                d1i[j] = dif02i + dif13r;
                d3r[j] = dif02r + dif13i;
                d3i[j] = dif02i - dif13r;
            }
        }
    }
}
} // namespace ovra
