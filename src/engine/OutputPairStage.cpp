#include "engine/OutputPairStage.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra
{
namespace
{
uint32_t bitsOf(float value) noexcept
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// True when every sample is +0.0 (a -0.0 or anything else answers false).
bool allPositiveZero(const float* samples, int numSamples) noexcept
{
    int i = 0;
    for (; i + 8 <= numSamples; i += 8)
    {
        uint64_t words[4];
        std::memcpy(words, samples + i, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) != 0)
            return false;
    }
    for (; i < numSamples; ++i)
        if (bitsOf(samples[i]) != 0)
            return false;
    return true;
}

// A channel of the shaper at rest: state +0.0, and one +0.0 input gives +0.0 and keeps it.
bool shaperChannelAtRest(const OutputShaper& shaper, float previous, bool saturation, bool slew) noexcept
{
    if (bitsOf(previous) != 0)
        return false;
    float state = previous;
    const float out = shaper.shapeSample(0.0f, state, saturation, slew);
    return bitsOf(out) == 0 && bitsOf(state) == 0;
}

// A filter at rest: both states +0.0, and one +0.0 input gives +0.0 and keeps them.
bool filterAtRest(const Biquad& filter) noexcept
{
    if (bitsOf(filter.s1) != 0 || bitsOf(filter.s2) != 0)
        return false;
    Biquad copy = filter;
    const float out = filterVoicingSample(copy, 0.0f);
    return bitsOf(out) == 0 && bitsOf(copy.s1) == 0 && bitsOf(copy.s2) == 0;
}

bool stageAtRest(const OutputShaper& shaper, const FilterPair* lowMid, const FilterPair* presence, bool right,
                 bool saturation, bool slew) noexcept
{
    if (!shaperChannelAtRest(shaper, shaper.previousLeft, saturation, slew))
        return false;
    if (right && !shaperChannelAtRest(shaper, shaper.previousRight, saturation, slew))
        return false;
    for (const FilterPair* pair : {lowMid, presence})
        if (pair != nullptr && (!filterAtRest(pair->left) || (right && !filterAtRest(pair->right))))
            return false;
    return true;
}

#if defined(__SSE2__)
// Lane 0 holds the left channel, lane 1 the right; lanes 2 and 3 hold +0.0 throughout (zero
// inputs, states and coefficients), so they never meet a slow value.
inline __m128 lanesOf(float left, float right) noexcept
{
    return _mm_setr_ps(left, right, 0.0f, 0.0f);
}

// All ones where a lane is not finite (NaN or infinite).
inline __m128 notFinite(__m128 v) noexcept
{
    const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    return _mm_cmpnle_ps(magnitude, _mm_set1_ps(std::numeric_limits<float>::max()));
}

struct FilterLanes
{
    __m128 b0, b1, b2, a1, a2;
    __m128 s1, s2;

    void load(const FilterPair& pair) noexcept
    {
        const auto& l = pair.left;
        const auto& r = pair.right;
        b0 = lanesOf(l.c.b0, r.c.b0);
        b1 = lanesOf(l.c.b1, r.c.b1);
        b2 = lanesOf(l.c.b2, r.c.b2);
        a1 = lanesOf(l.c.a1, r.c.a1);
        a2 = lanesOf(l.c.a2, r.c.a2);
        s1 = lanesOf(l.s1, r.s1);
        s2 = lanesOf(l.s2, r.s2);
    }

    // Biquad::processSample in each lane.
    __m128 step(__m128 x) noexcept
    {
        const __m128 y = _mm_add_ps(_mm_mul_ps(b0, x), s1);
        s1 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(b1, x), _mm_mul_ps(a1, y)), s2);
        s2 = _mm_sub_ps(_mm_mul_ps(b2, x), _mm_mul_ps(a2, y));
        return y;
    }
};

inline float lane(__m128 v, int index) noexcept
{
    alignas(16) float values[4];
    _mm_store_ps(values, v);
    return values[index];
}

template <bool Saturation, bool Slew, bool LowMid, bool Presence>
class PairKernel
{
public:
    PairKernel(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence) noexcept
        : mShaper(shaper)
        , mLowMidPair(lowMid)
        , mPresencePair(presence)
    {
        mPrevious = lanesOf(shaper.previousLeft, shaper.previousRight);
        mLimit = lanesOf(shaper.slewLimit, shaper.slewLimit);
        mNegativeLimit = lanesOf(-shaper.slewLimit, -shaper.slewLimit);
        const float upperKnee = shaper.level - shaper.knee - shaper.kneeOffset;
        const float lowerKnee = shaper.level - shaper.knee;
        mUpperKnee = _mm_set1_ps(upperKnee);
        mNegativeLowerKnee = _mm_set1_ps(-lowerKnee);
        if constexpr (LowMid)
            mLowMid.load(*lowMid);
        if constexpr (Presence)
            mPresence.load(*presence);
    }

    // One sample of both channels (lanes 0 and 1).
    __m128 step(__m128 x) noexcept
    {
        const __m128 previous = mPrevious;
        const __m128 lowMidS1 = mLowMid.s1;
        const __m128 lowMidS2 = mLowMid.s2;
        const __m128 presenceS1 = mPresence.s1;
        const __m128 presenceS2 = mPresence.s2;

        __m128 y = _mm_mul_ps(x, _mm_set1_ps(8.0f));
        __m128 slow = notFinite(y);
        if constexpr (Slew)
        {
            // std::clamp(d, -limit, limit) is min(max(d, -limit), limit) with std::max(a, b) =
            // a < b ? b : a and std::min(a, b) = b < a ? b : a; _mm_max_ps(a, b) = a > b ? a : b.
            const __m128 d = _mm_min_ps(mLimit, _mm_max_ps(mNegativeLimit, _mm_sub_ps(y, previous)));
            y = _mm_add_ps(previous, d);
        }
        mPrevious = y;
        if constexpr (Saturation)
            slow = _mm_or_ps(slow, _mm_or_ps(_mm_cmpgt_ps(y, mUpperKnee), _mm_cmplt_ps(y, mNegativeLowerKnee)));
        __m128 out = _mm_mul_ps(y, _mm_set1_ps(0.125f));
        // A finite shaper output is a finite filter input; only the filters' outputs need a look.
        if constexpr (LowMid)
        {
            out = mLowMid.step(out);
            slow = _mm_or_ps(slow, notFinite(out));
        }
        if constexpr (Presence)
        {
            out = mPresence.step(out);
            slow = _mm_or_ps(slow, notFinite(out));
        }
        if ((_mm_movemask_ps(slow) & 3) != 0) [[unlikely]]
            return stepOneByOne(x, previous, lowMidS1, lowMidS2, presenceS1, presenceS2);
        return out;
    }

    void storeState() noexcept
    {
        mShaper.previousLeft = lane(mPrevious, 0);
        mShaper.previousRight = lane(mPrevious, 1);
        if constexpr (LowMid)
            storeFilter(mLowMid, *mLowMidPair);
        if constexpr (Presence)
            storeFilter(mPresence, *mPresencePair);
    }

private:
    static void storeFilter(const FilterLanes& lanes, FilterPair& pair) noexcept
    {
        pair.left.s1 = lane(lanes.s1, 0);
        pair.left.s2 = lane(lanes.s2, 0);
        pair.right.s1 = lane(lanes.s1, 1);
        pair.right.s2 = lane(lanes.s2, 1);
    }

    static Biquad filterOf(const Biquad& design, __m128 s1, __m128 s2, int index) noexcept
    {
        Biquad filter = design;
        filter.s1 = lane(s1, index);
        filter.s2 = lane(s2, index);
        return filter;
    }

    // The sample again from the state before it, through the scalar steps, lane by lane.
    [[gnu::noinline, gnu::cold]] __m128 stepOneByOne(__m128 x, __m128 previous, __m128 lowMidS1,
                                                     __m128 lowMidS2, __m128 presenceS1,
                                                     __m128 presenceS2) noexcept
    {
        float out[2];
        float shaperState[2];
        Biquad lowMidFilters[2];
        Biquad presenceFilters[2];
        for (int index = 0; index < 2; ++index)
        {
            shaperState[index] = lane(previous, index);
            float value = mShaper.shapeSample(lane(x, index), shaperState[index], Saturation, Slew);
            if constexpr (LowMid)
            {
                lowMidFilters[index] =
                    filterOf(index == 0 ? mLowMidPair->left : mLowMidPair->right, lowMidS1, lowMidS2, index);
                value = filterVoicingSample(lowMidFilters[index], value);
            }
            if constexpr (Presence)
            {
                presenceFilters[index] =
                    filterOf(index == 0 ? mPresencePair->left : mPresencePair->right, presenceS1, presenceS2,
                             index);
                value = filterVoicingSample(presenceFilters[index], value);
            }
            out[index] = value;
        }
        mPrevious = lanesOf(shaperState[0], shaperState[1]);
        if constexpr (LowMid)
        {
            mLowMid.s1 = lanesOf(lowMidFilters[0].s1, lowMidFilters[1].s1);
            mLowMid.s2 = lanesOf(lowMidFilters[0].s2, lowMidFilters[1].s2);
        }
        if constexpr (Presence)
        {
            mPresence.s1 = lanesOf(presenceFilters[0].s1, presenceFilters[1].s1);
            mPresence.s2 = lanesOf(presenceFilters[0].s2, presenceFilters[1].s2);
        }
        return lanesOf(out[0], out[1]);
    }

    OutputShaper& mShaper;
    FilterPair* mLowMidPair;
    FilterPair* mPresencePair;
    __m128 mPrevious;
    __m128 mLimit;
    __m128 mNegativeLimit;
    __m128 mUpperKnee;
    __m128 mNegativeLowerKnee;
    FilterLanes mLowMid{};
    FilterLanes mPresence{};
};

template <bool Saturation, bool Slew, bool LowMid, bool Presence>
void runPairVector(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence, float* left, float* right,
                   int numSamples) noexcept
{
    PairKernel<Saturation, Slew, LowMid, Presence> kernel(shaper, lowMid, presence);
    const __m128 zero = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        const __m128 l = _mm_loadu_ps(left + i);
        const __m128 r = _mm_loadu_ps(right + i);
        const __m128 low = _mm_unpacklo_ps(l, r);  // l0 r0 l1 r1
        const __m128 high = _mm_unpackhi_ps(l, r); // l2 r2 l3 r3
        const __m128 y0 = kernel.step(_mm_movelh_ps(low, zero));
        const __m128 y1 = kernel.step(_mm_movehl_ps(zero, low));
        const __m128 y2 = kernel.step(_mm_movelh_ps(high, zero));
        const __m128 y3 = kernel.step(_mm_movehl_ps(zero, high));
        const __m128 first = _mm_movelh_ps(y0, y1);  // y0l y0r y1l y1r
        const __m128 second = _mm_movelh_ps(y2, y3); // y2l y2r y3l y3r
        _mm_storeu_ps(left + i, _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(right + i, _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; i < numSamples; ++i)
    {
        const __m128 y = kernel.step(lanesOf(left[i], right[i]));
        left[i] = lane(y, 0);
        right[i] = lane(y, 1);
    }
    kernel.storeState();
}

using PairRunner = void (*)(OutputShaper&, FilterPair*, FilterPair*, float*, float*, int) noexcept;

template <int Switches>
constexpr PairRunner runnerFor() noexcept
{
    return &runPairVector<(Switches & 1) != 0, (Switches & 2) != 0, (Switches & 4) != 0, (Switches & 8) != 0>;
}

constexpr PairRunner pairRunners[16] = {
    runnerFor<0>(),  runnerFor<1>(),  runnerFor<2>(),  runnerFor<3>(),  runnerFor<4>(),  runnerFor<5>(),
    runnerFor<6>(),  runnerFor<7>(),  runnerFor<8>(),  runnerFor<9>(),  runnerFor<10>(), runnerFor<11>(),
    runnerFor<12>(), runnerFor<13>(), runnerFor<14>(), runnerFor<15>(),
};
#endif
} // namespace

void runOutputPairStageScalar(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence, float* left,
                              float* right, int numSamples, bool saturation, bool slew) noexcept
{
    shaper.process(left, right, numSamples, saturation, slew);
    if (lowMid != nullptr)
        processFilterPair(*lowMid, left, right, numSamples);
    if (presence != nullptr)
        processFilterPair(*presence, left, right, numSamples);
}

void runOutputPairStage(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence, float* left,
                        float* right, int numSamples, bool saturation, bool slew) noexcept
{
    if (numSamples <= 0 || left == nullptr)
    {
        runOutputPairStageScalar(shaper, lowMid, presence, left, right, numSamples, saturation, slew);
        return;
    }
    if (allPositiveZero(left, numSamples) && (right == nullptr || allPositiveZero(right, numSamples)) &&
        stageAtRest(shaper, lowMid, presence, right != nullptr, saturation, slew))
        return;
#if defined(__SSE2__)
    if (right != nullptr && right != left)
    {
        const int switches = (saturation ? 1 : 0) | (slew ? 2 : 0) | (lowMid != nullptr ? 4 : 0) |
                             (presence != nullptr ? 8 : 0);
        pairRunners[switches](shaper, lowMid, presence, left, right, numSamples);
        return;
    }
#endif
    runOutputPairStageScalar(shaper, lowMid, presence, left, right, numSamples, saturation, slew);
}
} // namespace ovra
