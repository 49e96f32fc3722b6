#pragma once

#include "dsp/SplitComplex.h"

#include <vector>

namespace ovra
{
// Power-of-two complex DFT in Stockham order (decimation in time, no bit reversal), built from
// radix-4 passes with one radix-2 stage innermost when log2 of the size is odd. A call may transform
// several interleaved sequences at once (the stride). Unscaled in both directions.
class RadixFourTransform
{
public:
    // Builds the twiddle table and scratch for size p (a power of two).
    void resize(int p);
    int size() const { return mSize; }

    // Transforms `stride` interleaved sequences of n values (n a power of two dividing the size):
    // element m of sequence j lies at m * stride + j in src; result element k at k * stride + j in
    // dst. The scratch must hold n * stride values; src is left untouched.
    void forward(int n, int stride, ConstSplitComplex src, SplitComplex dst, SplitComplex scratch) const;
    void inverse(int n, int stride, ConstSplitComplex src, SplitComplex dst, SplitComplex scratch) const;

    // Scratch owned by the transform, big enough for a whole transform of the built size.
    SplitComplex scratch() { return {mScratchRe.data(), mScratchIm.data()}; }

private:
    template <bool Inverse>
    void run(int n, int stride, ConstSplitComplex src, SplitComplex dst, SplitComplex scratch) const;
    template <bool Inverse>
    void radixFourPass(int n, int stride, ConstSplitComplex src, SplitComplex dst) const;

    int mSize = 0;
    std::vector<float> mTwiddleRe;
    std::vector<float> mTwiddleIm;
    std::vector<float> mScratchRe;
    std::vector<float> mScratchIm;
};
} // namespace ovra
