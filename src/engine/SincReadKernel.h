#pragma once

namespace ovra
{
// The voice's clean read: a windowed sinc, weight sinc(x) * sinc(x / 3) for |x| < 3, where
// x is the tap's distance from the read position in source samples times the scale
// 1 / max(|increment|, 1); the taps reach radius = min(24, 3 / scale) source samples to
// either side. The value is the weighted sum of the taps divided by the sum of the weights,
// both in double precision.
//
// The kernel is evaluated without a sine per tap: sin(pi (x0 + k s)) is expanded by the
// angle-addition formula from one sine and cosine of the first tap and a per-scale table
// of cos(pi k s) and sin(pi k s) (and the same for x / 3), so a read costs two sine/cosine
// pairs plus a few vectorisable multiplies per tap. Taps very close to x = 0 take the
// kernel's Taylor series instead, where the expansion would lose precision. Both channels
// share the weights. Audio thread; no allocation, no locks, deterministic.
class SincReadKernel
{
public:
    static constexpr int maxTaps = 49;
    static constexpr int paddedTaps = 52; // maxTaps rounded up to whole vector steps
    static constexpr int maxBatch = 64;   // reads per readMany call
    static constexpr int wideTaps = 56;   // paddedTaps rounded up to whole eight-tap steps

    SincReadKernel() noexcept;

    // Sets the increment the next reads use. The per-tap tables are rebuilt only when the
    // scale changes, which for a pad voice is only when its tune changes.
    void setIncrement(double increment) noexcept;

    double getScale() const noexcept { return mScale; }
    // The weights the last read used (zero past their count) and their sum.
    const double* getLastWeights() const noexcept { return mWeights; }
    double getLastWeightTotal() const noexcept { return mWeightTotal; }
    double getRadius() const noexcept { return mRadius; }

    // Weights of the taps around position: fills weights[0 .. count) for the source indices
    // firstTap, firstTap + 1, ... and returns count (0 when the span is empty). Taps that
    // the kernel skips (|x| >= 3) weigh exactly 0.
    int computeWeights(double position, double* weights, int& firstTap) const noexcept;

    // One frame at position. Tap indices are clamped to lo..hi (lo <= hi, both inside the
    // channel data). right may be null for a mono sound: then only left is read and
    // outRight equals outLeft. The value is 0 when the weights sum to 0 or no tap exists.
    // The weights depend only on the scale and on where the position falls between two
    // samples, so a read whose position sits at the same fraction as the previous read's
    // (a whole-numbered step, as at the natural pitch or whole octaves of it) reuses them.
    void read(const float* left, const float* right, int lo, int hi, double position, float& outLeft,
              float& outRight) noexcept;

    // The same as read for positions[0 .. count) (count at most maxBatch), in that order,
    // with the same results; the reads' setup work overlaps.
    void readMany(const float* left, const float* right, int lo, int hi, const double* positions, int count,
                  float* outLeft, float* outRight) noexcept;

    // The kernel itself, written out directly (sin, sin, divide): the reference the fast
    // evaluation is held against. x = 0 gives 1, |x| >= 3 gives 0.
    static double exactWeight(double x) noexcept;

    // Processors with four-lane double vectors (AVX2, without fused multiply-add) take a
    // wider path through the weights and sums that gives the same bits as the two-lane path.
    // Whether the processor has them, and (for comparing the two) whether reads use them:
    // on by default where available; switching it on elsewhere has no effect.
    static bool hasWideVectors() noexcept;
    static void setWideVectorsEnabled(bool enabled) noexcept;

private:
    struct TapSpan
    {
        int firstTap = 0;
        int count = 0;
        double firstDistance = 0.0; // first tap - position
    };

    void rebuildTables() noexcept;
    bool tapSpan(double position, TapSpan& span) const noexcept;
    // sin and cos of pi x0 and of pi x0 / 3 for the first tap.
    void firstTapSines(double firstDistance, double* sines) const noexcept;
    // The weights for count taps from the first tap's distance d0 and its sines; zero up to
    // the next multiple of four.
    void fillWeights(double d0, int count, const double* sines, double* weights) const noexcept;
    // The outermost taps at the kernel's edge and the taps next to the position itself.
    void finishWeights(double d0, int count, double* weights) const noexcept;
    bool needsWeights(const TapSpan& span) const noexcept;
    void takeWeights(const TapSpan& span, const double* sines) noexcept;
    void accumulate(const float* left, const float* right, int lo, int hi, const TapSpan& span,
                    float& outLeft, float& outRight) const noexcept;
    // Wide path: the weights for count taps into weights[0 .. wideTaps), finished.
    void fillWideWeights(double d0, int count, const double* sines, double* weights) const noexcept;
    // The samples under the span's taps: straight from the channels, or clamped to lo..hi
    // into the gathered arrays. r is null for a mono sound.
    static void tapSamples(const float* left, const float* right, int lo, int hi, const TapSpan& span,
                           float* gatheredLeft, float* gatheredRight, const float*& l, const float*& r) noexcept;
    // Wide path: two consecutive reads that both need new weights (sines: four for each),
    // with the same results as two reads in turn; the second's weights stay as the last.
    void readPair(const float* left, const float* right, int lo, int hi, const TapSpan& first,
                  const TapSpan& second, const double* sines, float* outLeft, float* outRight) noexcept;

    double mScale = 1.0;
    double mRadius = 3.0;
    double mBuiltScale = -1.0;
    // Per tap k: k as a double, cos and sin of pi k s, cos and sin of pi k s / 3.
    alignas(16) double mTapIndex[paddedTaps];
    alignas(16) double mCos1[paddedTaps];
    alignas(16) double mSin1[paddedTaps];
    alignas(16) double mCos3[paddedTaps];
    alignas(16) double mSin3[paddedTaps];
    // The same five tables over wideTaps taps for the wide path, each eight taps in the order
    // 0, 1, 4, 5, 2, 3, 6, 7.
    alignas(32) double mWideTables[5][wideTaps];

    // The last read's weights (zero past the count), their sum, and what they were made for.
    alignas(16) double mWeights[wideTaps] = {};
    int mWeightCount = 0;
    double mWeightTotal = 0.0;
    double mWeightInverse = 0.0; // 1 / total: the value is the weighted sum times this
    double mWeightDistance = 0.0;
    double mWeightScale = -1.0;
};
} // namespace ovra
