/*
 * Computes a real transform of N samples through a complex one of M = N/2 points. The forward path
 * packs sample pairs into complex values, twiddles and transforms them, then separates the even
 * and odd samples' spectra and joins them into bins; the inverse undoes these steps in reverse
 * order. Both directions share the scratch arrays, so one instance cannot serve two threads at
 * once, and resize() must come first.
 */
#include "dsp/HalfBinTransform.h"

#include <cmath>

namespace ovra
{
void HalfBinTransform::resize(int n)
{
    // Sizes below 4, zero and negatives included, become 4, so callers should read size() back.
    mSize = n < 4 ? 4 : n;
    const int m = mSize / 2;
    const double size = static_cast<double>(mSize);

    mPreRe.assign(static_cast<size_t>(m), 0.0f);
    mPreIm.assign(static_cast<size_t>(m), 0.0f);
    for (int i = 0; i < m; ++i)
    {
        const double angle = -2.0 * M_PI * static_cast<double>(i) / size;
        mPreRe[static_cast<size_t>(i)] = static_cast<float>(std::cos(angle));
        mPreIm[static_cast<size_t>(i)] = static_cast<float>(std::sin(angle));
    }

    const int postCount = mSize / 4 + 1;
    mPostRe.assign(static_cast<size_t>(postCount), 0.0f);
    mPostIm.assign(static_cast<size_t>(postCount), 0.0f);
    for (int k = 0; k < postCount; ++k)
    {
        // The extra quarter turn multiplies by -i, which cancels the i that packing puts on the
        // odd samples. For N = 8 and k = 0 the angle is -112.5 degrees.
        const double angle = -(M_PI / 2.0 + 2.0 * M_PI * (static_cast<double>(k) + 0.5) / size);
        mPostRe[static_cast<size_t>(k)] = static_cast<float>(std::cos(angle));
        mPostIm[static_cast<size_t>(k)] = static_cast<float>(std::sin(angle));
    }

    mTimeRe.assign(static_cast<size_t>(m), 0.0f);
    mTimeIm.assign(static_cast<size_t>(m), 0.0f);
    mFreqRe.assign(static_cast<size_t>(m), 0.0f);
    mFreqIm.assign(static_cast<size_t>(m), 0.0f);
    mComplex.resize(m);
}

void HalfBinTransform::forward(const float* samples, float* bins)
{
    const int m = mSize / 2;
    float* tr = mTimeRe.data();
    float* ti = mTimeIm.data();
    for (int i = 0; i < m; ++i)
    {
        const float xr = samples[2 * i];
        const float xi = samples[2 * i + 1];
        // The twiddle shifts the complex transform by half a bin, giving Z = E + iO, with E and O
        // the half-bin spectra of the even and odd samples.
        tr[i] = xr * mPreRe[static_cast<size_t>(i)] - xi * mPreIm[static_cast<size_t>(i)];
        ti[i] = xr * mPreIm[static_cast<size_t>(i)] + xi * mPreRe[static_cast<size_t>(i)];
    }

    mComplex.forward({tr, ti}, {mFreqRe.data(), mFreqIm.data()});

    const float* zr = mFreqRe.data();
    const float* zi = mFreqIm.data();
    for (int k = 0; k < m / 2; ++k)
    {
        // Bins k and c mirror each other: E[c] and O[c] are the conjugates of E[k] and O[k]. For N
        // = 8 the pairs are (0, 3) and (1, 2); an odd M would leave the middle bin unwritten.
        const int c = m - 1 - k;
        // s = (Z[k] + conj Z[c]) / 2 is E[k], and d, the matching difference, is i O[k].
        const float sr = 0.5f * (zr[k] + zr[c]);
        const float si = 0.5f * (zi[k] - zi[c]);
        const float dr = 0.5f * (zr[k] - zr[c]);
        const float di = 0.5f * (zi[k] + zi[c]);
        const float wr = mPostRe[static_cast<size_t>(k)];
        const float wi = mPostIm[static_cast<size_t>(k)];
        const float pr = dr * wr - di * wi;
        const float pi = dr * wi + di * wr;
        bins[2 * k] = sr + pr;
        bins[2 * k + 1] = si + pi;
        // The twiddle at c is minus the conjugate of the one at k, so X[c] is conj(s - p) and
        // needs no second table read.
        bins[2 * c] = sr - pr;
        bins[2 * c + 1] = -(si - pi);
    }
}

void HalfBinTransform::inverse(const float* bins, float* samples)
{
    const int m = mSize / 2;
    float* zr = mFreqRe.data();
    float* zi = mFreqIm.data();
    for (int k = 0; k < m / 2; ++k)
    {
        const int c = m - 1 - k;
        const float xkr = bins[2 * k], xki = bins[2 * k + 1];
        const float xcr = bins[2 * c], xci = bins[2 * c + 1];
        // The halves of the forward path are left out, so Z comes back doubled: 2 of the overall
        // factor N.
        const float sr = xkr + xcr;
        const float si = xki - xci;
        const float dr = xkr - xcr;
        const float di = xki + xci;
        // D times the conjugated post-twiddle.
        const float wr = mPostRe[static_cast<size_t>(k)];
        const float wi = -mPostIm[static_cast<size_t>(k)];
        const float pr = dr * wr - di * wi;
        const float pi = dr * wi + di * wr;
        zr[k] = sr + pr;
        zi[k] = si + pi;
        zr[c] = sr - pr;
        zi[c] = -(si - pi);
    }

    mComplex.inverse({zr, zi}, {mTimeRe.data(), mTimeIm.data()});

    const float* tr = mTimeRe.data();
    const float* ti = mTimeIm.data();
    for (int i = 0; i < m; ++i)
    {
        const float hr = mPreRe[static_cast<size_t>(i)];
        const float hi = -mPreIm[static_cast<size_t>(i)];
        samples[2 * i] = tr[i] * hr - ti[i] * hi;
        samples[2 * i + 1] = tr[i] * hi + ti[i] * hr;
    }
}
} // namespace ovra
