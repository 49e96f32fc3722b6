/*
 * Compares a windowed-sinc sample reader with two yardsticks: a plain double-precision sum written
 * out here, and the reader's own two-lane path. An increment is set on a kernel first, since
 * scale, radius and weights depend on it; weights or reads are then requested for positions drawn
 * from fixed seeds. The formula tests allow a small tolerance, while the repeatability and
 * wide-path tests demand equal results. The switch for wide vectors is static, so it acts on every
 * kernel at once and has to be turned back on after each two-lane run.
 */
#include "engine/SincReadKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace
{

// The clean read written out straight from its definition: every tap from
// ceil(position - radius) to floor(position + radius), weight sinc(x) sinc(x / 3) with
// x = (n - position) * scale, taps at |x| >= 3 or of weight 0 skipped, indices clamped to
// lo..hi, sums in double.
double referenceRead(const std::vector<float>& data, int lo, int hi, double position, double increment)
{
    // Steps of up to one sample keep scale 1; larger ones stretch the kernel by their size,
    // whatever their sign. An increment of 2 gives scale 0.5 and radius 6, and -3.3 behaves like
    // 3.3.
    const double scale = 1.0 / std::max(std::abs(increment), 1.0);
    // The cap of 24 is reached at a step of 8. Beyond that the scale keeps falling while the
    // radius stays, so at 16 the outermost tap has |x| = 24 / 16 = 1.5 and the kernel is cut off
    // before its natural end at 3.
    const double radius = std::min(24.0, 3.0 / scale);
    double sum = 0.0;
    double total = 0.0;
    // For position 10.5 and radius 3 the taps run from ceil(7.5) = 8 to floor(13.5) = 13. They may
    // lie outside lo..hi; only the data index is clamped, further down.
    const auto first = static_cast<long long>(std::ceil(position - radius));
    const auto last = static_cast<long long>(std::floor(position + radius));
    for (long long n = first; n <= last; ++n)
    {
        const double x = (static_cast<double>(n) - position) * scale;
        double w;
        // The centre needs its own case because the formula would divide 0 by 0 there.
        if (x == 0.0)
            w = 1.0;
        else if (std::abs(x) >= 3.0)
            continue;
        else
            w = std::sin(std::numbers::pi * x) / (std::numbers::pi * x) *
                (std::sin(std::numbers::pi * x / 3.0) / (std::numbers::pi * x / 3.0));
        if (w == 0.0)
            continue;
        // A tap outside the region reads the nearest edge sample but keeps the weight of its real
        // distance. With lo = 500, tap 498 reads sample 500.
        sum += w * data[static_cast<size_t>(std::clamp<long long>(n, lo, hi))];
        total += w;
    }
    // Dividing by the weight sum makes constant data read back as that constant, however far the
    // kernel is stretched or cut off. The zero check avoids 0 / 0.
    return total == 0.0 ? 0.0 : sum / total;
}

// The values straddle both places where the formulas change: 0.999 to 1.001, where the scale
// starts to fall, and 7.99 to 8.5, where the radius reaches its cap. Zero and the negative values
// check that only the size of the step counts.
const double increments[] = {0.0, 0.25, 0.5, 0.999, 1.0,  1.001, 1.085, 1.5,  2.0,  2.5,
                             3.7, 7.99, 8.0, 8.5,   16.0, 27.09, 100.0, -1.0, -3.3, -16.0};
} // namespace

TEST(SincReadKernel, ScaleAndRadiusFollowTheIncrement)
{
    // Expected values follow scale = 1 / max(|increment|, 1) and radius = min(24, 3 / scale):
    // 1.085 gives 3 * 1.085 = 3.255, and -4 gives 0.25 and 12. Between 8 and 16 only the scale
    // changes.
    const struct
    {
        double increment, scale, radius;
    } cases[] = {
        {0.5, 1.0, 3.0},        {1.0, 1.0, 3.0},          {-1.0, 1.0, 3.0},   {1.085, 1.0 / 1.085, 3.255},
        {8.0, 1.0 / 8.0, 24.0}, {16.0, 1.0 / 16.0, 24.0}, {-4.0, 0.25, 12.0},
    };
    ovra::SincReadKernel kernel;
    for (const auto& c : cases)
    {
        // One kernel runs through all cases, so going from 16 back down to -4 also shows that
        // nothing of the earlier increment remains.
        kernel.setIncrement(c.increment);
        EXPECT_DOUBLE_EQ(kernel.getScale(), c.scale) << c.increment;
        EXPECT_NEAR(kernel.getRadius(), c.radius, 1e-12) << c.increment;
    }
}

// The kernel's weights equal sinc(x) sinc(x / 3) tap for tap, at every distance from the
// read position and at every increment, also for positions far into a long sound.
TEST(SincReadKernel, WeightsMatchTheKernelFormula)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    ovra::SincReadKernel kernel;
    double worst = 0.0;
    for (double increment : increments)
    {
        kernel.setIncrement(increment);
        const double scale = kernel.getScale();
        const double radius = kernel.getRadius();
        for (int trial = 0; trial < 400; ++trial)
        {
            // Whole positions, positions a hair off a sample, and arbitrary ones.
            const double base = std::floor(fraction(random) * 5.0e6);
            double offset = fraction(random);
            // Trials 0, 4, 8 use whole positions; 1, 9, 17 lie up to 1e-7 above a sample and 5,
            // 13, 21 as far below; the rest keep their random fraction. The side matters for the
            // tap range: at radius 3, a hair above 100 gives taps 98..103, a hair below gives
            // 97..102.
            if (trial % 4 == 0)
                offset = 0.0;
            else if (trial % 4 == 1)
                offset = (trial % 8 == 1 ? 1.0e-7 : -1.0e-7) * fraction(random);
            const double position = base + offset;

            // Sized with paddedTaps because entries past the returned count are filled too; the
            // wide-path test compares them up to the next multiple of four.
            double weights[ovra::SincReadKernel::paddedTaps];
            int firstTap = 0;
            const int count = kernel.computeWeights(position, weights, firstTap);
            ASSERT_EQ(firstTap, static_cast<int>(std::ceil(position - radius)));
            ASSERT_EQ(count, static_cast<int>(std::floor(position + radius)) - firstTap + 1);
            // Radius 24 at a whole position is the widest case, 24 + 1 + 24 = 49 taps, so maxTaps
            // cannot be smaller than that.
            ASSERT_LE(count, ovra::SincReadKernel::maxTaps);
            for (int k = 0; k < count; ++k)
            {
                const double x = (static_cast<double>(firstTap + k) - position) * scale;
                const double expected = ovra::SincReadKernel::exactWeight(x);
                worst = std::max(worst, std::abs(weights[k] - expected));
                ASSERT_NEAR(weights[k], expected, 1.0e-9)
                    << "increment " << increment << " position " << position << " x " << x;
            }
        }
    }
    RecordProperty("worstWeightError", std::to_string(worst));
}

// exactWeight is the yardstick for the weight test above, so its own values are pinned here. The
// limit at 3 is exclusive, and 0 has to return 1 although the bare formula is undefined there.
TEST(SincReadKernel, ExactWeightSkipsBeyondThreeAndIsOneAtZero)
{
    EXPECT_EQ(ovra::SincReadKernel::exactWeight(0.0), 1.0);
    EXPECT_EQ(ovra::SincReadKernel::exactWeight(3.0), 0.0);
    EXPECT_EQ(ovra::SincReadKernel::exactWeight(-3.5), 0.0);
    // The formula at x = 0.5 is sinc(0.5) * sinc(1/6), about 0.6366 * 0.9549 = 0.608.
    EXPECT_NEAR(ovra::SincReadKernel::exactWeight(0.5),
                std::sin(std::numbers::pi * 0.5) / (std::numbers::pi * 0.5) *
                    std::sin(std::numbers::pi / 6.0) / (std::numbers::pi / 6.0),
                1e-15);
}

// At a whole position and unit increment the outermost taps sit at |x| = 3 exactly and
// weigh nothing.
TEST(SincReadKernel, TapsAtTheKernelEdgeWeighNothing)
{
    ovra::SincReadKernel kernel;
    kernel.setIncrement(1.0);
    double weights[ovra::SincReadKernel::paddedTaps];
    int firstTap = 0;
    const int count = kernel.computeWeights(100.0, weights, firstTap);
    // The range 97..103 includes both edge taps, so they count towards the 7 even though they add
    // nothing. Taps 1, 2, 4 and 5 also sit on zeros of the sinc, but no exact 0 is demanded of
    // them, since the sine of a rounded pi is not exactly 0.
    ASSERT_EQ(count, 7);
    EXPECT_EQ(firstTap, 97);
    EXPECT_EQ(weights[0], 0.0);
    EXPECT_EQ(weights[6], 0.0);
    EXPECT_EQ(weights[3], 1.0);
}

// The fast read against the straightforward one, for stereo and mono data, inside the
// region and at both of its edges (where taps are clamped to the region).
TEST(SincReadKernel, ReadMatchesAStraightforwardImplementation)
{
    constexpr int length = 3000;
    std::vector<float> left(length), right(length);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int i = 0; i < length; ++i)
    {
        // The two channels carry different signals, so swapped or mixed channels would show up in
        // the comparison.
        left[static_cast<size_t>(i)] = 0.6f * std::sin(0.05f * i) + 0.3f * noise(random);
        right[static_cast<size_t>(i)] = noise(random);
    }
    // The regions are the whole data, a stretch inside it, a single sample, and 41 samples, which
    // is fewer than the 49 taps of the widest kernel.
    const struct
    {
        int lo, hi;
    } regions[] = {{0, length - 1}, {500, 900}, {1000, 1000}, {0, 40}};

    std::uniform_real_distribution<double> unit(0.0, 1.0);
    ovra::SincReadKernel kernel;
    double worst = 0.0;
    for (double increment : increments)
    {
        kernel.setIncrement(increment);
        for (const auto& region : regions)
        {
            for (int trial = 0; trial < 300; ++trial)
            {
                // Positions spread over the region and a little beyond both of its ends.
                const double span = region.hi - region.lo + 60.0;
                double position = region.lo - 30.0 + unit(random) * span;
                if (trial % 5 == 0)
                    position = std::round(position);
                // Keeps taps inside the data even before clamping to the region: at radius 24,
                // position 30 reaches down to 6 and 2969 up to 2993. Clamping is therefore met at
                // region ends such as 500, 900, 1000 and 40, not at the ends of the data.
                position = std::clamp(position, 30.0, length - 31.0);

                float outLeft = 0.0f, outRight = 0.0f;
                kernel.read(left.data(), right.data(), region.lo, region.hi, position, outLeft, outRight);
                const double expectedLeft = referenceRead(left, region.lo, region.hi, position, increment);
                const double expectedRight = referenceRead(right, region.lo, region.hi, position, increment);
                worst =
                    std::max({worst, std::abs(outLeft - expectedLeft), std::abs(outRight - expectedRight)});
                // The output is a float and the reference a double, so a tolerance is needed;
                // floats just below 1 are already about 6e-8 apart.
                ASSERT_NEAR(outLeft, expectedLeft, 1.0e-6) << increment << " at " << position;
                ASSERT_NEAR(outRight, expectedRight, 1.0e-6) << increment << " at " << position;

                float monoLeft = 0.0f, monoRight = 0.0f;
                kernel.read(left.data(), nullptr, region.lo, region.hi, position, monoLeft, monoRight);
                // A null right channel means mono: both outputs get the left result. Equality is
                // exact here because leaving out the right channel must not change how the left
                // one is summed.
                ASSERT_EQ(monoLeft, outLeft);
                ASSERT_EQ(monoRight, outLeft);
            }
        }
    }
    RecordProperty("worstReadError", std::to_string(worst));
}

// A one-sample region reads that sample wherever the taps fall.
TEST(SincReadKernel, SingleSampleRegionReadsItsSample)
{
    std::vector<float> data(200, 0.0f);
    // All neighbours are 0, so a tap that escaped the clamp would change the result. With every
    // tap reading 0.75, the sum is 0.75 times the weight total and the division gives 0.75 back,
    // up to rounding.
    data[100] = 0.75f;
    ovra::SincReadKernel kernel;
    for (double increment : {1.0, 3.0, 20.0})
    {
        kernel.setIncrement(increment);
        float left = 0.0f, right = 0.0f;
        kernel.read(data.data(), nullptr, 100, 100, 100.0, left, right);
        EXPECT_FLOAT_EQ(left, 0.75f) << increment;
    }
}

// Same inputs, same bits: the read keeps no state between calls beyond its tables.
TEST(SincReadKernel, RepeatedReadsAreBitIdentical)
{
    std::vector<float> data(400);
    for (int i = 0; i < 400; ++i)
        data[static_cast<size_t>(i)] = std::sin(0.37f * i);
    ovra::SincReadKernel a;
    ovra::SincReadKernel b;
    b.setIncrement(5.0); // a different history
    for (double increment : {1.3, 9.7})
    {
        a.setIncrement(increment);
        b.setIncrement(increment);
        // With a radius of at most 24, positions 50 to 350 keep all taps within 0..399, so no
        // clamping takes part in this comparison.
        for (double position = 50.0; position < 350.0; position += 0.731)
        {
            float la = 0.0f, ra = 0.0f, lb = 0.0f, rb = 0.0f;
            a.read(data.data(), data.data(), 0, 399, position, la, ra);
            b.read(data.data(), data.data(), 0, 399, position, lb, rb);
            ASSERT_EQ(la, lb);
            ASSERT_EQ(ra, rb);
        }
    }
}

// The four-lane path gives the same bits as the two-lane path, for single reads and batches,
// whole and fractional positions, stereo and mono, inside the region and at its edges.
TEST(SincReadKernel, WidePathGivesTheSameBitsAsTheTwoLanePath)
{
    if (!ovra::SincReadKernel::hasWideVectors())
        GTEST_SKIP() << "no four-lane double vectors on this processor";
    constexpr int length = 4000;
    std::vector<float> left(length), right(length);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int i = 0; i < length; ++i)
    {
        left[static_cast<size_t>(i)] = 0.5f * std::sin(0.07f * i) + 0.4f * noise(random);
        right[static_cast<size_t>(i)] = noise(random);
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Comparing bit patterns is stricter than ==, which treats 0.0 and -0.0 as equal.
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    constexpr int batch = ovra::SincReadKernel::maxBatch;
    for (double increment : increments)
    {
        // The weights themselves, bit for bit.
        ovra::SincReadKernel kernel;
        kernel.setIncrement(increment);
        for (int trial = 0; trial < 400; ++trial)
        {
            double position = 100.0 + unit(random) * 50.0;
            // Trials 0, 14, 28 use a whole position, and 7, 21, 35 one that is 1e-9 above it,
            // where the tap range has already changed.
            if (trial % 7 == 0)
                position = std::round(position) + (trial % 2 == 0 ? 0.0 : 1.0e-9);
            double wide[ovra::SincReadKernel::paddedTaps], narrow[ovra::SincReadKernel::paddedTaps];
            int wideFirst = 0, narrowFirst = 0;
            ovra::SincReadKernel::setWideVectorsEnabled(true);
            const int wideCount = kernel.computeWeights(position, wide, wideFirst);
            ovra::SincReadKernel::setWideVectorsEnabled(false);
            const int narrowCount = kernel.computeWeights(position, narrow, narrowFirst);
            // The wide path is turned back on before the first ASSERT, here and in the blocks
            // below. A failing ASSERT leaves the test at once, and the static switch would
            // otherwise stay off for later tests.
            ovra::SincReadKernel::setWideVectorsEnabled(true);
            ASSERT_EQ(wideCount, narrowCount);
            ASSERT_EQ(wideFirst, narrowFirst);
            // Rounds the count up to a multiple of four, 7 to 8 or 49 to 52, so the padding
            // entries are compared as well as the real taps.
            for (int k = 0; k < ((wideCount + 3) & ~3); ++k)
                ASSERT_EQ(std::bit_cast<uint64_t>(wide[k]), std::bit_cast<uint64_t>(narrow[k]))
                    << increment << " at " << position << ", tap " << k;

            // Two reads in a batch, both needing new weights, go together on the wide path:
            // the second's weights and their sum are left exactly as the two-lane path leaves them.
            const double pair[2] = {position, position + std::abs(increment) + 0.173};
            float outLeft[2], outRight[2];
            // Fresh kernels for each trial, so no weights from an earlier position can stand in
            // for the ones being compared.
            ovra::SincReadKernel wideKernel, narrowKernel;
            wideKernel.setIncrement(increment);
            narrowKernel.setIncrement(increment);
            wideKernel.readMany(left.data(), right.data(), 0, length - 1, pair, 2, outLeft, outRight);
            ovra::SincReadKernel::setWideVectorsEnabled(false);
            // Overwrites the outputs of the wide run on purpose: this block compares only the
            // weights and total left in the kernels, and the outputs are compared in the batch
            // test below.
            narrowKernel.readMany(left.data(), right.data(), 0, length - 1, pair, 2, outLeft, outRight);
            ovra::SincReadKernel::setWideVectorsEnabled(true);
            ASSERT_EQ(std::bit_cast<uint64_t>(wideKernel.getLastWeightTotal()),
                      std::bit_cast<uint64_t>(narrowKernel.getLastWeightTotal()));
            double ignored[ovra::SincReadKernel::paddedTaps];
            int firstTap = 0;
            // Called for the tap count of the second position, the last one read; the weights
            // themselves go to a scratch array.
            const int taps = narrowKernel.computeWeights(pair[1], ignored, firstTap);
            for (int k = 0; k < ((taps + 3) & ~3); ++k)
                ASSERT_EQ(std::bit_cast<uint64_t>(wideKernel.getLastWeights()[k]),
                          std::bit_cast<uint64_t>(narrowKernel.getLastWeights()[k]))
                    << increment << " at " << pair[1] << ", tap " << k;
        }

        for (const auto& region : {std::pair{0, length - 1}, std::pair{1500, 1530}})
        {
            std::vector<double> positions(batch);
            double position = region.first - 20.0 + unit(random) * 10.0;
            for (auto& p : positions)
            {
                // Only the stored value is clamped. The running position walks on from below the
                // region, so a batch can cross the region's start with the spacing of a real read.
                p = std::clamp(position, 30.0, length - 31.0);
                // Now and then a whole position or one right next to a tap.
                const double roll = unit(random);
                if (roll < 0.1)
                    p = std::round(p);
                else if (roll < 0.2)
                    p = std::round(p) + 1.0e-7;
                // An increment of 0 would repeat one position for the whole batch, so 0.37 takes
                // its place. Negative increments walk forwards by their size.
                position += std::abs(increment) > 0.0 ? std::abs(increment) : 0.37;
            }
            const float* rightChannels[] = {right.data(), nullptr};
            for (const float* r : rightChannels)
            {
                float wide[2][batch], narrow[2][batch], single[2][batch];
                // Each way of reading has its own kernel, so none can profit from weights another
                // has computed: a reads a wide batch, c wide single positions, b a two-lane batch.
                ovra::SincReadKernel a, b, c;
                a.setIncrement(increment);
                b.setIncrement(increment);
                c.setIncrement(increment);
                ovra::SincReadKernel::setWideVectorsEnabled(true);
                a.readMany(left.data(), r, region.first, region.second, positions.data(), batch, wide[0], wide[1]);
                // These single reads have to come before the switch is turned off, or they would
                // run on the two-lane path and no longer test the wide one.
                for (int j = 0; j < batch; ++j)
                    c.read(left.data(), r, region.first, region.second, positions[static_cast<size_t>(j)],
                           single[0][j], single[1][j]);
                ovra::SincReadKernel::setWideVectorsEnabled(false);
                b.readMany(left.data(), r, region.first, region.second, positions.data(), batch, narrow[0],
                           narrow[1]);
                ovra::SincReadKernel::setWideVectorsEnabled(true);
                for (int ch = 0; ch < 2; ++ch)
                    for (int j = 0; j < batch; ++j)
                    {
                        // The two-lane batch is the common yardstick; wide batch and single reads
                        // both matching it means they also match each other. In the mono pass the
                        // second output channel is checked too.
                        ASSERT_EQ(bits(wide[ch][j]), bits(narrow[ch][j]))
                            << increment << " at " << positions[static_cast<size_t>(j)];
                        ASSERT_EQ(bits(single[ch][j]), bits(narrow[ch][j]))
                            << increment << " at " << positions[static_cast<size_t>(j)];
                    }
            }
        }
    }
}
