#include "dsp/MixedRadixTransform.h"

#include <cmath>

namespace ovra
{
namespace
{
constexpr float kSinSixty = 0.8660254f;
constexpr float kCos72 = 0.309017f;
constexpr float kCos144 = -0.809017f;
constexpr float kSin72 = 0.9510565f;
constexpr float kSin144 = 0.5877852f;
} // namespace

void MixedRadixTransform::resize(int m)
{
    mSize = m < 1 ? 1 : m;
    mInner = 1;
    mOuter = mSize;
    while (mOuter % 2 == 0)
    {
        mInner *= 2;
        mOuter /= 2;
    }

    const size_t twiddleCount = static_cast<size_t>((mOuter - 1) * mInner);
    mTwiddleRe.assign(twiddleCount, 0.0f);
    mTwiddleIm.assign(twiddleCount, 0.0f);
    for (int s = 1; s < mOuter; ++s)
    {
        for (int k = 0; k < mInner; ++k)
        {
            const double angle =
                -2.0 * M_PI * static_cast<double>(k) * static_cast<double>(s) / static_cast<double>(mSize);
            const size_t index = static_cast<size_t>((s - 1) * mInner + k);
            mTwiddleRe[index] = static_cast<float>(std::cos(angle));
            mTwiddleIm[index] = static_cast<float>(std::sin(angle));
        }
    }

    mWorkRe.assign(static_cast<size_t>(mSize), 0.0f);
    mWorkIm.assign(static_cast<size_t>(mSize), 0.0f);

    mDirectRe.clear();
    mDirectIm.clear();
    mColumnRe.clear();
    mColumnIm.clear();
    mPlan.clear();
    if (mOuter == 1)
    {
        mPlan.push_back({StepKind::wholePowerOfTwo, 0});
    }
    else
    {
        mPlan.push_back({StepKind::deinterleave, 0});
        for (int s = 0; s < mOuter; ++s)
            mPlan.push_back({StepKind::innerTransform, s * mInner});
        mPlan.push_back({StepKind::outerTwiddles, 0});
        if (mOuter == 3)
        {
            mPlan.push_back({StepKind::combineThree, 0});
        }
        else if (mOuter == 5)
        {
            mPlan.push_back({StepKind::combineFive, 0});
        }
        else
        {
            mPlan.push_back({StepKind::combineDirect, 0});
            const size_t r = static_cast<size_t>(mOuter);
            mDirectRe.assign(r * r, 0.0f);
            mDirectIm.assign(r * r, 0.0f);
            for (size_t q = 0; q < r; ++q)
            {
                for (size_t s = 0; s < r; ++s)
                {
                    const double angle =
                        -2.0 * M_PI * static_cast<double>((q * s) % r) / static_cast<double>(r);
                    mDirectRe[q * r + s] = static_cast<float>(std::cos(angle));
                    mDirectIm[q * r + s] = static_cast<float>(std::sin(angle));
                }
            }
            mColumnRe.assign(r, 0.0f);
            mColumnIm.assign(r, 0.0f);
        }
    }

    mPowerOfTwo.resize(mInner);
}

void MixedRadixTransform::forward(ConstSplitComplex in, SplitComplex out)
{
    run<false>(in, out);
}

void MixedRadixTransform::inverse(ConstSplitComplex in, SplitComplex out)
{
    run<true>(in, out);
}

template <bool Inverse>
void MixedRadixTransform::run(ConstSplitComplex in, SplitComplex out)
{
    const SplitComplex work{mWorkRe.data(), mWorkIm.data()};
    const SplitComplex scratch = mPowerOfTwo.scratch();
    for (const Step& step : mPlan)
    {
        switch (step.kind)
        {
            case StepKind::wholePowerOfTwo:
                if constexpr (Inverse)
                    mPowerOfTwo.inverse(mInner, 1, in, out, scratch);
                else
                    mPowerOfTwo.forward(mInner, 1, in, out, scratch);
                break;
            case StepKind::deinterleave:
                for (int s = 0; s < mOuter; ++s)
                {
                    for (int m = 0; m < mInner; ++m)
                    {
                        work.re[s * mInner + m] = in.re[m * mOuter + s];
                        work.im[s * mInner + m] = in.im[m * mOuter + s];
                    }
                }
                break;
            case StepKind::innerTransform:
                if constexpr (Inverse)
                    mPowerOfTwo.inverse(mInner, 1, work.offset(step.offset), out.offset(step.offset),
                                        scratch);
                else
                    mPowerOfTwo.forward(mInner, 1, work.offset(step.offset), out.offset(step.offset),
                                        scratch);
                break;
            case StepKind::outerTwiddles:
                for (int s = 1; s < mOuter; ++s)
                {
                    float* vr = out.re + s * mInner;
                    float* vi = out.im + s * mInner;
                    const float* wr = mTwiddleRe.data() + (s - 1) * mInner;
                    const float* wi = mTwiddleIm.data() + (s - 1) * mInner;
                    for (int k = 0; k < mInner; ++k)
                    {
                        const float twi = Inverse ? -wi[k] : wi[k];
                        const float re = vr[k] * wr[k] - vi[k] * twi;
                        const float im = vr[k] * twi + vi[k] * wr[k];
                        vr[k] = re;
                        vi[k] = im;
                    }
                }
                break;
            case StepKind::combineThree:
                combineThree<Inverse>(out);
                break;
            case StepKind::combineFive:
                combineFive<Inverse>(out);
                break;
            case StepKind::combineDirect:
                combineDirect<Inverse>(out);
                break;
        }
    }
}

template <bool Inverse>
void MixedRadixTransform::combineThree(SplitComplex v) const
{
    const int p = mInner;
    // The forward combine multiplies the odd part by -i, the inverse by +i.
    const float sign = Inverse ? -1.0f : 1.0f;
    for (int k = 0; k < p; ++k)
    {
        const float a0r = v.re[k], a0i = v.im[k];
        const float a1r = v.re[k + p], a1i = v.im[k + p];
        const float a2r = v.re[k + 2 * p], a2i = v.im[k + 2 * p];
        const float sr = a1r + a2r, si = a1i + a2i;
        const float mr = a0r - 0.5f * sr, mi = a0i - 0.5f * si;
        const float dr = kSinSixty * (a1r - a2r), di = kSinSixty * (a1i - a2i);
        v.re[k] = a0r + sr;
        v.im[k] = a0i + si;
        v.re[k + p] = mr + sign * di;
        v.im[k + p] = mi - sign * dr;
        v.re[k + 2 * p] = mr - sign * di;
        v.im[k + 2 * p] = mi + sign * dr;
    }
}

template <bool Inverse>
void MixedRadixTransform::combineFive(SplitComplex v) const
{
    const int p = mInner;
    const float sign = Inverse ? -1.0f : 1.0f;
    for (int k = 0; k < p; ++k)
    {
        const float a0r = v.re[k], a0i = v.im[k];
        const float a1r = v.re[k + p], a1i = v.im[k + p];
        const float a2r = v.re[k + 2 * p], a2i = v.im[k + 2 * p];
        const float a3r = v.re[k + 3 * p], a3i = v.im[k + 3 * p];
        const float a4r = v.re[k + 4 * p], a4i = v.im[k + 4 * p];

        const float b1r = a1r + a4r, b1i = a1i + a4i;
        const float b2r = a2r + a3r, b2i = a2i + a3i;
        const float d1r = a1r - a4r, d1i = a1i - a4i;
        const float d2r = a2r - a3r, d2i = a2i - a3i;

        const float c1r = a0r + kCos72 * b1r + kCos144 * b2r;
        const float c1i = a0i + kCos72 * b1i + kCos144 * b2i;
        const float c2r = a0r + kCos144 * b1r + kCos72 * b2r;
        const float c2i = a0i + kCos144 * b1i + kCos72 * b2i;
        // Odd parts, to be multiplied by -i (forward) or +i (inverse).
        const float o1r = kSin72 * d1r + kSin144 * d2r, o1i = kSin72 * d1i + kSin144 * d2i;
        const float o2r = kSin144 * d1r - kSin72 * d2r, o2i = kSin144 * d1i - kSin72 * d2i;

        v.re[k] = a0r + b1r + b2r;
        v.im[k] = a0i + b1i + b2i;
        v.re[k + p] = c1r + sign * o1i;
        v.im[k + p] = c1i - sign * o1r;
        v.re[k + 4 * p] = c1r - sign * o1i;
        v.im[k + 4 * p] = c1i + sign * o1r;
        v.re[k + 2 * p] = c2r + sign * o2i;
        v.im[k + 2 * p] = c2i - sign * o2r;
        v.re[k + 3 * p] = c2r - sign * o2i;
        v.im[k + 3 * p] = c2i + sign * o2r;
    }
}

template <bool Inverse>
void MixedRadixTransform::combineDirect(SplitComplex v)
{
    const int p = mInner;
    const int r = mOuter;
    for (int k = 0; k < p; ++k)
    {
        for (int s = 0; s < r; ++s)
        {
            mColumnRe[static_cast<size_t>(s)] = v.re[k + s * p];
            mColumnIm[static_cast<size_t>(s)] = v.im[k + s * p];
        }
        for (int q = 0; q < r; ++q)
        {
            float accRe = 0.0f, accIm = 0.0f;
            for (int s = 0; s < r; ++s)
            {
                const size_t index = static_cast<size_t>(q * r + s);
                const float wr = mDirectRe[index];
                const float wi = Inverse ? -mDirectIm[index] : mDirectIm[index];
                const float ar = mColumnRe[static_cast<size_t>(s)], ai = mColumnIm[static_cast<size_t>(s)];
                accRe += ar * wr - ai * wi;
                accIm += ar * wi + ai * wr;
            }
            v.re[k + q * p] = accRe;
            v.im[k + q * p] = accIm;
        }
    }
}
} // namespace ovra
