#include "dsp/HeldSinc.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra
{

namespace
{
constexpr double kernelHalfWidth = 32.0;
constexpr double stepsPerSample = 1024.0;
constexpr double kaiserBeta = 10.0;
constexpr double kaiserNormaliser = 2815.716628466255; // I0(10)
constexpr double passband = 0.98;

double besselI0(double v)
{
    double term = 1.0, sum = 1.0;
    for (int k = 1; k <= 63; ++k)
    {
        const double q = v / (2.0 * k);
        term *= q * q;
        sum += term;
        if (term <= sum * 1e-14)
            break;
    }
    return sum;
}

#if !defined(__SSE2__)
// The table value at u (in table steps), 0 below the table and 1 above it.
float integralAt(const float* table, double u)
{
    if (u <= 0.0)
        return 0.0f;
    if (u >= static_cast<double>(heldSincTableSize - 1))
        return 1.0f;
    const auto i = static_cast<int>(u);
    const auto t = static_cast<float>(u - i);
    return table[i] + (table[i + 1] - table[i]) * t;
}
#endif

// The most taps a sample sums (126 and the two ends), and one more: taps are taken in pairs.
constexpr int mostIntegrals = 129;

// The table value at u = scale * (frac + k) (in table steps) for k = 0..count-1, into h: 0 below
// the table, 1 above it, and in it the two table values around u linearly interpolated. Two taps
// at a time; the clamps only keep the table reads of the ends in bounds (those take 0 or 1).
void integralsAt(const float* table, double scale, double frac, int count, float* h)
{
#if defined(__SSE2__)
    const __m128d scales = _mm_set1_pd(scale);
    const __m128d fracs = _mm_set1_pd(frac);
    const __m128d zero = _mm_setzero_pd();
    const __m128d top = _mm_set1_pd(static_cast<double>(heldSincTableSize - 1));
    // The largest u below the table's end: every u that reads the table reads it unclamped.
    const __m128d highest = _mm_set1_pd(std::nextafter(static_cast<double>(heldSincTableSize - 1), 0.0));
    const __m128 ones = _mm_set1_ps(1.0f);
    for (int k = 0; k < count; k += 2)
    {
        const __m128d u = _mm_mul_pd(scales, _mm_add_pd(fracs, _mm_set_pd(k + 1.0, k)));
        const __m128d clamped = _mm_min_pd(_mm_max_pd(u, zero), highest);
        const __m128i whole = _mm_cvttpd_epi32(clamped);
        const __m128 t = _mm_cvtpd_ps(_mm_sub_pd(clamped, _mm_cvtepi32_pd(whole)));
        const int i0 = _mm_cvtsi128_si32(whole);
        const int i1 = _mm_cvtsi128_si32(_mm_srli_si128(whole, 4));
        const __m128 a = _mm_setr_ps(table[i0], table[i1], 0.0f, 0.0f);
        const __m128 b = _mm_setr_ps(table[i0 + 1], table[i1 + 1], 0.0f, 0.0f);
        __m128 v = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t));
        // Lanes 0 and 1 of each double mask as float lanes.
        const auto narrow = [](__m128d mask)
        { return _mm_shuffle_ps(_mm_castpd_ps(mask), _mm_castpd_ps(mask), _MM_SHUFFLE(2, 0, 2, 0)); };
        v = _mm_andnot_ps(narrow(_mm_cmple_pd(u, zero)), v);
        const __m128 above = narrow(_mm_cmpge_pd(u, top));
        v = _mm_or_ps(_mm_andnot_ps(above, v), _mm_and_ps(above, ones));
        _mm_storel_pi(reinterpret_cast<__m64*>(h + k), v);
    }
#else
    for (int k = 0; k < count; ++k)
        h[k] = integralAt(table, scale * (frac + k));
#endif
}
} // namespace

void HeldSincIntegrals::prepare(int samples)
{
    // Taps are worked out in pairs: the last sample's room may take one more.
    values.assign(samples > 0 ? static_cast<size_t>(samples) * mostPerSample + 2 : 0, 0.0f);
    count = 0;
}

void HeldSincState::reset()
{
    fraction = 0.0;
    writeIndex = 0;
    nextInputTaken = false;
    history.fill(0.0f);
}

std::vector<float> buildHeldSincTable()
{
    std::vector<double> kernel(heldSincTableSize);
    for (int i = 0; i < heldSincTableSize; ++i)
    {
        const double x = (i - 32768) / stepsPerSample;
        const double r = x / kernelHalfWidth;
        const double v = kaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r));
        const double window = besselI0(v) / kaiserNormaliser;
        const double y = passband * x;
        kernel[static_cast<size_t>(i)] =
            std::abs(y) < 1e-12 ? window * passband
                                : window * passband * std::sin(std::numbers::pi * y) / (std::numbers::pi * y);
    }

    std::vector<double> integral(heldSincTableSize, 0.0);
    for (size_t i = 1; i < integral.size(); ++i)
        integral[i] = integral[i - 1] + (kernel[i - 1] + kernel[i]) * 0.5;

    std::vector<float> table(heldSincTableSize);
    const double total = integral.back();
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<float>(integral[i] / total);
    return table;
}

int resampleHeldSinc(HeldSincState& state, const float* table, const float* input, int available,
                     float* output, int count, double ratio, HeldSincIntegrals* shared)
{
    if (count <= 0)
        return 0;

    constexpr int mask = HeldSincState::historySize - 1;
    const int taps = std::min(static_cast<int>(std::ceil(64.0 * ratio)), 126);
    const double scale = stepsPerSample / ratio;
    int next = state.nextInputTaken ? 1 : 0;
    int pos = 0;
    double frac = state.fraction;
    auto& history = state.history;

    // One output sample's way into the history: the input it reaches is written first.
    const auto takeInput = [&]
    {
        if (next <= pos)
        {
            for (int i = next; i <= pos; ++i)
            {
                const float newest = history[static_cast<size_t>(state.writeIndex)];
                state.writeIndex = (state.writeIndex + 1) & mask;
                history[static_cast<size_t>(state.writeIndex)] = i < available ? input[i] : newest;
            }
            next = pos + 1;
        }
    };
    const auto step = [&]
    {
        frac += ratio;
        const double whole = std::floor(frac);
        pos += static_cast<int>(whole);
        frac -= whole;
    };

    // Each output sample is a sum over the taps in their order, a chain of additions that cannot
    // be reordered without changing its rounding. Four samples are summed side by side, each in
    // its own order, when the input the later three take in (one sample each at most, below unit
    // ratio) cannot reach the oldest taps of the first.
    constexpr int lanes = 4;
    const bool sideBySide = ratio < 1.0 && frac >= 0.0 && frac < 1.0 && taps + 1 + (lanes - 1) < HeldSincState::historySize;
    std::array<std::array<float, mostIntegrals + 1>, lanes> integrals;

    // The integrals of sample n (lane j of its group): kept ones read back, or worked out (into
    // the shared store when it has the room, for the next channel).
    constexpr int stride = HeldSincIntegrals::mostPerSample;
    static_assert(stride >= 128 && mostIntegrals <= stride + 1);
    const bool reuse = shared != nullptr && shared->count >= count &&
                       std::bit_cast<std::uint64_t>(shared->fraction) == std::bit_cast<std::uint64_t>(frac) &&
                       std::bit_cast<std::uint64_t>(shared->ratio) == std::bit_cast<std::uint64_t>(ratio);
    // A pair of taps past the last is written: a sample's room takes the last pair whole.
    const bool keep = !reuse && shared != nullptr &&
                      shared->values.size() >= static_cast<size_t>(count) * stride + 2;
    if (reuse)
        ++shared->reuses;
    else if (keep)
    {
        shared->count = 0; // until the call has worked them all out
        shared->fraction = frac;
        shared->ratio = ratio;
    }
    const auto integralsOf = [&](int sample, int lane) -> const float*
    {
        if (reuse)
            return shared->values.data() + static_cast<size_t>(sample) * stride;
        float* h = keep ? shared->values.data() + static_cast<size_t>(sample) * stride
                        : integrals[static_cast<size_t>(lane)].data();
        integralsAt(table, scale, frac, taps + 2, h);
        return h;
    };
    int n = 0;
    if (sideBySide)
    {
        for (; n + lanes <= count; n += lanes)
        {
            std::array<int, lanes> newest{};
            std::array<const float*, lanes> h{};
            for (int j = 0; j < lanes; ++j)
            {
                takeInput();
                newest[static_cast<size_t>(j)] = state.writeIndex;
                h[static_cast<size_t>(j)] = integralsOf(n + j, j);
                step();
            }
            double sum0 = 0.0, sum1 = 0.0, sum2 = 0.0, sum3 = 0.0;
            float previous0 = 0.0f, previous1 = 0.0f, previous2 = 0.0f, previous3 = 0.0f;
            for (int k = 0; k <= taps + 1; ++k)
            {
                const auto kk = static_cast<size_t>(k);
                const float h0 = h[0][kk], h1 = h[1][kk], h2 = h[2][kk], h3 = h[3][kk];
                sum0 += static_cast<double>(h0 - previous0) * history[static_cast<size_t>((newest[0] - k) & mask)];
                sum1 += static_cast<double>(h1 - previous1) * history[static_cast<size_t>((newest[1] - k) & mask)];
                sum2 += static_cast<double>(h2 - previous2) * history[static_cast<size_t>((newest[2] - k) & mask)];
                sum3 += static_cast<double>(h3 - previous3) * history[static_cast<size_t>((newest[3] - k) & mask)];
                previous0 = h0;
                previous1 = h1;
                previous2 = h2;
                previous3 = h3;
            }
            output[n] = static_cast<float>(sum0);
            output[n + 1] = static_cast<float>(sum1);
            output[n + 2] = static_cast<float>(sum2);
            output[n + 3] = static_cast<float>(sum3);
        }
    }

    for (; n < count; ++n)
    {
        takeInput();
        // The kernel's integral at every tap first, then the sum over the taps in their order.
        const float* h = integralsOf(n, 0);
        double sum = 0.0;
        float previous = 0.0f;
        for (int k = 0; k <= taps + 1; ++k)
        {
            sum += static_cast<double>(h[k] - previous) * history[static_cast<size_t>((state.writeIndex - k) & mask)];
            previous = h[k];
        }
        output[n] = static_cast<float>(sum);
        step();
    }

    if (keep)
        shared->count = count;
    state.fraction = frac;
    state.nextInputTaken = next > pos;
    return pos;
}

bool isHeldSincAtRest(const HeldSincState& state)
{
    std::uint32_t bits = 0;
    for (const float v : state.history)
        bits |= std::bit_cast<std::uint32_t>(v);
    return bits == 0;
}

int advanceHeldSincAtRest(HeldSincState& state, int count, double ratio)
{
    if (count <= 0)
        return 0;

    // The loop of resampleHeldSinc with its history writes counted instead of made, and no sum:
    // the same steps in the same order, so the position ends bit for bit where it would.
    constexpr int mask = HeldSincState::historySize - 1;
    int next = state.nextInputTaken ? 1 : 0;
    int pos = 0;
    double frac = state.fraction;
    int writes = 0;
    const auto step = [&](auto floorOf)
    {
        for (int n = 0; n < count; ++n)
        {
            if (next <= pos)
            {
                writes += pos + 1 - next;
                next = pos + 1;
            }
            frac += ratio;
            const double whole = floorOf(frac);
            pos += static_cast<int>(whole);
            frac -= whole;
        }
    };
    if (ratio > 0.0 && ratio < 1.0 && frac >= 0.0 && frac < 1.0)
        // The position stays in [0, 1) and a step ends below 2: its floor is 0 or 1.
        step([](double x) { return x >= 1.0 ? 1.0 : 0.0; });
    else
        step([](double x) { return std::floor(x); });

    state.writeIndex = (state.writeIndex + (writes & mask)) & mask;
    state.fraction = frac;
    state.nextInputTaken = next > pos;
    return pos;
}

} // namespace ovra
