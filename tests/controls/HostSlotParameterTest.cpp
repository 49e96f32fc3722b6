/*
 * Pins down the parameter that one host slot shows: its id and names, the conversion between
 * values and texts, and what a host write does. A write enters through setValue, which clamps and
 * stores it and raises changedByHost; the reader takes that flag with exchange. While
 * acceptingHostValues is false, a write is stored but the flag stays down. The last test runs
 * writes and renames on two threads at once.
 */
#include "controls/HostSlotParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using ovra::HostSlotKind;
using ovra::HostSlotParameter;

TEST(HostSlotParameter, IdentifiersAndDefaultNames)
{
    // Slots 0 and 1 are fixed and the Macros follow, so Macro n is slot n + 1 and slot 65 is Macro
    // 64.
    EXPECT_EQ(ovra::hostSlotParameterId(0), "ovra_main_volume");
    EXPECT_EQ(ovra::hostSlotParameterId(1), "ovra_swing");
    EXPECT_EQ(ovra::hostSlotParameterId(2), "ovra_macro_1");
    EXPECT_EQ(ovra::hostSlotParameterId(65), "ovra_macro_64");
    EXPECT_EQ(ovra::hostSlotName(0), "Master Volume");
    EXPECT_EQ(ovra::hostSlotName(1), "Swing");
    EXPECT_EQ(ovra::hostSlotName(2), "Macro 1");
    EXPECT_EQ(ovra::hostSlotName(65), "Macro 64");
}

TEST(HostSlotParameter, ValueTexts)
{
    // The volume value at which the gain is 1. Below it gain is x / unity, so 0.2 gives 0.397 or
    // -8.0 dB. Above it gain rises in a straight line to about 3.98 at 1.0, so 0.6 lies 19% of the
    // way, at gain 1.58 or 4.0 dB.
    const float unity = 64.0f / 127.0f;
    // Swing has six steps, found by rounding x * 5 with halves going up: 0.09 gives 0.45 and step
    // 0 (50%), 0.1 gives 0.5 and step 1 (54%), 0.5 gives 2.5 and step 3 (63%).
    const struct
    {
        HostSlotKind kind;
        float x;
        const char* text;
    } cases[] = {
        {HostSlotKind::swing, 0.0f, "50%"},
        {HostSlotKind::swing, 0.09f, "50%"},
        {HostSlotKind::swing, 0.1f, "54%"},
        {HostSlotKind::swing, 0.2f, "54%"},
        {HostSlotKind::swing, 0.4f, "58%"},
        {HostSlotKind::swing, 0.5f, "63%"},
        {HostSlotKind::swing, unity, "63%"},
        {HostSlotKind::swing, 0.8f, "67%"},
        {HostSlotKind::swing, 1.0f, "71%"},
        {HostSlotKind::masterVolume, 0.0f, "-inf dB"},
        {HostSlotKind::masterVolume, 0.2f, "-8.0 dB"},
        {HostSlotKind::masterVolume, 0.4f, "-2.0 dB"},
        {HostSlotKind::masterVolume, unity, "0.0 dB"},
        {HostSlotKind::masterVolume, 0.6f, "4.0 dB"},
        {HostSlotKind::masterVolume, 0.8f, "8.9 dB"},
        {HostSlotKind::masterVolume, 1.0f, "12.0 dB"},
        {HostSlotKind::masterVolume, 1.5f, "12.0 dB"},
        {HostSlotKind::macro, 0.5f, "50.0%"},
        {HostSlotKind::macro, 0.12345f, "12.3%"},
        {HostSlotKind::macro, 0.00049f, "0.0%"},
        {HostSlotKind::macro, 1.0f, "100.0%"},
        {HostSlotKind::macro, -3.0f, "0.0%"},
    };
    for (const auto& c : cases)
    {
        HostSlotParameter parameter("p", "P", c.kind, 0.0f);
        EXPECT_EQ(parameter.getText(c.x, 0), c.text) << static_cast<int>(c.kind) << " at " << c.x;
    }
    HostSlotParameter master("ovra_main_volume", "Master Volume", HostSlotKind::masterVolume, unity);
    // A length of 3 cuts "12.0 dB" after three characters; the length 0 used above means no limit.
    EXPECT_EQ(master.getText(1.0f, 3), "12.");
}

TEST(HostSlotParameter, ValuesForTexts)
{
    const float unity = 64.0f / 127.0f;
    // Swing texts go to a nearby step: 56 lies between the shown 54 and 58 and takes step 1 of 5,
    // which is 0.2. For the volume, -6.0206 dB is half the gain and so half of unity.
    const struct
    {
        HostSlotKind kind;
        juce::String text;
        float value;
    } cases[] = {
        {HostSlotKind::masterVolume, "-INF", 0.0f},
        {HostSlotKind::masterVolume, " -inf dB ", 0.0f},
        {HostSlotKind::masterVolume, "20 dB", 1.0f},
        {HostSlotKind::masterVolume, "12 dB", 1.0f},
        {HostSlotKind::masterVolume, "0 dB", unity},
        {HostSlotKind::masterVolume, "-6.0206 dB", unity / 2.0f},
        {HostSlotKind::swing, "56%", 0.2f},
        {HostSlotKind::swing, "52", 0.0f},
        {HostSlotKind::swing, "63%", 0.6f},
        {HostSlotKind::swing, "99%", 1.0f},
        {HostSlotKind::macro, "25%", 0.25f},
        {HostSlotKind::macro, "250", 1.0f},
        {HostSlotKind::macro, "-4", 0.0f},
        {HostSlotKind::macro, "half", 0.0f},
        // A number too large for a double reads as 0, not as infinity.
        {HostSlotKind::macro, juce::String::repeatedString("9", 400), 0.0f},
        {HostSlotKind::masterVolume, juce::String::repeatedString("9", 400), unity},
    };
    for (const auto& c : cases)
    {
        HostSlotParameter parameter("p", "P", c.kind, 0.0f);
        const float value = parameter.getValueForText(c.text);
        EXPECT_TRUE(std::isfinite(value)) << c.text;
        EXPECT_NEAR(value, c.value, 1e-5f) << c.text;
    }
}

TEST(HostSlotParameter, HostWritesAreClampedFlaggedAndNaNIgnored)
{
    HostSlotParameter parameter("ovra_macro_1", "Macro 1", HostSlotKind::macro, 1.7f);
    EXPECT_EQ(parameter.getDefaultValue(), 1.0f);
    EXPECT_EQ(parameter.getValue(), 1.0f);
    parameter.setValue(0.25f);
    // exchange also clears the flag, so the check after the NaN write proves that this write did
    // not raise it.
    EXPECT_TRUE(parameter.changedByHost.exchange(false));

    parameter.setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(parameter.getValue(), 0.25f);
    EXPECT_FALSE(parameter.changedByHost.load());
    parameter.setValue(1.7f);
    EXPECT_EQ(parameter.getValue(), 1.0f);
    parameter.setValue(-0.2f);
    EXPECT_EQ(parameter.getValue(), 0.0f);

    // The writes above raised the flag, so it is cleared before testing that a refused write
    // leaves it down.
    parameter.changedByHost = false;
    parameter.acceptingHostValues = false;
    parameter.setValue(0.6f);
    EXPECT_EQ(parameter.getValue(), 0.6f) << "stored";
    EXPECT_FALSE(parameter.changedByHost.load()) << "but not taken while a restore runs";
}

TEST(HostSlotParameter, NamesStepsAndShortNames)
{
    HostSlotParameter swing("ovra_swing", "Swing", HostSlotKind::swing, 0.0f);
    EXPECT_EQ(swing.getNumSteps(), 6);
    EXPECT_TRUE(swing.isDiscrete());
    EXPECT_TRUE(swing.isAutomatable());
    HostSlotParameter macro("ovra_macro_7", "Macro 7", HostSlotKind::macro, 0.0f);
    EXPECT_EQ(macro.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
    EXPECT_FALSE(macro.isDiscrete());
    EXPECT_EQ(macro.getParameterID(), "ovra_macro_7");

    EXPECT_TRUE(macro.setNames("M7: Pitch", "M7"));
    // The result says whether a name changed, so a repeat returns false.
    EXPECT_FALSE(macro.setNames("M7: Pitch", "M7"));
    EXPECT_EQ(macro.getName(0), "M7: Pitch");
    // "M7: Pitch" has nine characters and just fits. A limit of 4 falls back to the short name,
    // and a limit of 1 cuts that one.
    EXPECT_EQ(macro.getName(9), "M7: Pitch");
    EXPECT_EQ(macro.getName(4), "M7");
    EXPECT_EQ(macro.getName(1), "M");
}

// The host may write from its own threads while the message thread reads and renames.
TEST(HostSlotParameter, HostThreadsAndTheMessageThreadShareItSafely)
{
    HostSlotParameter parameter("ovra_macro_1", "Macro 1", HostSlotKind::macro, 0.0f);
    std::atomic<bool> stop{false};
    std::thread host(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                parameter.setValue(static_cast<float>(i % 100) / 100.0f);
                juce::ignoreUnused(parameter.getName(5));
            }
        });
    for (int i = 0; i < 20000; ++i)
    {
        const float v = parameter.getValue();
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
        // Alternating names make each pass a real change of the string the other thread is
        // copying.
        parameter.setNames(i % 2 == 0 ? "M1: Pitch" : "M1: Volume", "M1");
        parameter.changedByHost.exchange(false);
    }
    // Must precede join, or the writer loops forever. The checks above use EXPECT because a return
    // from the test before join would destroy a running thread and end the program.
    stop = true;
    host.join();
}
