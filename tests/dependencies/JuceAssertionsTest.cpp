// The tests run with assert and jassert on although JUCE defines NDEBUG for every build type
// but Debug: scripts/test.sh configures with OVRA_ENABLE_ASSERTIONS (cmake/Assertions.cmake),
// and the test main makes a failed jassert a test failure.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST(JuceAssertions, AssertAndJassertAreCompiledIn)
{
#ifdef NDEBUG
    ADD_FAILURE() << "NDEBUG is defined: assert() does nothing (configure with OVRA_ENABLE_ASSERTIONS=ON)";
#endif
    int evaluated = 0;
    jassert(++evaluated == 1);
    EXPECT_EQ(evaluated, 1) << "jassert does not evaluate its condition (configure with OVRA_ENABLE_ASSERTIONS=ON)";
}

TEST(JuceAssertions, AFailedJassertFailsTheRunningTest)
{
    EXPECT_NONFATAL_FAILURE(jassertfalse, "JUCE Assertion failure in JuceAssertionsTest.cpp");
}
