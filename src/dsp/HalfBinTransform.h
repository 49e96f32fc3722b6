#pragma once

#include "dsp/MixedRadixTransform.h"

#include <vector>

namespace ovra
{
// Real-input DFT whose bins lie at half-integer frequencies: bin k of an N-sample block has the
// frequency (k + 1/2) / N cycles per sample, so N real samples give exactly N/2 complex bins with no
// separate DC or Nyquist bin. A sample that wraps once around the block enters with its sign flipped,
// which lets a window be centred anywhere in the block.
//
//   forward: X[k] = sum_n x[n] e^{-2 pi i (k + 1/2) n / N}
//   inverse: y[n] = 2 Re sum_k X[k] e^{+2 pi i (k + 1/2) n / N}, so inverse(forward(x)) = N x.
//
// N must be a multiple of 4. Nothing allocates after resize().
class HalfBinTransform
{
public:
    void resize(int n);

    int size() const { return mSize; }
    int binCount() const { return mSize / 2; }

    // size() real samples in, binCount() complex bins out, interleaved (re, im).
    void forward(const float* samples, float* bins);
    // binCount() interleaved complex bins in, size() real samples out.
    void inverse(const float* bins, float* samples);

    const MixedRadixTransform& complexTransform() const { return mComplex; }

private:
    int mSize = 0;
    std::vector<float> mPreRe; // e^{-2 pi i m / N}
    std::vector<float> mPreIm;
    std::vector<float> mPostRe; // e^{-i (pi/2 + 2 pi (k + 1/2) / N)}
    std::vector<float> mPostIm;
    std::vector<float> mTimeRe;
    std::vector<float> mTimeIm;
    std::vector<float> mFreqRe;
    std::vector<float> mFreqIm;
    MixedRadixTransform mComplex;
};
} // namespace ovra
