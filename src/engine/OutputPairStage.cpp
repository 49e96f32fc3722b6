#include "engine/OutputPairStage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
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
#if defined(__SSE2__)
    for (; i + 16 <= numSamples; i += 16)
    {
        const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i + 4)));
        const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i + 8)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i + 12)));
        const __m128i bits = _mm_or_si128(a, b);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(bits, _mm_setzero_si128())) != 0xffff)
            return false;
    }
#endif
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

// One channel of the stage: the shaper's state and the channel's two filters.
struct ChannelStage
{
    float previous = 0.0f;
    Biquad lowMid;
    Biquad presence;

    bool sameStateAs(const ChannelStage& other) const noexcept
    {
        return bitsOf(previous) == bitsOf(other.previous) && bitsOf(lowMid.s1) == bitsOf(other.lowMid.s1) &&
               bitsOf(lowMid.s2) == bitsOf(other.lowMid.s2) && bitsOf(presence.s1) == bitsOf(other.presence.s1) &&
               bitsOf(presence.s2) == bitsOf(other.presence.s2);
    }
};

struct ChannelSwitches
{
    bool lowMid;
    bool presence;
    bool saturation;
    bool slew;
};

// One +0.0 input sample through the scalar steps.
float stepSilence(const OutputShaper& shaper, ChannelStage& channel, const ChannelSwitches& switches) noexcept
{
    float value = shaper.shapeSample(0.0f, channel.previous, switches.saturation, switches.slew);
    if (switches.lowMid)
        value = filterVoicingSample(channel.lowMid, value);
    if (switches.presence)
        value = filterVoicingSample(channel.presence, value);
    return value;
}

// A channel fed +0.0 whose state comes back to exactly itself after `period` samples gives
// the same outputs over and over with that period: every step is a function of the state
// alone. A stage at rest (all +0.0) has period 1 and gives +0.0; filters that rang out into
// the smallest subnormals often settle in a short cycle there instead of reaching +0.0, and
// every step of such a cycle is slow arithmetic on subnormals.
constexpr int longestCycle = 16;

struct SilenceCycle
{
    int period = 0;
    float outputs[longestCycle];
    ChannelStage states[longestCycle]; // states[k]: after k samples

    bool find(const OutputShaper& shaper, const ChannelStage& start, const ChannelSwitches& switches) noexcept
    {
        ChannelStage channel = start;
        states[0] = start;
        for (int k = 0; k < longestCycle; ++k)
        {
            outputs[k] = stepSilence(shaper, channel, switches);
            if (channel.sameStateAs(start))
            {
                period = k + 1;
                return true;
            }
            if (k + 1 < longestCycle)
                states[k + 1] = channel;
        }
        return false;
    }

    // The channel's samples (which hold +0.0 on the way in) and its state after them.
    const ChannelStage& play(float* samples, int numSamples) const noexcept
    {
        if (silent())
            return states[numSamples % period];
        if (period == 1)
        {
            std::fill_n(samples, numSamples, outputs[0]);
            return states[0];
        }
        for (int i = 0, k = 0; i < numSamples; ++i)
        {
            samples[i] = outputs[k];
            k = k + 1 == period ? 0 : k + 1;
        }
        return states[numSamples % period];
    }

    bool silent() const noexcept
    {
        for (int k = 0; k < period; ++k)
            if (bitsOf(outputs[k]) != 0)
                return false;
        return true;
    }
};

ChannelStage channelOf(const OutputShaper& shaper, const FilterPair* lowMid, const FilterPair* presence,
                       bool right) noexcept
{
    ChannelStage channel;
    channel.previous = right ? shaper.previousRight : shaper.previousLeft;
    if (lowMid != nullptr)
        channel.lowMid = right ? lowMid->right : lowMid->left;
    if (presence != nullptr)
        channel.presence = right ? presence->right : presence->left;
    return channel;
}

void storeChannel(const ChannelStage& channel, OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence,
                  bool right) noexcept
{
    (right ? shaper.previousRight : shaper.previousLeft) = channel.previous;
    for (auto [pair, filter] : {std::pair{lowMid, &channel.lowMid}, std::pair{presence, &channel.presence}})
        if (pair != nullptr)
        {
            Biquad& target = right ? pair->right : pair->left;
            target.s1 = filter->s1;
            target.s2 = filter->s2;
        }
}

// Whether results too small to be normal numbers are flushed to zero (as the audio callback
// has them), read from the processor's floating-point mode.
bool resultsFlushed() noexcept
{
#if defined(__SSE2__)
    return (_mm_getcsr() & _MM_FLUSH_ZERO_ON) != 0;
#else
    return false;
#endif
}

// Below this, a state value of the stage is taken for run down (some 600 dB under full scale).
constexpr float runDownLevel = 1.0e-30f;

bool runDown(float value) noexcept
{
    return std::abs(value) < runDownLevel;
}

// With results flushed, a filter of the stage fed +0.0 does not always run down to +0.0: where a
// product of its feedback falls below the smallest normal number and is flushed while the others
// are not, the damping it gave is gone and the filter rings on, in a cycle of the smallest
// normal values that never ends. A channel whose whole state has run down that far is brought
// to rest before a block of +0.0. Without the flush the filters' arithmetic is exact down to the
// subnormals, and nothing is touched.
void settleRunDownChannels(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence, bool stereo) noexcept
{
    for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
    {
        const bool right = ch == 1;
        float& previous = right ? shaper.previousRight : shaper.previousLeft;
        Biquad* low = lowMid != nullptr ? (right ? &lowMid->right : &lowMid->left) : nullptr;
        Biquad* dip = presence != nullptr ? (right ? &presence->right : &presence->left) : nullptr;
        const bool settles = runDown(previous) && (low == nullptr || (runDown(low->s1) && runDown(low->s2))) &&
                             (dip == nullptr || (runDown(dip->s1) && runDown(dip->s2)));
        if (!settles)
            continue;
        previous = 0.0f;
        for (Biquad* filter : {low, dip})
            if (filter != nullptr)
                filter->clearState();
    }
}

// Whether every channel's cycle is +0.0 with period 1: the first step of the search, without
// the search's tables (filling those cost more than the step). Such a cycle leaves the samples
// (+0.0 already) and the state as they are.
bool atRest(const OutputShaper& shaper, const FilterPair* lowMid, const FilterPair* presence, int channels,
            const ChannelSwitches& switches) noexcept
{
    for (int ch = 0; ch < channels; ++ch)
    {
        const ChannelStage start = channelOf(shaper, lowMid, presence, ch == 1);
        ChannelStage channel = start;
        if (bitsOf(stepSilence(shaper, channel, switches)) != 0 || !channel.sameStateAs(start))
            return false;
    }
    return true;
}

// A block of +0.0 on every channel, met by channels in a silence cycle: played from the cycle.
// Returns false (touching nothing) when a channel is in none; silent tells whether every
// sample played is +0.0.
bool playSilenceCycles(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence, float* left, float* right,
                       int numSamples, bool saturation, bool slew, bool& silent) noexcept
{
    const ChannelSwitches switches{lowMid != nullptr, presence != nullptr, saturation, slew};
    const int channels = right != nullptr ? 2 : 1;
    if (atRest(shaper, lowMid, presence, channels, switches))
    {
        silent = true;
        return true;
    }
    SilenceCycle cycles[2];
    for (int ch = 0; ch < channels; ++ch)
        if (!cycles[ch].find(shaper, channelOf(shaper, lowMid, presence, ch == 1), switches))
            return false;
    silent = true;
    for (int ch = 0; ch < channels; ++ch)
    {
        storeChannel(cycles[ch].play(ch == 1 ? right : left, numSamples), shaper, lowMid, presence, ch == 1);
        silent = silent && cycles[ch].silent();
    }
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

inline float lane(__m128 v, int index) noexcept
{
    alignas(16) float values[4];
    _mm_store_ps(values, v);
    return values[index];
}

// A voicing filter's coefficients, lane by lane.
struct FilterDesign
{
    __m128 b0, b1, b2, a1, a2;

    explicit FilterDesign(const FilterPair* pair) noexcept
    {
        const Biquad none;
        const auto& l = pair != nullptr ? pair->left : none;
        const auto& r = pair != nullptr ? pair->right : none;
        b0 = lanesOf(l.c.b0, r.c.b0);
        b1 = lanesOf(l.c.b1, r.c.b1);
        b2 = lanesOf(l.c.b2, r.c.b2);
        a1 = lanesOf(l.c.a1, r.c.a1);
        a2 = lanesOf(l.c.a2, r.c.a2);
    }

    // Biquad::processSample in each lane.
    __m128 step(__m128 x, __m128& s1, __m128& s2) const noexcept
    {
        const __m128 y = _mm_add_ps(_mm_mul_ps(b0, x), s1);
        s1 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(b1, x), _mm_mul_ps(a1, y)), s2);
        s2 = _mm_sub_ps(_mm_mul_ps(b2, x), _mm_mul_ps(a2, y));
        return y;
    }
};

// Everything of the stage that stays the same through a block.
struct StageDesign
{
    const OutputShaper& shaper;
    const FilterPair* lowMidPair;
    const FilterPair* presencePair;
    __m128 limit;
    __m128 negativeLimit;
    __m128 upperKnee;
    __m128 negativeLowerKnee;
    FilterDesign lowMid;
    FilterDesign presence;

    StageDesign(const OutputShaper& s, const FilterPair* lowMidFilters, const FilterPair* presenceFilters) noexcept
        : shaper(s)
        , lowMidPair(lowMidFilters)
        , presencePair(presenceFilters)
        , limit(lanesOf(s.slewLimit, s.slewLimit))
        , negativeLimit(lanesOf(-s.slewLimit, -s.slewLimit))
        , upperKnee(_mm_set1_ps(s.level - s.knee - s.kneeOffset))
        , negativeLowerKnee(_mm_set1_ps(-(s.level - s.knee)))
        , lowMid(lowMidFilters)
        , presence(presenceFilters)
    {
    }
};

// The stage's state, lane by lane.
struct StageLanes
{
    __m128 previous;
    __m128 lowMidS1, lowMidS2;
    __m128 presenceS1, presenceS2;
};

Biquad filterOf(const Biquad& design, __m128 s1, __m128 s2, int index) noexcept
{
    Biquad filter = design;
    filter.s1 = lane(s1, index);
    filter.s2 = lane(s2, index);
    return filter;
}

// One sample through the scalar steps, lane by lane, from the state before it (replaced by
// the state after it).
template <bool Saturation, bool Slew, bool LowMid, bool Presence>
[[gnu::noinline, gnu::cold]] __m128 stepOneByOne(const StageDesign& design, __m128 x, StageLanes& state) noexcept
{
    float out[2];
    float previous[2];
    Biquad lowMid[2];
    Biquad presence[2];
    for (int index = 0; index < 2; ++index)
    {
        previous[index] = lane(state.previous, index);
        float value = design.shaper.shapeSample(lane(x, index), previous[index], Saturation, Slew);
        if constexpr (LowMid)
        {
            const auto& filter = index == 0 ? design.lowMidPair->left : design.lowMidPair->right;
            lowMid[index] = filterOf(filter, state.lowMidS1, state.lowMidS2, index);
            value = filterVoicingSample(lowMid[index], value);
        }
        if constexpr (Presence)
        {
            const auto& filter = index == 0 ? design.presencePair->left : design.presencePair->right;
            presence[index] = filterOf(filter, state.presenceS1, state.presenceS2, index);
            value = filterVoicingSample(presence[index], value);
        }
        out[index] = value;
    }
    state.previous = lanesOf(previous[0], previous[1]);
    if constexpr (LowMid)
    {
        state.lowMidS1 = lanesOf(lowMid[0].s1, lowMid[1].s1);
        state.lowMidS2 = lanesOf(lowMid[0].s2, lowMid[1].s2);
    }
    if constexpr (Presence)
    {
        state.presenceS1 = lanesOf(presence[0].s1, presence[1].s1);
        state.presenceS2 = lanesOf(presence[0].s2, presence[1].s2);
    }
    return lanesOf(out[0], out[1]);
}

// One sample of both channels (lanes 0 and 1).
template <bool Saturation, bool Slew, bool LowMid, bool Presence>
[[gnu::always_inline]] inline __m128 stepLanes(const StageDesign& design, StageLanes& state, __m128 x) noexcept
{
    const StageLanes before = state;

    __m128 y = _mm_mul_ps(x, _mm_set1_ps(8.0f));
    __m128 slow = _mm_setzero_ps();
    if constexpr (Slew)
    {
        // The slew limit would turn an infinite y into a finite one: y needs its own look.
        slow = notFinite(y);
        // std::clamp(d, -limit, limit) is min(max(d, -limit), limit) with std::max(a, b) =
        // a < b ? b : a and std::min(a, b) = b < a ? b : a; _mm_max_ps(a, b) is a > b ? a : b.
        const __m128 d =
            _mm_min_ps(design.limit, _mm_max_ps(design.negativeLimit, _mm_sub_ps(y, state.previous)));
        y = _mm_add_ps(state.previous, d);
    }
    state.previous = y;
    if constexpr (Saturation)
        slow = _mm_or_ps(slow, _mm_or_ps(_mm_cmpgt_ps(y, design.upperKnee), _mm_cmplt_ps(y, design.negativeLowerKnee)));
    __m128 out = _mm_mul_ps(y, _mm_set1_ps(0.125f));
    if constexpr (LowMid)
        out = design.lowMid.step(out, state.lowMidS1, state.lowMidS2);
    if constexpr (Presence)
        out = design.presence.step(out, state.presenceS1, state.presenceS2);
    // Past the slew limit, a value that is not finite anywhere in a lane carries through to
    // the lane's output: y x 0.125 keeps it, and a filter's b0 x + s1 is not finite for an x
    // that is not (b0 of 0 gives NaN). So the last output tells whether any later step met one.
    slow = _mm_or_ps(slow, notFinite(out));
    if ((_mm_movemask_ps(slow) & 3) != 0) [[unlikely]]
    {
        StageLanes redo = before;
        out = stepOneByOne<Saturation, Slew, LowMid, Presence>(design, x, redo);
        state = redo;
    }
    return out;
}

template <bool Saturation, bool Slew, bool LowMid, bool Presence>
void runPairVector(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence, float* left, float* right,
                   int numSamples) noexcept
{
    const StageDesign design(shaper, lowMid, presence);
    StageLanes state;
    state.previous = lanesOf(shaper.previousLeft, shaper.previousRight);
    state.lowMidS1 = LowMid ? lanesOf(lowMid->left.s1, lowMid->right.s1) : _mm_setzero_ps();
    state.lowMidS2 = LowMid ? lanesOf(lowMid->left.s2, lowMid->right.s2) : _mm_setzero_ps();
    state.presenceS1 = Presence ? lanesOf(presence->left.s1, presence->right.s1) : _mm_setzero_ps();
    state.presenceS2 = Presence ? lanesOf(presence->left.s2, presence->right.s2) : _mm_setzero_ps();

    const __m128 zero = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        const __m128 l = _mm_loadu_ps(left + i);
        const __m128 r = _mm_loadu_ps(right + i);
        const __m128 low = _mm_unpacklo_ps(l, r);  // l0 r0 l1 r1
        const __m128 high = _mm_unpackhi_ps(l, r); // l2 r2 l3 r3
        const __m128 y0 = stepLanes<Saturation, Slew, LowMid, Presence>(design, state, _mm_movelh_ps(low, zero));
        const __m128 y1 = stepLanes<Saturation, Slew, LowMid, Presence>(design, state, _mm_movehl_ps(zero, low));
        const __m128 y2 = stepLanes<Saturation, Slew, LowMid, Presence>(design, state, _mm_movelh_ps(high, zero));
        const __m128 y3 = stepLanes<Saturation, Slew, LowMid, Presence>(design, state, _mm_movehl_ps(zero, high));
        const __m128 first = _mm_movelh_ps(y0, y1);  // y0l y0r y1l y1r
        const __m128 second = _mm_movelh_ps(y2, y3); // y2l y2r y3l y3r
        _mm_storeu_ps(left + i, _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(right + i, _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; i < numSamples; ++i)
    {
        const __m128 y = stepLanes<Saturation, Slew, LowMid, Presence>(design, state, lanesOf(left[i], right[i]));
        left[i] = lane(y, 0);
        right[i] = lane(y, 1);
    }

    shaper.previousLeft = lane(state.previous, 0);
    shaper.previousRight = lane(state.previous, 1);
    if constexpr (LowMid)
    {
        lowMid->left.s1 = lane(state.lowMidS1, 0);
        lowMid->left.s2 = lane(state.lowMidS2, 0);
        lowMid->right.s1 = lane(state.lowMidS1, 1);
        lowMid->right.s2 = lane(state.lowMidS2, 1);
    }
    if constexpr (Presence)
    {
        presence->left.s1 = lane(state.presenceS1, 0);
        presence->left.s2 = lane(state.presenceS2, 0);
        presence->right.s1 = lane(state.presenceS1, 1);
        presence->right.s2 = lane(state.presenceS2, 1);
    }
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

bool runOutputPairStage(OutputShaper& shaper, FilterPair* lowMid, FilterPair* presence, float* left,
                        float* right, int numSamples, bool saturation, bool slew) noexcept
{
    if (numSamples <= 0 || left == nullptr)
    {
        runOutputPairStageScalar(shaper, lowMid, presence, left, right, numSamples, saturation, slew);
        return false;
    }
    if (right != left && allPositiveZero(left, numSamples) &&
        (right == nullptr || allPositiveZero(right, numSamples)))
    {
        if (resultsFlushed())
            settleRunDownChannels(shaper, lowMid, presence, right != nullptr);
        bool silent = false;
        if (playSilenceCycles(shaper, lowMid, presence, left, right, numSamples, saturation, slew, silent))
            return silent;
    }
#if defined(__SSE2__)
    if (right != nullptr && right != left)
    {
        const int switches = (saturation ? 1 : 0) | (slew ? 2 : 0) | (lowMid != nullptr ? 4 : 0) |
                             (presence != nullptr ? 8 : 0);
        pairRunners[switches](shaper, lowMid, presence, left, right, numSamples);
        return false;
    }
#endif
    runOutputPairStageScalar(shaper, lowMid, presence, left, right, numSamples, saturation, slew);
    return false;
}
} // namespace ovra
