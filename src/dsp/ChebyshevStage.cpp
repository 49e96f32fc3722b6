/*
 * Filters audio through two second-order sections in series, with coefficients derived from a
 * table of analogue pole and zero frequencies by the bilinear transform. The setters recompute
 * them only when preset, brightness or rate differs from the values last used, while preparing
 * forces a fresh calculation for an enabled stage. Rate and preset may arrive in either order,
 * since the later one triggers the calculation. Two stages run side by side in vector lanes when
 * both are enabled, otherwise sample by sample.
 */
#include "dsp/ChebyshevStage.h"
#include "dsp/SectionPairLanes.h"

#include <algorithm>
#include <cmath>

namespace ovra
{

namespace
{
// Row p - 1 belongs to preset p; preset 0 has no row because it switches the stage off.
constexpr std::array<std::array<ChebyshevStage::AnalogueSection, 2>, ChebyshevStage::numPresets> presets{{
    {{{12476.7, 2.5, 39999.9, 1.2498}, {6687.2, 0.3, 8327.4, 1.0421}}},
    {{{10745.6, 0.4498, 7102.1, 1.0849}, {12999.9, 0.8942, 39999.9, 2.5}}},
    {{{12985.6, 0.8758, 7930.9, 0.6312}, {6526.4, 0.4681, 39973.6, 0.2}}},
    {{{5707.5, 0.3, 5357.5, 0.3627}, {12946.9, 0.637, 39842.9, 0.2131}}},
}};

#if defined(__SSE2__)
// One section of each channel in lanes 0 (left) and 1 (right) of a vector, with each
// channel's own coefficients.
struct SectionPair
{
    __m128 b0, b1, b2, a1, a2;
    SectionPairLanes state;

    SectionPair(const ChebyshevStage::Section& l, const ChebyshevStage::Section& r)
        : b0(_mm_setr_ps(l.b0, r.b0, 0.0f, 0.0f)),
          b1(_mm_setr_ps(l.b1, r.b1, 0.0f, 0.0f)),
          b2(_mm_setr_ps(l.b2, r.b2, 0.0f, 0.0f)),
          a1(_mm_setr_ps(l.a1, r.a1, 0.0f, 0.0f)),
          a2(_mm_setr_ps(l.a2, r.a2, 0.0f, 0.0f)),
          state(l, r)
    {
    }

    // The section per lane: the same products and sums in the same order.
    __m128 run(__m128 x) noexcept
    {
        const __m128 y = _mm_sub_ps(
            _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(b0, x), _mm_mul_ps(b1, state.x1)),
                                  _mm_mul_ps(b2, state.x2)),
                       _mm_mul_ps(a1, state.y1)),
            _mm_mul_ps(a2, state.y2));
        return state.advance(x, y);
    }

    void store(ChebyshevStage::Section& l, ChebyshevStage::Section& r) const noexcept
    {
        state.store(l, r);
    }
};
#endif
} // namespace

void ChebyshevStage::processPair(ChebyshevStage& left, ChebyshevStage& right, float* leftSamples,
                                 float* rightSamples, int numSamples)
{
#if defined(__SSE2__)
    // The vector path filters both lanes unconditionally, so a single disabled stage sends both
    // channels to the scalar loop.
    if (left.mEnabled && right.mEnabled)
    {
        // These hold copies of the coefficients and histories for the whole block.
        SectionPair first(left.mSections[0], right.mSections[0]);
        SectionPair second(left.mSections[1], right.mSections[1]);
        for (int i = 0; i < numSamples; ++i)
        {
            const __m128 x = _mm_unpacklo_ps(_mm_load_ss(leftSamples + i), _mm_load_ss(rightSamples + i));
            const __m128 y = second.run(first.run(x));
            _mm_store_ss(leftSamples + i, y);
            // A scalar store writes lane 0 only, so the right channel's lane 1 is copied there
            // first.
            _mm_store_ss(rightSamples + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
        }
        // Without this the next block would resume from the histories of the previous one.
        first.store(left.mSections[0], right.mSections[0]);
        second.store(left.mSections[1], right.mSections[1]);
        return;
    }
#endif
    for (int i = 0; i < numSamples; ++i)
    {
        leftSamples[i] = left.processSample(leftSamples[i]);
        rightSamples[i] = right.processSample(rightSamples[i]);
    }
}

const std::array<std::array<ChebyshevStage::AnalogueSection, 2>, ChebyshevStage::numPresets>&
ChebyshevStage::presetTable()
{
    return presets;
}

void ChebyshevStage::prepare(double sampleRate)
{
    mSampleRate = sampleRate;
    clearState();
    mLastPreset = 0;
    // Brightness is clamped to 0.5 .. 1.6, so -1 can never match and the next check of an enabled
    // stage sees a change.
    mLastBrightness = -1.0;
    mLastRate = 0.0;
    if (mEnabled)
        updateCoefficients();
}

void ChebyshevStage::clearState()
{
    for (auto& s : mSections)
        s.x1 = s.x2 = s.y1 = s.y2 = 0.0f;
}

void ChebyshevStage::updateIfChanged()
{
    if (mEnabled && (mPreset != mLastPreset || mBrightness != mLastBrightness || mSampleRate != mLastRate))
        updateCoefficients();
}

void ChebyshevStage::setPreset(int preset)
{
    mPreset = preset;
    mEnabled = preset != 0;
    updateIfChanged();
}

void ChebyshevStage::setBrightness(double brightness)
{
    // NaN would pass through the clamp, whose comparisons are all false for it, and spoil every
    // coefficient.
    if (!std::isfinite(brightness))
        brightness = 1.0;
    mBrightness = std::clamp(brightness, 0.5, 1.6);
    updateIfChanged();
}

void ChebyshevStage::updateCoefficients()
{
    // The negated test also rejects a NaN rate. Returning before the last-used values are recorded
    // lets a later call try again.
    if (mPreset < 1 || mPreset > numPresets || !(mSampleRate > 0.0))
        return;

    mLastPreset = mPreset;
    mLastBrightness = mBrightness;
    mLastRate = mSampleRate;

    const double K = 2.0 * mSampleRate;
    const double K2 = K * K;
    const double twoPi = 2.0 * 3.14159265358979323846;
    const auto& rows = presets[static_cast<size_t>(mPreset - 1)];

    for (size_t k = 0; k < 2; ++k)
    {
        const auto& row = rows[k];
        const double wp = twoPi * row.poleHz * mBrightness;
        const double wz = twoPi * row.zeroHz * mBrightness;
        // Gives unity gain at DC: both the b and the a coefficients sum to 4 * wp * wp. Brightness
        // cancels out here and only shifts the curve in frequency.
        const double h = (wp * wp) / (wz * wz);

        // Substitutes s = K(1 - 1/z)/(1 + 1/z) without pre-warping, so high frequencies land
        // lower: 12000 Hz in the table falls near 10172 Hz at a rate of 48000 and brightness 1.
        const double a0 = K2 + wp * K / row.poleQ + wp * wp;
        const double a1 = 2.0 * wp * wp - 2.0 * K2;
        const double a2 = K2 - wp * K / row.poleQ + wp * wp;
        const double b0 = h * (K2 + wz * K / row.zeroQ + wz * wz);
        const double b1 = h * (2.0 * wz * wz - 2.0 * K2);
        const double b2 = h * (K2 - wz * K / row.zeroQ + wz * wz);

        auto& s = mSections[k];
        s.b0 = static_cast<float>(b0 / a0);
        s.b1 = static_cast<float>(b1 / a0);
        s.b2 = static_cast<float>(b2 / a0);
        s.a1 = static_cast<float>(a1 / a0);
        s.a2 = static_cast<float>(a2 / a0);
    }
}

} // namespace ovra
