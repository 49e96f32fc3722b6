/*
 * Checks the streaming held-sinc resampler, its shortcut for silent channels and the converter
 * low-pass filters. The resampler reads a table of the kernel's running integral and carries its
 * history, write index, read fraction and a flag for an input already taken from call to call; the
 * caller moves its input pointer on by the returned count. referenceResample spells out that
 * arithmetic one tap at a time, and the bitwise tests run it beside resampleHeldSinc on separate
 * states. Changing the order or precision of its operations changes the bits being demanded.
 */
#include "dsp/ConverterFilters.h"
#include "dsp/HeldSinc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ovra
{
namespace
{

const std::vector<float>& table()
{
    // Built once on first use and kept until exit, so pointers from data() stay valid across
    // tests.
    static const std::vector<float> t = buildHeldSincTable();
    return t;
}

TEST(HeldSincTest, TableRunsFromZeroThroughHalfToOne)
{
    ASSERT_EQ(table().size(), static_cast<size_t>(heldSincTableSize));
    EXPECT_EQ(table().front(), 0.0f);
    // Index 32768 is its own mirror in the symmetry checked below, so it must hold one half; 1000
    // pairs with 64536.
    EXPECT_NEAR(table()[32768], 0.5f, 1e-6f);
    EXPECT_NEAR(table().back(), 1.0f, 1e-7f);
    // Symmetric kernel: the integral is point-symmetric around the middle.
    for (int i : {1000, 20000, 32000})
        EXPECT_NEAR(table()[static_cast<size_t>(i)] + table()[static_cast<size_t>(65536 - i)], 1.0f, 1e-6f) << i;
}

TEST(HeldSincTest, StepAtUnitRatioIsCentredThirtyTwoSamplesLate)
{
    HeldSincState state;
    std::vector<float> input(200, 1.0f), output(128, -9.0f);
    const int consumed = resampleHeldSinc(state, table().data(), input.data(), static_cast<int>(input.size()),
                                          output.data(), static_cast<int>(output.size()), 1.0);
    EXPECT_EQ(consumed, 128);
    EXPECT_NEAR(output[0], 0.0f, 1e-6f);
    // With ratio 1 and a history of zeros, output n is the sum of the weights of the ones taken so
    // far, which telescopes to table entry 1024 * n. Output 32 therefore reads entry 32768.
    EXPECT_NEAR(output[32], 0.5f, 1e-6f);
    // The band-limited step rings around its centre.
    float peak = 0.0f;
    for (int n = 33; n < 64; ++n)
        peak = std::max(peak, output[static_cast<size_t>(n)]);
    EXPECT_GT(peak, 1.0f);
    // From here the whole kernel lies over ones and its weights add up to 1, so the ringing has
    // ended.
    for (size_t n = 64; n < output.size(); ++n)
        EXPECT_NEAR(output[n], 1.0f, 1e-6f) << n;
}

TEST(HeldSincTest, StreamingInPiecesMatchesOneCall)
{
    // The ratio is input samples per output sample: 1000 outputs use about 590 of the 700 inputs,
    // so neither run reaches the end of the input.
    const double ratio = 26040.0 / 44100.0;
    std::vector<float> input(700);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i)) + (i % 7 == 0 ? 0.3 : 0.0));

    HeldSincState whole;
    std::vector<float> expected(1000);
    resampleHeldSinc(whole, table().data(), input.data(), static_cast<int>(input.size()), expected.data(), 1000,
                     ratio);

    HeldSincState pieces;
    std::vector<float> actual;
    int offset = 0;
    // The sizes add up to 1000, the length of the single call. Equality below is exact: where a
    // block ends must not affect any sample at this ratio.
    for (int size : {1, 7, 64, 200, 3, 333, 392})
    {
        std::vector<float> out(static_cast<size_t>(size));
        offset += resampleHeldSinc(pieces, table().data(), input.data() + offset,
                                   static_cast<int>(input.size()) - offset, out.data(), size, ratio);
        actual.insert(actual.end(), out.begin(), out.end());
    }
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_EQ(actual, expected);
}

// The filter as first written, one tap at a time: what the faster loop must give bit for bit.
float referenceIntegralAt(const float* t, double u)
{
    if (u <= 0.0)
        return 0.0f;
    // Besides clamping, this keeps t[i + 1] inside the table: below this bound i + 1 is at most
    // the last index.
    if (u >= static_cast<double>(heldSincTableSize - 1))
        return 1.0f;
    const auto i = static_cast<int>(u);
    const auto f = static_cast<float>(u - i);
    return t[i] + (t[i + 1] - t[i]) * f;
}

// Treats the input as a staircase, each sample held for one input period, and weights each step by
// the kernel area it covers. Returns how many inputs the read position moved, which the caller
// adds to its pointer.
int referenceResample(HeldSincState& state, const float* t, const float* input, int available, float* output,
                      int count, double ratio)
{
    if (count <= 0)
        return 0;
    // The mask wraps only if historySize is a power of two. It also handles negative indices: (5 -
    // 7) & mask gives historySize - 2.
    constexpr int mask = HeldSincState::historySize - 1;
    // The kernel is 64 output samples wide, that is 64 * ratio inputs: 64 at ratio 1, 38 at 26040
    // / 44100. At 1.9999 the 128 needed are capped to 126, and the loop to taps + 1 then reads 128
    // history slots.
    const int taps = std::min(static_cast<int>(std::ceil(64.0 * ratio)), 126);
    const double scale = 1024.0 / ratio;
    // When the flag is set, input[0] already sits in the history from the previous call and must
    // not be pushed again.
    int next = state.nextInputTaken ? 1 : 0;
    int pos = 0;
    double frac = state.fraction;
    auto& history = state.history;
    for (int n = 0; n < count; ++n)
    {
        if (next <= pos)
        {
            for (int i = next; i <= pos; ++i)
            {
                // Read before the index moves on, since past the end of the input this value is
                // pushed again in place of a missing sample.
                const float newest = history[static_cast<size_t>(state.writeIndex)];
                state.writeIndex = (state.writeIndex + 1) & mask;
                history[static_cast<size_t>(state.writeIndex)] = i < available ? input[i] : newest;
            }
            next = pos + 1;
        }
        double sum = 0.0;
        float previous = 0.0f;
        for (int k = 0; k <= taps + 1; ++k)
        {
            const float h = referenceIntegralAt(t, scale * (frac + k));
            // The weight is the difference of the integral at the two edges of the held step. For
            // k = 0 it covers only the part of the newest sample that has elapsed, so at fraction
            // 0 that sample counts for nothing yet. The subtraction is in float and the sum in
            // double; both affect the bits.
            sum += static_cast<double>(h - previous) * history[static_cast<size_t>((state.writeIndex - k) & mask)];
            previous = h;
        }
        output[n] = static_cast<float>(sum);
        frac += ratio;
        // Moves whole inputs into pos and keeps the fraction below 1: from 0.5 a ratio of 0.6
        // gives 1.1, so pos gains 1 and about 0.1 stays.
        const double whole = std::floor(frac);
        pos += static_cast<int>(whole);
        frac -= whole;
    }
    state.fraction = frac;
    // True when the position still rests on an input already pushed. One output at ratio 0.25 from
    // fraction 0 leaves pos at 0 and next at 1, so the next call starts on the same input without
    // pushing it twice.
    state.nextInputTaken = next > pos;
    return pos;
}

// Every ratio the program meets (the machine rate to the usual device rates and back, unity, an
// odd one, the widest kernel) in blocks of mixed sizes, with loud, tiny, signed-zero and
// subnormal input, working out the kernel's integrals alone and into a store kept for other
// channels: output and state bit for bit as the tap-at-a-time filter leaves them.
TEST(HeldSincTest, TheFilterIsTheTapAtATimeFilterBitForBit)
{
    const double ratios[] = {26040.0 / 44100.0, 26040.0 / 48000.0, 26040.0 / 96000.0, 26040.0 / 22050.0,
                             1.0, 0.7371, 44100.0 / 22050.0, 1.9999, 48000.0 / 26040.0};
    std::vector<float> input(6000);
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double x = static_cast<double>(i);
        float v = static_cast<float>(0.9 * std::sin(0.031 * x) + 0.2 * std::sin(0.77 * x));
        // Later assignments win: index 0 meets all four conditions and ends as 3.5f.
        if (i % 97 == 0)
            v = -0.0f;
        if (i % 131 == 0)
            v = std::bit_cast<float>(std::uint32_t{0x00000123u}); // subnormal
        if (i % 211 == 0)
            v = 1e-30f;
        if (i % 307 == 0)
            v = 3.5f;
        input[i] = v;
    }
    const int sizes[] = {1, 2, 3, 64, 511, 512, 7, 1000, 33};
    HeldSincIntegrals store;
    // Matches the largest block in sizes.
    store.prepare(1000);
    for (const bool kept : {false, true})
        for (const double ratio : ratios)
        {
            for (const double startFraction : {0.0, 0.5, 0.999999})
            {
                HeldSincState fast, reference;
                fast.fraction = reference.fraction = startFraction;
                int fastOffset = 0, referenceOffset = 0;
                for (int round = 0; round < 3; ++round)
                    for (const int size : sizes)
                    {
                        std::vector<float> a(static_cast<size_t>(size)), b(static_cast<size_t>(size));
                        // The sizes add up to 2133, so three rounds ask for 6399 outputs and at
                        // ratio 1 the 6000 inputs run out. The available count then stays at 0,
                        // while the clamp to 5999 keeps the pointer inside the array.
                        const int availableA = std::max(0, static_cast<int>(input.size()) - fastOffset);
                        const int availableB = std::max(0, static_cast<int>(input.size()) - referenceOffset);
                        fastOffset +=
                            resampleHeldSinc(fast, table().data(), input.data() + std::min(fastOffset, 5999),
                                             availableA, a.data(), size, ratio, kept ? &store : nullptr);
                        referenceOffset += referenceResample(reference, table().data(),
                                                             input.data() + std::min(referenceOffset, 5999),
                                                             availableB, b.data(), size, ratio);
                        // Comparing bytes tells -0.0f from 0.0f, which == would not.
                        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0)
                            << "ratio " << ratio << " start " << startFraction << " size " << size << " kept "
                            << kept;
                        ASSERT_EQ(fastOffset, referenceOffset);
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(fast.fraction),
                                  std::bit_cast<std::uint64_t>(reference.fraction));
                        ASSERT_EQ(fast.writeIndex, reference.writeIndex);
                        ASSERT_EQ(fast.nextInputTaken, reference.nextInputTaken);
                        ASSERT_EQ(
                            std::memcmp(fast.history.data(), reference.history.data(), sizeof(fast.history)),
                            0);
                    }
            }
        }
}

// Channels that start their calls from the same read position share the kernel's integrals:
// the second channel of every block reads what the first worked out, and each gives the
// tap-at-a-time filter's bits; a channel at another position works out its own.
TEST(HeldSincTest, ChannelsAtOnePositionShareTheIntegralsAndKeepTheirBits)
{
    const double ratio = 26040.0 / 48000.0;
    std::vector<float> left(6000), right(6000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = static_cast<float>(std::sin(0.031 * static_cast<double>(i)));
        right[i] = static_cast<float>(0.5 * std::cos(0.017 * static_cast<double>(i)) + (i % 50 == 0 ? 0.4 : 0.0));
    }
    HeldSincIntegrals shared;
    shared.prepare(512);
    HeldSincState fastLeft, fastRight, refLeft, refRight, apart, refApart;
    // A quarter-sample lead that lasts, as all the states advance by the same ratio; this channel
    // never matches the position of the other two.
    apart.fraction = refApart.fraction = 0.25;
    int offset = 0, apartOffset = 0;
    int blocks = 0;
    for (const int size : {512, 512, 100, 512, 1, 511, 512})
    {
        // The buffers stay at 512 zeros even for shorter blocks, so the full-length comparisons
        // below also catch writes past size.
        std::vector<float> a(512), b(512), ra(512), rb(512), c(512), rc(512);
        const int availableAt = static_cast<int>(left.size()) - offset;
        const int used = resampleHeldSinc(fastLeft, table().data(), left.data() + offset, availableAt, a.data(), size,
                                          ratio, &shared);
        EXPECT_EQ(resampleHeldSinc(fastRight, table().data(), right.data() + offset, availableAt, b.data(), size,
                                   ratio, &shared),
                  used);
        referenceResample(refLeft, table().data(), left.data() + offset, availableAt, ra.data(), size, ratio);
        referenceResample(refRight, table().data(), right.data() + offset, availableAt, rb.data(), size, ratio);
        // Taken after the right channel's call, so that only a reuse by the channel apart can
        // change the count.
        const long long reusesBefore = shared.reuses;
        const int apartAvailable = static_cast<int>(left.size()) - apartOffset;
        referenceResample(refApart, table().data(), left.data() + apartOffset, apartAvailable, rc.data(), size, ratio);
        apartOffset += resampleHeldSinc(apart, table().data(), left.data() + apartOffset, apartAvailable, c.data(),
                                        size, ratio, &shared);
        EXPECT_EQ(shared.reuses, reusesBefore) << "a channel at another position read the kept integrals";
        offset += used;
        ++blocks;
        EXPECT_EQ(std::memcmp(a.data(), ra.data(), 512 * sizeof(float)), 0) << "block " << blocks;
        EXPECT_EQ(std::memcmp(b.data(), rb.data(), 512 * sizeof(float)), 0) << "block " << blocks;
        EXPECT_EQ(std::memcmp(c.data(), rc.data(), 512 * sizeof(float)), 0) << "block " << blocks;
    }
    // Every block's second channel (the left one's integrals were kept by the channel apart in
    // between: the left channel worked them out again, and the right one read them).
    EXPECT_EQ(shared.reuses, blocks);
}

TEST(HeldSincTest, CountOfZeroLeavesStateAlone)
{
    HeldSincState state;
    state.fraction = 0.25;
    state.writeIndex = 5;
    state.nextInputTaken = true;
    const float in = 1.0f;
    float out = 0.0f;
    EXPECT_EQ(resampleHeldSinc(state, table().data(), &in, 1, &out, 0, 0.6), 0);
    EXPECT_EQ(state.fraction, 0.25);
    EXPECT_EQ(state.writeIndex, 5);
    EXPECT_TRUE(state.nextInputTaken);
}

TEST(HeldSincTest, MissingInputRepeatsTheNewestSample)
{
    HeldSincState state;
    std::vector<float> input(10, 0.75f), output(120);
    // Output 119 spans the 64 inputs before it, all past the ten given. Had zeros been used for
    // the missing ones, it would have fallen to 0.
    resampleHeldSinc(state, table().data(), input.data(), 10, output.data(), 120, 1.0);
    EXPECT_NEAR(output.back(), 0.75f, 1e-6f);
}

TEST(HeldSincTest, AStateAtRestAdvancesOverZerosAsTheFilterWould)
{
    struct Case
    {
        double ratio;
        double fraction;
        int writeIndex;
        bool nextInputTaken;
        int count;
        int available;
    };
    // Includes write indices that wrap, no input, no output, and a step across two inputs:
    // 0.9999999999 + 1.0000000005 passes 2, so the first output moves the position from 0 to 2.
    const Case cases[] = {
        {26040.0 / 48000.0, 0.0, 0, false, 512, 300},   {26040.0 / 44100.0, 0.73, 127, true, 512, 310},
        {44100.0 / 48000.0, 0.999, 64, false, 1, 8},    {1.0, 0.0, 5, true, 300, 301},
        {0.25, 0.5, 100, false, 1000, 0},               {1.0000000005, 0.9999999999, 3, false, 257, 270},
        {26040.0 / 96000.0, 0.125, 120, true, 0, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << ", fraction " << c.fraction << ", count " << c.count);
        HeldSincState filtered;
        filtered.fraction = c.fraction;
        filtered.writeIndex = c.writeIndex;
        filtered.nextInputTaken = c.nextInputTaken;
        ASSERT_TRUE(isHeldSincAtRest(filtered));
        HeldSincState skipped = filtered;

        // The extra element keeps data() usable when the count is 0.
        const std::vector<float> zeros(static_cast<size_t>(c.available) + 1, 0.0f);
        std::vector<float> output(static_cast<size_t>(c.count) + 1, 5.0f);
        const int used = resampleHeldSinc(filtered, table().data(), zeros.data(), c.available, output.data(),
                                          c.count, c.ratio);
        // Negative weights times zero give -0.0, but a sum that starts at +0.0 stays +0.0, so the
        // skipped output can be plain zero bits.
        for (int n = 0; n < c.count; ++n)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(output[static_cast<size_t>(n)]), 0u) << "+0.0f at " << n;

        EXPECT_EQ(advanceHeldSincAtRest(skipped, c.count, c.ratio), used);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(skipped.fraction), std::bit_cast<std::uint64_t>(filtered.fraction));
        EXPECT_EQ(skipped.writeIndex, filtered.writeIndex);
        EXPECT_EQ(skipped.nextInputTaken, filtered.nextInputTaken);
        EXPECT_EQ(std::memcmp(skipped.history.data(), filtered.history.data(), sizeof(float) * skipped.history.size()), 0);
        EXPECT_TRUE(isHeldSincAtRest(filtered));
    }

    // A negative zero or any sound in the history is not at rest.
    HeldSincState state;
    // -0.0f compares equal to 0.0f, so the check has to look at the sign as well.
    state.history[77] = -0.0f;
    EXPECT_FALSE(isHeldSincAtRest(state));
    state.history[77] = 1e-30f;
    EXPECT_FALSE(isHeldSincAtRest(state));
}

TEST(ConverterFiltersTest, ButterworthPassesDcAndPeaksLate)
{
    ButterworthLowPass8 filter;
    designButterworthLowPass8(filter, 12000.0, 44100.0);
    float y = 0.0f;
    for (int n = 0; n < 2000; ++n)
        y = filter.processSample(1.0f);
    EXPECT_NEAR(y, 1.0f, 1e-4f);
    const int peak = impulsePeakIndex(filter);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 20);
}

TEST(ConverterFiltersTest, OnePolePlacesItsCutoffBelowSixteenKilohertz)
{
    struct Case
    {
        double rate;
        double cutoff;
    };
    // The expected cutoff is the lower of 16000 and 0.45 times the rate: 0.45 * 44100 is 19845, so
    // 16000 holds, while at 26040 it is 11718.
    for (const Case c : {Case{44100.0, 16000.0}, Case{26040.0, 0.45 * 26040.0}, Case{96000.0, 16000.0}})
    {
        OnePoleLowPass filter;
        designOnePoleLowPass(filter, c.rate);
        // At 44100, t is about 2.175, which gives p of about -0.37 and g of about 0.685; p turns
        // negative once the cutoff passes a quarter of the rate.
        const double t = std::tan(c.cutoff * 3.14159265358979323846 / c.rate);
        EXPECT_FLOAT_EQ(filter.p, static_cast<float>((1.0 - t) / (1.0 + t))) << c.rate;
        EXPECT_FLOAT_EQ(filter.g, (1.0f - filter.p) * 0.5f) << c.rate;
        float dc[400];
        std::fill(std::begin(dc), std::end(dc), 1.0f);
        filter.processBlock(dc, 400);
        EXPECT_NEAR(dc[399], 1.0f, 1e-5f);
    }
}

TEST(ConverterFiltersTest, AntiAliasPeakIndexIsItsDelay)
{
    // The lower the cutoff against the rate, the longer the filter takes to answer.
    AntiAliasLowPass filter, lower;
    // The cutoffs are 21697.2 and 12811.68 at one shared rate, so the difference in delay comes
    // from the cutoff alone.
    designAntiAliasLowPass(filter, 0.492 * 44100.0, 48000.0);
    designAntiAliasLowPass(lower, 0.492 * 26040.0, 48000.0);
    const int peak = impulsePeakIndex(filter);
    EXPECT_GE(peak, 0);
    EXPECT_GT(impulsePeakIndex(lower), peak);
    EXPECT_LT(impulsePeakIndex(lower), 100);
    // The measure works on a copy: the filter's own history stays clear.
    EXPECT_EQ(filter.sections[0].x1, 0.0f);
}

} // namespace
} // namespace ovra
