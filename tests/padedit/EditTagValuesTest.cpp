// The values read back from edit tags, the stretch tag written for a setting, the labels of
// sample ids and the END fader pair of a position.
#include "padedit/FaderPositions.h"
#include "padedit/SampleSourceLabels.h"
#include "padedit/TimestretchTags.h"

#include <gtest/gtest.h>

#include <string>

namespace ovra
{
// Tag numbers are tenths of a percent, and stretches standing side by side multiply: 1500 then
// 2000 is 1.5 * 2.0, so 300. A #norm between them breaks the run and leaves the last one's 200.
// Edits after the last stretch do not matter, and the result is held to 10 to 800, so 9000 reads
// as 800 and 50 as 10.
TEST(EditTagValues, StretchPercentMultipliesTheRunEndingAtTheLastStretch)
{
    const struct
    {
        const char* id;
        double percent;
    } cases[] = {
        {"x#ts:1500-c#ts:2000-c", 300.0}, {"x#ts:1500-c#norm#ts:2000-c", 200.0}, {"x", 100.0},
        {"x#ts:9000-c", 800.0},           {"x#ts:500-c#trim:0-100", 50.0},       {"x#ts:50-c", 10.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(timestretchPercentOfTags(juce::String(c.id)), c.percent) << c.id;
}

TEST(EditTagValues, ReadStretchTagGivesTheLastStretchSettings)
{
    // The m stands where a cycle length would, so cycleMs falls back to 25.
    const auto mono = readTimestretchTag("x#ts:1500-v-m");
    EXPECT_EQ(mono.algorithm, 1);
    EXPECT_FLOAT_EQ(mono.percent, 150.0f);
    EXPECT_FLOAT_EQ(mono.cycleMs, 25.0f);
    EXPECT_TRUE(mono.mono);

    const auto poly = readTimestretchTag("x#ts:750-v-c12#norm");
    EXPECT_EQ(poly.algorithm, 1);
    EXPECT_FLOAT_EQ(poly.percent, 75.0f);
    EXPECT_FLOAT_EQ(poly.cycleMs, 12.0f);
    EXPECT_FALSE(poly.mono);

    const auto none = readTimestretchTag("x#norm");
    EXPECT_EQ(none.algorithm, 0);
    EXPECT_FLOAT_EQ(none.percent, 100.0f);
    EXPECT_FLOAT_EQ(none.cycleMs, 25.0f);
}

// The percent is held to 10 to 800 and the cycle to at most 50, so 5 is written as 100 and a cycle
// of 80 as c50. A cycle of 12.5 goes down to 12 but 13.5 goes up to 14. Algorithm 0 writes no
// cycle, and a mono tag has m in its place.
TEST(EditTagValues, FormatStretchTagRoundsTiesToEvenAndHoldsRanges)
{
    const struct
    {
        int algorithm;
        float percent;
        float cycle;
        bool mono;
        const char* tag;
    } cases[] = {
        {1, 150.0f, 12.0f, false, "#ts:1500-v-c12"}, {0, 150.0f, 12.0f, false, "#ts:1500-c"},
        {1, 75.0f, 25.0f, true, "#ts:750-v-m"},      {0, 5.0f, 25.0f, false, "#ts:100-c"},
        {0, 900.0f, 25.0f, false, "#ts:8000-c"},     {1, 100.0f, 80.0f, false, "#ts:1000-v-c50"},
        {1, 100.0f, 12.5f, false, "#ts:1000-v-c12"}, {1, 100.0f, 13.5f, false, "#ts:1000-v-c14"},
    };
    for (const auto& c : cases)
    {
        TimeStretchEngine::Options options;
        options.algorithm = c.algorithm;
        options.percent = c.percent;
        options.cycleMs = c.cycle;
        options.mono = c.mono;
        EXPECT_EQ(formatTimestretchTag(options), c.tag);
    }
    TimeStretchEngine::Options unity;
    EXPECT_TRUE(timestretchTagUnlessUnity(unity).isEmpty());
}

// The steps are read from the last one back. #norm, #nomk, #rev and #ts are passed over, but #trim
// or #rs ends the search, so an #ig before it counts as 0.
TEST(EditTagValues, InputGainStopsAtTheFirstStepThatIsNotALevelStep)
{
    const struct
    {
        const char* id;
        int gain;
    } cases[] = {{"x#ig12#norm", 12},
                 {"x#ig12#trim:0-100", 0},
                 {"x#ig12#nomk#rev#ts:1500-c", 12},
                 {"x", 0},
                 {"x#ig6#rs", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(inputGainOfTags(parseEditTags(c.id)), c.gain) << c.id;
}

// Edit tags and the extension are dropped, and file URLs are unescaped. A name that starts with
// its only dot has no extension to lose, so .wav stays whole.
TEST(SampleSourceLabels, SampleIdsGiveTheirShortNames)
{
    const struct
    {
        const char* id;
        const char* label;
    } cases[] = {
        {"ovra:D:8", "D8"},
        {"ovra:A:1#rev#norm", "A1"},
        {"file:///Users/x/My%20Kick.wav", "My Kick"},
        {"file:///x/caf%C3%A9+2.wav", "caf\xc3\xa9 2"},
        // Escapes that decode to bytes which are not UTF-8 text stay as written.
        {"file:///x/%FFkick%F0.wav", "%FFkick%F0"},
        {"file://@Users/%%%%%%FFers%FFFFF%F", "%%%%%%FFers%FFFFF%F"},
        {"file:///x/kick.wav#norm", "kick"},
        {"FILE:///x/loop.aif", "loop"},
        {"content://provider/.hidden", ".hidden"},
        {"/samples/snare.wav", "snare"},
        {"/samples/.wav", ".wav"},
        {"/samples/break", "break"},
        {"stock:x.wav", "stock:x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sampleIdLabel(juce::String::fromUTF8(c.id)), juce::String::fromUTF8(c.label)) << c.id;
}

TEST(FaderPositions, EndFaderPairFollowsTheWorkedExamples)
{
    // 50500 of 127000 is 50.5 coarse steps of 127: coarse rounds up to 51 and fine drops below 127
    // to make up for it. An exact step, 100000 of 254000, keeps fine at 127, and a length of 0
    // gives the top pair.
    EXPECT_EQ(positionToCoarseFine(50500, 127000), std::make_pair(51, 123));
    EXPECT_EQ(positionToCoarseFine(100000, 254000), std::make_pair(50, 127));
    EXPECT_EQ(positionToCoarseFine(26040, 52080), std::make_pair(64, 123));
    EXPECT_EQ(positionToCoarseFine(10, 0), std::make_pair(127, 127));
}
// A pad's sample id is the full path of the file loaded onto it, and a file name holds any
// bytes: the framework's copy of a part of text holding overlong forms writes past its end.
TEST(SampleSourceLabels, PathsThatAreNotUtf8TextGiveRepairedLabels)
{
    const struct
    {
        const char* id;
        const char* label;
    } cases[] = {
        {"/x/\xf0\x8c\xac\xa8kick.wav", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdkick"},
        {"/\xf0\x8c\xac\xa8/snare\xc0.wav", "snare\xef\xbf\xbd"},
        {"file:///x/\xf0\x8c\xac\xa8.wav", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases)
    {
        // The four bytes f0 8c ac a8 are an overlong form, and each turns into its own replacement
        // character. In the second case they sit in the folder name, so just the stray c0 shows in
        // the label.
        const auto label = sampleIdLabel(juce::String(juce::CharPointer_UTF8(c.id)));
        EXPECT_EQ(std::string(label.toRawUTF8()), std::string(c.label)) << c.id;
    }
}

} // namespace ovra
