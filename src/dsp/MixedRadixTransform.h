#pragma once

#include "dsp/RadixFourTransform.h"
#include "dsp/SplitComplex.h"

#include <vector>

namespace ovra
{
// Complex DFT of size M = P * r, with P the largest power of two dividing M and r the odd rest:
// r inner power-of-two transforms, outer twiddles and one radix-r combine. Radix 3 and 5 have
// dedicated combines; any other odd r falls back to a direct DFT of size r. Unscaled.
class MixedRadixTransform
{
public:
    void resize(int m);

    int size() const { return mSize; }
    int innerSize() const { return mInner; }
    int outerSize() const { return mOuter; }

    // M split values in, M out; in and out must not overlap.
    void forward(ConstSplitComplex in, SplitComplex out);
    void inverse(ConstSplitComplex in, SplitComplex out);

private:
    enum class StepKind
    {
        wholePowerOfTwo,
        deinterleave,
        innerTransform,
        outerTwiddles,
        combineThree,
        combineFive,
        combineDirect
    };

    struct Step
    {
        StepKind kind;
        int offset;
    };

    template <bool Inverse>
    void run(ConstSplitComplex in, SplitComplex out);
    template <bool Inverse>
    void combineThree(SplitComplex v) const;
    template <bool Inverse>
    void combineFive(SplitComplex v) const;
    template <bool Inverse>
    void combineDirect(SplitComplex v);

    int mSize = 0;
    int mInner = 1;
    int mOuter = 1;
    std::vector<float> mTwiddleRe;
    std::vector<float> mTwiddleIm;
    std::vector<float> mWorkRe;
    std::vector<float> mWorkIm;
    std::vector<float> mDirectRe; // e^{-2 pi i q s / r}, r x r, only for odd r other than 3 and 5
    std::vector<float> mDirectIm;
    std::vector<float> mColumnRe; // one column of r values during a direct combine
    std::vector<float> mColumnIm;
    std::vector<Step> mPlan;
    RadixFourTransform mPowerOfTwo;
};
} // namespace ovra
