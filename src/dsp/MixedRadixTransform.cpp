/*
 * Computes a complex DFT of length M by splitting the input into r interleaved subsequences,
 * transforming each with the power-of-two transform and merging the results. resize must come
 * first: it factors M, fills the tables and records the steps as a plan, which run replays in
 * order for both directions. Unless r is 1, the input is copied into the work arrays, the inner
 * transforms write to the output, and twiddles and combine then work there in place. The work and
 * column arrays belong to the object, so two calls must not run on one object at the same time.
 */
#include "dsp/MixedRadixTransform.h"

#include <cmath>

namespace ovra
{
namespace
{
constexpr float kSinSixty = 0.8660254f;
// Two angles are enough for radix 5: 216 and 288 degrees have the same cosines as 144 and 72, and
// the negated sines.
constexpr float kCos72 = 0.309017f;
constexpr float kCos144 = -0.809017f;
constexpr float kSin72 = 0.9510565f;
constexpr float kSin144 = 0.5877852f;

// The r values one radix-r butterfly combines, in place: k, k + p, ..., k + (r - 1) p of
// the block, as element 0 .. r - 1.
struct CombineColumn
{
    float* reAtK;
    float* imAtK;
    int stride;

    float& re(int s) const noexcept { return reAtK[s * stride]; }
    float& im(int s) const noexcept { return imAtK[s * stride]; }
};

// Runs the butterfly over each of the p columns of the block (values at stride p).
template <typename Butterfly>
inline void forEachCombineColumn(SplitComplex v, int p, Butterfly&& butterfly)
{
    // Columns share no elements, so each can be overwritten without disturbing the next. With M =
    // 12 and p = 4, column 1 is elements 1, 5 and 9.
    for (int k = 0; k < p; ++k)
        butterfly(CombineColumn{v.re + k, v.im + k, p});
}

// The radix-3 butterfly on one column. Every value is read before the first is written.
template <bool Inverse>
struct RadixThreeButterfly
{
    void operator()(const CombineColumn& a) const noexcept
    {
        // The forward combine multiplies the odd part by -i, the inverse by +i.
        constexpr float sign = Inverse ? -1.0f : 1.0f;
        const float a0r = a.re(0), a0i = a.im(0);
        const float sr = a.re(1) + a.re(2), si = a.im(1) + a.im(2);
        // cos 120 and cos 240 are both -0.5, so outputs 1 and 2 share this even part and differ in
        // the sign of the odd part.
        const float mr = a0r - 0.5f * sr, mi = a0i - 0.5f * si;
        const float dr = kSinSixty * (a.re(1) - a.re(2)), di = kSinSixty * (a.im(1) - a.im(2));
        a.re(0) = a0r + sr;
        a.im(0) = a0i + si;
        // Multiplying (dr, di) by -i gives (di, -dr), which is why real and imaginary parts cross
        // over here.
        a.re(1) = mr + sign * di;
        a.im(1) = mi - sign * dr;
        a.re(2) = mr - sign * di;
        a.im(2) = mi + sign * dr;
    }
};

// The radix-5 butterfly on one column. Every value is read before the first is written.
template <bool Inverse>
struct RadixFiveButterfly
{
    void operator()(const CombineColumn& a) const noexcept
    {
        constexpr float sign = Inverse ? -1.0f : 1.0f;
        const float a0r = a.re(0), a0i = a.im(0);
        // Inputs 1 and 4, like 2 and 3, have conjugate factors: their sums need the cosines alone
        // and their differences the sines alone.
        const float b1r = a.re(1) + a.re(4), b1i = a.im(1) + a.im(4);
        const float b2r = a.re(2) + a.re(3), b2i = a.im(2) + a.im(3);
        const float d1r = a.re(1) - a.re(4), d1i = a.im(1) - a.im(4);
        const float d2r = a.re(2) - a.re(3), d2i = a.im(2) - a.im(3);

        const float c1r = a0r + kCos72 * b1r + kCos144 * b2r;
        const float c1i = a0i + kCos72 * b1i + kCos144 * b2i;
        const float c2r = a0r + kCos144 * b1r + kCos72 * b2r;
        const float c2i = a0i + kCos144 * b1i + kCos72 * b2i;
        // Odd parts, to be multiplied by -i (forward) or +i (inverse).
        const float o1r = kSin72 * d1r + kSin144 * d2r, o1i = kSin72 * d1i + kSin144 * d2i;
        // For output 2 the second pair turns by 288 degrees, whose sine is -sin 72; hence the
        // minus.
        const float o2r = kSin144 * d1r - kSin72 * d2r, o2i = kSin144 * d1i - kSin72 * d2i;

        a.re(0) = a0r + b1r + b2r;
        a.im(0) = a0i + b1i + b2i;
        a.re(1) = c1r + sign * o1i;
        a.im(1) = c1i - sign * o1r;
        a.re(4) = c1r - sign * o1i;
        a.im(4) = c1i + sign * o1r;
        a.re(2) = c2r + sign * o2i;
        a.im(2) = c2i - sign * o2r;
        a.re(3) = c2r - sign * o2i;
        a.im(3) = c2i + sign * o2r;
    }
};
} // namespace

void MixedRadixTransform::resize(int m)
{
    // Sizes below 1 become 1, so that the halving loop ends: zero would stay even for ever.
    mSize = m < 1 ? 1 : m;
    mInner = 1;
    mOuter = mSize;
    // Moves each factor 2 from the rest to the inner size. 60 becomes 4 x 15, and 15 is then
    // combined as one direct radix, not as 3 x 5.
    while (mOuter % 2 == 0)
    {
        mInner *= 2;
        mOuter /= 2;
    }

    // The factors for s = 0 would all be 1, so that row is left out and row s is stored at s - 1.
    // For a power of two the table is empty.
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
    // Steps are appended below, so the plan of an earlier size has to go first or run would
    // execute both.
    mPlan.clear();
    if (mOuter == 1)
    {
        mPlan.push_back({StepKind::wholePowerOfTwo, 0});
    }
    else
    {
        mPlan.push_back({StepKind::deinterleave, 0});
        // Block s starts at s * mInner in the work arrays and in the output alike, so one offset
        // serves both sides.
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
                    // The factor repeats every r steps of q * s, so reducing first keeps the angle
                    // within one turn. With r = 7, q = 3 and s = 5, the product 15 becomes 1.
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
                        // Gathers every r-th input value. For M = 12 and r = 3, block 1 receives
                        // inputs 1, 4, 7 and 10.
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
                        // The table holds the forward factors; the inverse uses their conjugates,
                        // so one table serves both directions.
                        const float twi = Inverse ? -wi[k] : wi[k];
                        // Both products need the old real part, so vr[k] is written after im is
                        // known.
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
    forEachCombineColumn(v, mInner, RadixThreeButterfly<Inverse>{});
}

template <bool Inverse>
void MixedRadixTransform::combineFive(SplitComplex v) const
{
    forEachCombineColumn(v, mInner, RadixFiveButterfly<Inverse>{});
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
            // The column is copied out first, because each output needs all r inputs and the
            // outputs overwrite them in the same places.
            mColumnRe[static_cast<size_t>(s)] = v.re[k + s * p];
            mColumnIm[static_cast<size_t>(s)] = v.im[k + s * p];
        }
        // Each column takes r * r complex products, so the whole combine costs M * r of them and
        // slows down as the odd rest grows.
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
