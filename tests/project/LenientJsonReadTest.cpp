/*
 * Checks the lenient readers that turn a parsed JSON value into an int, int64, double, bool,
 * string or hex number, and the fallback they give for a value of the wrong kind. Literals go
 * through the real JUCE parser, so the readers meet the var types a loaded document would hold.
 */
#include "project/LenientJsonRead.h"

#include <gtest/gtest.h>

namespace ovra::project
{
namespace
{
// juce::JSON::parse expects an object or array at the top level, so the literal 7 is parsed as
// {"v":7} and read back.
juce::var member(const char* json)
{
    return juce::JSON::parse(juce::String("{\"v\":") + json + "}").getProperty("v", {});
}
} // namespace

TEST(LenientJsonRead, IntegerRule)
{
    struct Case
    {
        const char* json;
        int expected;
    };
    // Fractions are cut toward zero, so -3.99 gives -3. 2147483648 is one above the int maximum
    // and yields the fallback instead of wrapping.
    const Case cases[] = {{"7", 7},           {"-2147483648", -2147483648},
                          {"2147483648", -1}, {"3.99", 3},
                          {"-3.99", -3},      {"-2147483648.0", -2147483648},
                          {"1e300", -1},      {"true", -1},
                          {"\"4\"", -1},      {"null", -1},
                          {"[1]", -1},        {"{}", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(intFromVar(member(c.json), -1), c.expected) << c.json;
    EXPECT_EQ(intFromVar(juce::var(), 5), 5);
}

TEST(LenientJsonRead, OtherRules)
{
    EXPECT_EQ(int64FromVar(member("5000000000")), 5000000000LL);
    EXPECT_EQ(int64FromVar(member("12.9")), 12);
    EXPECT_EQ(int64FromVar(member("1e30")), 0);
    EXPECT_EQ(int64FromVar(member("false")), 0);
    EXPECT_EQ(realFromVar(member("26040")), 26040.0);
    EXPECT_EQ(realFromVar(member("\"1\"")), 0.0);
    EXPECT_TRUE(flagFromVar(member("2")));
    EXPECT_FALSE(flagFromVar(member("0.0")));
    EXPECT_FALSE(flagFromVar(member("\"true\"")));
    EXPECT_EQ(textFromVar(member("\"x y\"")), "x y");
    EXPECT_EQ(textFromVar(member("12")), "12");
    EXPECT_EQ(textFromVar(member("null")), "");
    EXPECT_EQ(hexFromVar(member("\"DEADBEEF\""), true), 0xDEADBEEFu);
    EXPECT_EQ(hexFromVar(member("\"0x1f\""), true), 31u);
    // Nine digits keep their low 32 bits, so the leading 1 drops out.
    EXPECT_EQ(hexFromVar(member("\"123456789\""), true), 0x23456789u);
    EXPECT_EQ(hexFromVar(member("\"12-34\""), false), 0x1234u);
    // A JSON number is read by its digits as hex, and only when the flag is true.
    EXPECT_EQ(hexFromVar(member("1234"), true), 0x1234u);
    EXPECT_EQ(hexFromVar(member("1234"), false), 0u);
}
} // namespace ovra::project
