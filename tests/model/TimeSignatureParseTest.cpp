/*
 * Runs ovra::parseTimeSignature over well-formed and malformed texts, checking both numbers and
 * the slash position, then repeats it on ready-made strings to check that parsing allocates
 * nothing.
 */
#include "model/TimeSignature.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SignatureCase
{
    const char* text;
    int64_t numerator;
    int64_t denominator;
    // Index of the first slash, or -1 without one. Leading spaces count, so " 12 / 16" has it at
    // 4.
    int slash;
};

const std::vector<SignatureCase>& signatureCases()
{
    static const std::vector<SignatureCase> cases{
        {"4/4", 4, 4, 1},        {"7/8", 7, 8, 1},       {" 12 / 16", 12, 16, 4}, {"3", 3, 0, -1},
        {"/8", 0, 8, 0},         {"5/", 5, 0, 1},        {"-3/+4", -3, 4, 2},     {"x/4", 0, 4, 1},
        {"4x/ 4y", 4, 4, 2},     {"", 0, 0, -1},         {"  /  ", 0, 0, 2},      {"6/8/4", 6, 8, 1},
        {"99999999999999999999/2", 9223372036854775807, 2, 20},
    };
    return cases;
}
} // namespace

TEST(TimeSignatureParse, ReadsEachPartUpToItsFirstOtherCharacter)
{
    for (const auto& c : signatureCases())
    {
        const auto parts = ovra::parseTimeSignature(juce::String(c.text));
        EXPECT_EQ(parts.numerator, c.numerator) << c.text;
        EXPECT_EQ(parts.denominator, c.denominator) << c.text;
        EXPECT_EQ(parts.slashPosition, c.slash) << c.text;
    }
}

TEST(TimeSignatureParse, ReadsTheTextInPlaceWithoutAllocating)
{
    const juce::String texts[] = {"4/4", "7/8", " 12 / 16", "3", "6/8/4"};
    int64_t sum = 0;
    int64_t allocations = 0;
    {
        // The strings exist before the counter starts, so only allocations made while parsing are
        // counted.
        ovra::test::AllocationCounter counter;
        for (int round = 0; round < 100; ++round)
            for (const auto& text : texts)
            {
                const auto parts = ovra::parseTimeSignature(text);
                sum += parts.numerator + parts.denominator;
            }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    // One numerator plus denominator per text: 12 + 16 is 28, "3" adds no denominator, and "6/8/4"
    // stops at its second slash, giving 14.
    EXPECT_EQ(sum, 100 * (8 + 15 + 28 + 3 + 14));
}
