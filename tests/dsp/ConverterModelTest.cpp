/*
 * Checks the converter model, which turns samples into 12-bit codes and adds table error, carry
 * glitch, dither and settling error, and the filter that removes a constant offset. Golden values
 * pin the two generated tables, then most effect tests turn on a single switch so its contribution
 * can be computed by hand. Quantizing works in place and leaves state behind, namely the previous
 * code per channel slot and the dither position, so repeatable runs need a reset first. Depths
 * other than 12 bits take a plain truncating path.
 */
#include "dsp/ConverterModel.h"
#include "dsp/DcRemovalFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace ovra
{
namespace
{

// Golden values of the transfer table. They follow from the seeded generator and the single
// precision arithmetic of the table build; set OVRA_PRINT_GOLDEN=1 to print fresh values
// after an intended change. Entries must match to 1e-6 of a 12-bit step.
constexpr double goldenTolerance = 1e-6;

struct GoldenEntry
{
    int index;
    float value;
};

bool printGolden()
{
    const char* flag = std::getenv("OVRA_PRINT_GOLDEN");
    // The null check must come first, as building a std::string from a null pointer is undefined.
    // Only the exact value 1 turns printing on.
    return flag != nullptr && std::string(flag) == "1";
}

double tableSum(const std::array<float, ConverterModel::numCodes>& table)
{
    // Summing in double keeps rounding from piling up over the 4096 entries, so the result can be
    // held to 1e-3.
    double sum = 0.0;
    for (float v : table)
        sum += static_cast<double>(v);
    return sum;
}

// Magnitudes cannot cancel, so this catches changes that happen to leave the signed sum alone,
// such as two entries swapping signs.
double tableAbsSum(const std::array<float, ConverterModel::numCodes>& table)
{
    double sum = 0.0;
    for (float v : table)
        sum += std::abs(static_cast<double>(v));
    return sum;
}

juce::AudioBuffer<float> constantBuffer(int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), value, samples);
    return buffer;
}

// Sets all four switches, so a test does not depend on their defaults.
ConverterModel::Switches onlySwitches(bool dacInl, bool glitch, bool dither, bool settling)
{
    ConverterModel::Switches s;
    s.dacInl = dacInl;
    s.carryGlitch = glitch;
    s.comparatorDither = dither;
    s.settling = settling;
    return s;
}

TEST(ConverterModelTest, TransferTableMatchesGoldenValues)
{
    const ConverterModel model;
    const auto& table = model.errorTable();
    // Both ends, and the middle pair 2047 and 2048, where all twelve bits of the code change.
    const std::array<int, 8> probes{0, 1, 2, 1023, 2047, 2048, 3000, 4095};

    // Printing comes before the checks, so fresh values appear even when the old ones no longer
    // match.
    if (printGolden())
    {
        std::cout.precision(9);
        std::cout << "sum " << tableSum(table) << " absSum " << tableAbsSum(table) << "\n";
        for (int i : probes)
            std::cout << "{" << i << ", " << table[static_cast<size_t>(i)] << "f},\n";
        std::cout << "dither[0..3] " << model.ditherTable()[0] << " " << model.ditherTable()[1] << " "
                  << model.ditherTable()[2] << " " << model.ditherTable()[3] << "\n";
    }

    const std::array<GoldenEntry, 8> golden{{
        {0, 0.0f},
        {1, -0.181173354f},
        {2, 0.427200615f},
        {1023, 0.940292299f},
        {2047, 1.29353058f},
        {2048, 0.293457031f},
        {3000, -0.419781625f},
        {4095, 0.0f},
    }};
    for (const auto& entry : golden)
        EXPECT_NEAR(table[static_cast<size_t>(entry.index)], entry.value, goldenTolerance) << entry.index;

    // The sums cover the entries that the eight probes miss.
    EXPECT_NEAR(tableSum(table), 77.6465997, 1e-3);
    EXPECT_NEAR(tableAbsSum(table), 2951.55599, 1e-3);
}

TEST(ConverterModelTest, DitherTableMatchesGoldenValues)
{
    const ConverterModel model;
    EXPECT_NEAR(model.ditherTable()[0], 0.297397882f, goldenTolerance);
    EXPECT_NEAR(model.ditherTable()[1], -1.05039477f, goldenTolerance);
    EXPECT_NEAR(model.ditherTable()[2], 1.32076025f, goldenTolerance);
    EXPECT_NEAR(model.ditherTable()[3], 0.957778871f, goldenTolerance);

    // A standard normal table: mean near 0, spread near 1.
    double sum = 0.0, squares = 0.0;
    for (float v : model.ditherTable())
    {
        sum += v;
        squares += static_cast<double>(v) * v;
    }
    const double mean = sum / ConverterModel::ditherTableSize;
    EXPECT_NEAR(mean, 0.0, 0.05);
    // The spread is the root of the mean square less the squared mean.
    EXPECT_NEAR(std::sqrt(squares / ConverterModel::ditherTableSize - mean * mean), 1.0, 0.05);
}

TEST(ConverterModelTest, TransferCurveNeverDecreasesAndEndsHaveNoError)
{
    const ConverterModel model;
    const auto& table = model.errorTable();
    EXPECT_EQ(table[0], 0.0f);
    // An error may fall by at most one step between neighbouring codes. The sums are formed in
    // single precision, and that matters at the middle: 2047 + 1.29353058 rounds to 2048.293457,
    // exactly equal to 2048 + 0.293457031. In double the first sum would be larger by about
    // 0.00007 and the check would fail.
    for (int i = 1; i < ConverterModel::numCodes; ++i)
        EXPECT_GE(static_cast<float>(i) + table[static_cast<size_t>(i)],
                  static_cast<float>(i - 1) + table[static_cast<size_t>(i - 1)])
            << i;
}

TEST(ConverterModelTest, EveryInstanceHoldsIdenticalTables)
{
    const ConverterModel a;
    const ConverterModel b;
    EXPECT_EQ(a.errorTable(), b.errorTable());
    EXPECT_EQ(a.ditherTable(), b.ditherTable());
}

TEST(ConverterModelTest, FullScaleMapsToTheEndCodes)
{
    ConverterModel model;
    model.setSwitches(onlySwitches(true, false, false, false));
    juce::AudioBuffer<float> buffer(1, 2);
    buffer.setSample(0, 0, 1.0f);
    buffer.setSample(0, 1, -1.0f);
    model.quantize(buffer, 12);
    // Full scale is limited to 32767 in 16 bits; dropping the low four bits leaves 32752, which is
    // code 2047. The table is indexed by the code plus 2048, hence entry 4095, and its error is in
    // 12-bit steps, hence the division by 2048.
    EXPECT_FLOAT_EQ(buffer.getSample(0, 0), 32752.0f / 32768.0f + model.errorTable()[4095] / 2048.0f);
    EXPECT_EQ(buffer.getSample(0, 1), -1.0f);
}

TEST(ConverterModelTest, OutOfRangeAndNanInputAreClampedBeforeConversion)
{
    ConverterModel model;
    model.setSwitches(onlySwitches(false, false, false, false));
    juce::AudioBuffer<float> buffer(1, 3);
    buffer.setSample(0, 0, 7.0f);
    buffer.setSample(0, 1, -3.0f);
    buffer.setSample(0, 2, std::nanf(""));
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so the limits
    // must be applied while the value is still a float. NaN becomes silence.
    model.quantize(buffer, 12);
    EXPECT_EQ(buffer.getSample(0, 0), 2047.0f / 2048.0f);
    EXPECT_EQ(buffer.getSample(0, 1), -1.0f);
    EXPECT_EQ(buffer.getSample(0, 2), 0.0f);
}

TEST(ConverterModelTest, SilenceWithDitherBecomesCodesZeroAndMinusOne)
{
    ConverterModel model;
    model.setSwitches(onlySwitches(false, false, true, false));
    auto buffer = constantBuffer(1, 4096, 0.0f);
    model.quantize(buffer, 12);
    int zeros = 0;
    int minusOnes = 0;
    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        const float v = buffer.getSample(0, n);
        zeros += v == 0.0f ? 1 : 0;
        minusOnes += v == -1.0f / 2048.0f ? 1 : 0;
    }
    // Codes are rounded down, so zero lies on the edge between codes 0 and -1: the slightest
    // negative dither gives -1, while positive dither stays at 0. A third value would mean the
    // dither spans more than one step.
    EXPECT_EQ(zeros + minusOnes, buffer.getNumSamples());
    EXPECT_GT(zeros, 0);
    EXPECT_GT(minusOnes, 0);
    // One dither value is used per sample.
    EXPECT_EQ(model.ditherPosition(), 4096u);
}

TEST(ConverterModelTest, SignTransitionAddsADecayingCarryGlitch)
{
    ConverterModel model;
    model.setSwitches(onlySwitches(false, true, false, false));
    juce::AudioBuffer<float> buffer(1, 5);
    buffer.setSample(0, 0, -1.0f / 2048.0f); // code -1
    for (int n = 1; n < 5; ++n)
        buffer.setSample(0, n, 0.0f); // code 0: bit 11 flips in offset binary
    model.quantize(buffer, 12);

    EXPECT_FLOAT_EQ(buffer.getSample(0, 0), -1.0f / 2048.0f);
    // In offset binary the codes go from 2047 to 2048, which starts a glitch of 0.6 of a step.
    // Each later sample keeps 0.45 of it: 0.6, 0.27, 0.1215.
    EXPECT_NEAR(buffer.getSample(0, 1), 0.6f / 2048.0f, 1e-9);
    EXPECT_NEAR(buffer.getSample(0, 2), 0.27f / 2048.0f, 1e-9);
    EXPECT_NEAR(buffer.getSample(0, 3), 0.1215f / 2048.0f, 1e-9);
}

TEST(ConverterModelTest, FirstSampleOfEveryChannelHasNoGlitchOrSettling)
{
    ConverterModel model;
    model.setSwitches(onlySwitches(false, true, false, true));
    // Channel 0 ends on full scale; channel 1 and the next call start from a very different code.
    juce::AudioBuffer<float> buffer(2, 3);
    for (int n = 0; n < 3; ++n)
    {
        buffer.setSample(0, n, 0.9f);
        buffer.setSample(1, n, -0.5f);
    }
    model.quantize(buffer, 12);
    // -0.5 is exactly code -1024, so any glitch or settling carried over from channel 0 would
    // break the equality.
    EXPECT_EQ(buffer.getSample(1, 0), -0.5f);

    // There is no reset before this call, so the codes of the last one are still stored. The first
    // sample must ignore them, and 0.25 is exactly code 512.
    auto again = constantBuffer(1, 1, 0.25f);
    model.quantize(again, 12);
    EXPECT_EQ(again.getSample(0, 0), 0.25f);
}

TEST(ConverterModelTest, SettlingErrorFollowsTheCodeJump)
{
    ConverterModel model;
    model.setSwitches(onlySwitches(false, false, false, true));
    juce::AudioBuffer<float> buffer(1, 2);
    buffer.setSample(0, 0, -1.0f);
    buffer.setSample(0, 1, 1.0f);
    model.quantize(buffer, 12);
    // The code jumps from -2048 to 2047, that is by 4095. The error is 4095 / 4096 of -0.3 step,
    // about -0.29993 step or -0.000146 in sample units, so the output falls short of the target.
    const float expected = 32752.0f / 32768.0f + 4095.0f * (1.0f / 4096.0f) * -0.3f * (1.0f / 2048.0f);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 1), expected);
}

struct DepthCase
{
    int bits;
    float input;
    float expected;
};

// Lets the test framework print a failing case by depth and input.
std::ostream& operator<<(std::ostream& out, const DepthCase& c)
{
    return out << c.bits << " bits, " << c.input;
}

class ConverterDepthTest : public ::testing::TestWithParam<DepthCase>
{
};

TEST_P(ConverterDepthTest, OtherDepthsTruncateWithoutConverterEffects)
{
    const auto c = GetParam();
    ConverterModel model; // all switches on: they must play no part
    auto buffer = constantBuffer(1, 8, c.input);
    model.quantize(buffer, c.bits);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(buffer.getSample(0, n), c.expected) << "bits " << c.bits;
}

// Depths of 16 and above pass through, even 1.5 without limiting. Below that the 16-bit value is
// rounded down to the depth: at 13 bits 0.3 gives 9830, and clearing three bits leaves 9824.
// Rounding down also holds for negatives, so at 8 bits -0.001 gives -33 and then -256, or -1/128.
// Depth 0 gives the result of one bit.
INSTANTIATE_TEST_SUITE_P(Depths, ConverterDepthTest,
                         ::testing::Values(DepthCase{16, 0.123456f, 0.123456f}, DepthCase{24, 1.5f, 1.5f},
                                           DepthCase{15, 3.0f / 32768.0f, 2.0f / 32768.0f},
                                           DepthCase{13, 0.3f, 9824.0f / 32768.0f},
                                           DepthCase{8, -0.001f, -1.0f / 128.0f},
                                           DepthCase{6, 0.3f, 0.28125f}, DepthCase{1, 0.7f, 0.0f},
                                           DepthCase{0, -0.2f, -1.0f}, DepthCase{8, 2.0f, 127.0f / 128.0f}));

TEST(ConverterModelTest, ChannelsBeyondTheSecondShareTheSecondSlot)
{
    ConverterModel model;
    juce::AudioBuffer<float> buffer(3, 16);
    for (int ch = 0; ch < 3; ++ch)
        for (int n = 0; n < 16; ++n)
            buffer.setSample(ch, n,
                             0.1f * static_cast<float>(ch + 1) * std::sin(0.3f * static_cast<float>(n)));
    model.quantize(buffer, 12);
    // Slot 1 holds the last code of the last channel, channel 2.
    const int lastCode = static_cast<int>(std::nearbyint(0.3f * std::sin(0.3f * 15.0f) * 32768.0f)) >> 4;
    EXPECT_NEAR(model.previousCode(1), lastCode, 1);
}

TEST(ConverterModelTest, SameBufferConvertsToTheSameResultEveryTime)
{
    ConverterModel model;
    juce::AudioBuffer<float> source(2, 4000);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < source.getNumSamples(); ++n)
            source.setSample(ch, n, 0.8f * std::sin(0.01f * static_cast<float>(n * (ch + 1))));

    juce::AudioBuffer<float> first(source);
    model.reset();
    model.quantize(first, 12);
    juce::AudioBuffer<float> second(source);
    // The first run has moved the dither position and the stored codes, so the second needs the
    // same reset to start equal.
    model.reset();
    model.quantize(second, 12);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(0, std::memcmp(first.getReadPointer(ch), second.getReadPointer(ch),
                                 sizeof(float) * static_cast<size_t>(source.getNumSamples())));
}

TEST(DcRemovalFilterTest, RemovesAnOffsetWithoutShiftingTheSignal)
{
    DcRemovalFilter filter;
    const double rate = 48000.0;
    juce::AudioBuffer<float> buffer(3, 96000);
    for (int ch = 0; ch < 3; ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample(
                ch, n,
                0.3f + 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(n) / 48000.0f));

    filter.process(buffer, rate);

    // The middle of the buffer: no offset left, and the 440 Hz tone in phase and at level.
    double mean = 0.0;
    double maxError = 0.0;
    // Half a second is skipped at each end, where the filter is still settling. The 48000 samples
    // left hold exactly 440 cycles of the tone, which average to zero, so the mean is the
    // remaining offset alone.
    for (int n = 24000; n < 72000; ++n)
    {
        const float tone = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(n) / 48000.0f);
        mean += buffer.getSample(0, n);
        maxError = std::max(maxError, static_cast<double>(std::abs(buffer.getSample(1, n) - tone)));
    }
    EXPECT_NEAR(mean / 48000.0, 0.0, 1e-3);
    EXPECT_LT(maxError, 0.01);
    // Only the first two channels are filtered; the third keeps its offset of 0.3.
    EXPECT_FLOAT_EQ(buffer.getSample(2, 1000),
                    0.3f + 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * 1000.0f / 48000.0f));
}

TEST(DcRemovalFilterTest, RateOfZeroLeavesTheBufferAlone)
{
    DcRemovalFilter filter;
    auto buffer = constantBuffer(2, 64, 0.5f);
    // A rate of zero gives no usable cutoff, so the constant 0.5, which the filter would otherwise
    // remove, must survive.
    filter.process(buffer, 0.0);
    EXPECT_EQ(buffer.getSample(0, 10), 0.5f);
    EXPECT_EQ(buffer.getSample(1, 63), 0.5f);
}

} // namespace
} // namespace ovra
