/*
 * Checks how text, juce::var values and tree properties become numbers. Values too large for the
 * target type end at its nearest limit, and a property that is absent gives the caller's fallback.
 */
#include "model/TreeValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr auto int64Max = std::numeric_limits<int64_t>::max();
constexpr auto int64Min = std::numeric_limits<int64_t>::min();
constexpr auto intLimit = std::numeric_limits<int>::max();
constexpr auto intMin = std::numeric_limits<int>::min();
} // namespace

// The sign must touch the digits: "  -7x" gives -7, but "- 5" gives 0. Reading stops at the first
// other character.
TEST(TreeValues, LeadingIntegerReadsSignDigitsAndSaturates)
{
    const struct
    {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"12", 12},
        {"  -7x", -7},
        {"+5/8", 5},
        {"- 5", 0},
        {"9223372036854775807", int64Max},
        {"-9223372036854775808", int64Min},
        {"9223372036854775808", int64Max},
        {"-99999999999999999999999", int64Min},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::leadingInteger(c.text), c.expected) << "text: '" << c.text << "'";
}

// Doubles lose their fraction toward zero, so -3.9 gives -3, and NaN gives 0. Keeping just the low
// 32 bits of 1 << 40 would give 0, hence the expected upper limit.
TEST(TreeValues, IntReadingNeverOverflows)
{
    const struct
    {
        juce::var value;
        int expected;
    } cases[] = {
        {juce::var(17), 17},
        {juce::var(true), 1},
        {juce::var(3.9), 3},
        {juce::var(-3.9), -3},
        {juce::var(1.0e20), intLimit},
        {juce::var(-1.0e20), intMin},
        {juce::var(std::numeric_limits<double>::quiet_NaN()), 0},
        {juce::var(std::numeric_limits<double>::infinity()), intLimit},
        {juce::var(static_cast<juce::int64>(1) << 40), intLimit},
        {juce::var("12abc"), 12},
        {juce::var("99999999999"), intLimit},
        {juce::var(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::toIntSaturating(c.value), c.expected) << "value: " << c.value.toString();
}

// Finite values stop at the largest float, because casting a double beyond that range is undefined
// in C++. Infinity and NaN exist as floats and pass through.
TEST(TreeValues, NarrowToFloatStaysInRange)
{
    EXPECT_EQ(ovra::narrowToFloat(1.0e300), std::numeric_limits<float>::max());
    EXPECT_EQ(ovra::narrowToFloat(-1.0e300), -std::numeric_limits<float>::max());
    EXPECT_EQ(ovra::narrowToFloat(0.25), 0.25f);
    EXPECT_TRUE(std::isinf(ovra::narrowToFloat(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(ovra::narrowToFloat(std::numeric_limits<double>::quiet_NaN())));
}

TEST(TreeValues, MissingPropertyGivesFallback)
{
    juce::ValueTree tree("node");
    const juce::Identifier present("present");
    const juce::Identifier missing("missing");
    tree.setProperty(present, 4, nullptr);

    EXPECT_EQ(ovra::readInt(tree, present, -1), 4);
    EXPECT_EQ(ovra::readInt(tree, missing, -1), -1);
    // A default-constructed ValueTree is invalid and holds no properties, so the fallback applies
    // here too.
    EXPECT_EQ(ovra::readInt(juce::ValueTree(), missing, 9), 9);
    EXPECT_EQ(ovra::readDouble(tree, missing, 0.5), 0.5);
    // The property was stored as an int; reading it as a double converts it instead of falling
    // back.
    EXPECT_EQ(ovra::readDouble(tree, present, 0.5), 4.0);
}
