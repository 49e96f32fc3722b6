/*
 * Checks the functions that turn messages, names, pads and gains into text for a display of four
 * rows of 20 characters, and those that convert between gains and knob positions. They are called
 * as plain functions with no state carried from one call to the next. Besides ordinary values, the
 * cases cover the limits of each format and input such as NaN, infinity and huge numbers, which
 * must still give a valid row or knob.
 */
#include "frontpanel/LcdTexts.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ovra::frontpanel;

TEST(LcdTexts, MessagesSpreadOverTheRowsFromTheMiddle)
{
    struct Case
    {
        int length;
        int firstRow;
        int rows;
    };
    // An empty message still takes one row. The first row is (4 - rows) / 2 rounded down, so one
    // and two rows both start at row 1, and three or four at row 0.
    for (const auto& c : {Case{0, 1, 1}, Case{20, 1, 1}, Case{21, 1, 2}, Case{41, 0, 3}, Case{80, 0, 4}})
    {
        juce::String text;
        // The text has no spaces, so rows can break only at the full width: 41 characters become
        // 20, 20 and 1.
        for (int i = 0; i < c.length; ++i)
            text += juce::String::charToString(static_cast<juce::juce_wchar>('a' + i % 26));
        const auto layout = layOutTransientMessage(text);
        EXPECT_EQ(layout.firstRow, c.firstRow) << c.length;
        ASSERT_EQ(layout.rows.size(), c.rows) << c.length;
        EXPECT_EQ(layout.rows.joinIntoString({}), text) << "every character once, in order";
        for (const auto& row : layout.rows)
            EXPECT_LE(row.length(), 20);
    }
}

// A message over two rows breaks between words, never inside one, and stays long enough to be
// read.
TEST(LcdTexts, MessagesBreakBetweenWordsAndStayToBeRead)
{
    struct Case
    {
        const char* text;
        juce::StringArray rows;
    };
    // "Load failed: Could" has 18 characters and " not" would make 22, so "not" starts the next
    // row. A word longer than a row is the exception to unbroken words: the 26 letters start a row
    // of their own and are split into 20 and 6.
    const Case cases[] = {
        {"Load failed: Could not read audio file", {"Load failed: Could", "not read audio file"}},
        {"Loaded to pad A1", {"Loaded to pad A1"}},
        {"Could not write Beat.ovra: the disk is full",
         {"Could not write", "Beat.ovra: the disk", "is full"}},
        {"Load failed: abcdefghijklmnopqrstuvwxyz", {"Load failed:", "abcdefghijklmnopqrst", "uvwxyz"}},
    };
    for (const auto& c : cases)
    {
        const auto layout = layOutTransientMessage(c.text);
        EXPECT_EQ(layout.rows, c.rows) << c.text;
        EXPECT_EQ(layout.firstRow, (4 - c.rows.size()) / 2) << c.text;
    }
    // The second argument is the shortest time: 16 characters keep the 1500 ms, while a message of
    // 38 characters gets longer.
    EXPECT_EQ(transientMessageMs("Loaded to pad A1", 1500), 1500);
    EXPECT_GE(transientMessageMs("Load failed: Could not read audio file", 1500), 2500);
}

TEST(LcdTexts, LongMessagesKeepTheFileNameOrAreCut)
{
    const juce::String path = "/home/someone/Music/Samples/very/deep/folder/structure/kick-drum.wav";
    const auto withPath = "Could not load file " + path;
    // Four rows of 20 hold 80 characters; the message must exceed that for the layout to need
    // shortening.
    ASSERT_GT(withPath.length(), 80);
    EXPECT_EQ(shortenPathMessage(withPath), "Could not load file kick-drum.wav");
    // Joined with a space because the wrapping drops the one at each break.
    EXPECT_EQ(layOutTransientMessage(withPath).rows.joinIntoString(" "), "Could not load file kick-drum.wav");

    // No path to shorten and no space to break at, so the text is cut to 77 characters plus three
    // dots, filling exactly 80.
    const auto plain = juce::String::repeatedString("x", 95);
    const auto cut = layOutTransientMessage(plain).rows.joinIntoString({});
    EXPECT_EQ(cut, juce::String::repeatedString("x", 77) + "...");
    EXPECT_EQ(shortenPathMessage("C:\\kits\\snare.wav"), "snare.wav") << "a path without a space before it";
    EXPECT_EQ(shortenPathMessage("no path here"), "no path here");
}

TEST(LcdTexts, PromptSubjectsAndProjectNamesAreCutWithATilde)
{
    EXPECT_EQ(confirmSubjectRow("abcdefghijklmnopqr"), "abcdefghijklmnopqr") << "18 characters stay whole";
    EXPECT_EQ(confirmSubjectRow("abcdefghijklmnopqrs"), "abcdefghijklmnopq~") << "19 become 17 and ~";
    // 11 characters, the tilde and the star that the true flag adds; the star is kept even when
    // the name is cut.
    EXPECT_EQ(formatProjectName("abcdefghijklmnopqrst", true), "abcdefghijk~*");
    EXPECT_EQ(formatProjectName("Beat", false), "Beat");
    // The bar has 18 places, so 0.5 fills 9.
    EXPECT_EQ(formatProgressBar(0.5f), "[#########.........]");
    EXPECT_EQ(formatProgressBar(1.2f), "[##################]");
    // NaN compares false with both limits, so an ordinary clamp would let it through to the
    // conversion.
    EXPECT_EQ(formatProgressBar(std::numeric_limits<float>::quiet_NaN()), "[..................]");
}

TEST(LcdTexts, PadLabelsNameBankAndPosition)
{
    EXPECT_EQ(padLabel(0), "A1");
    // Eight pads to a bank: 13 = 1 * 8 + 5, the second bank's sixth pad.
    EXPECT_EQ(padLabel(13), "B6");
    EXPECT_EQ(padLabel(31), "D8");
    EXPECT_EQ(padLabel(32), "?1");
    // An index outside the four banks keeps a position from 1 to 8. The plain C++ remainder of -1
    // by 8 is -1, which would not give the 8 expected here.
    EXPECT_EQ(padLabel(-1), "?8");
}

TEST(LcdTexts, MixKnobGainAndReadout)
{
    struct Case
    {
        int knob;
        float gain;
        const char* readout;
    };
    // Knob 64 is unity gain. Knob 1 gives 1/64, and 20 * log10(1/64) is about -36.1, shown as -36.
    // Zero gain has no finite decibel value and needs its own word.
    for (const auto& c : {Case{64, 1.0f, "Output Gain: +00dB"}, Case{127, maxMixGain, "Output Gain: +12dB"},
                          Case{1, 1.0f / 64.0f, "Output Gain: -36dB"}, Case{0, 0.0f, "Output Gain: OFF"}})
    {
        EXPECT_FLOAT_EQ(mixGainForKnob(c.knob), c.gain) << c.knob;
        EXPECT_EQ(outputGainReadout(c.knob), c.readout) << c.knob;
    }
    // The readout accepts values that no knob can have. Converting an out-of-range double to int
    // is undefined in C++, so the limits must be applied before the conversion.
    EXPECT_EQ(outputGainReadout(-5.0), "Output Gain: OFF");
    EXPECT_EQ(outputGainReadout(1.0e300), "Output Gain: +12dB") << "a huge value is clamped, not converted";
}

TEST(LcdTexts, GainsFromOutsideSetTheKnobsWithoutUndefinedConversions)
{
    struct Case
    {
        float gain;
        int knob;
    };
    // Finite gains are limited to the ends of the knob, but NaN and infinity both fall back to 64,
    // unity gain. Infinity is therefore not treated as a very loud gain.
    for (const auto& c : {Case{1.0f, 64}, Case{2.0f, 85}, Case{maxMixGain, 127}, Case{10.0f, 127},
                          Case{-1.0f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 64},
                          Case{std::numeric_limits<float>::infinity(), 64}})
        EXPECT_EQ(knobForMixGain(c.gain), c.knob) << c.gain;
    EXPECT_EQ(knobForMetronomeGain(0.5), 64);
    EXPECT_EQ(knobForMetronomeGain(1.5), 127);
    EXPECT_EQ(knobForMetronomeGain(std::numeric_limits<double>::quiet_NaN()), 64);
    // Huge but finite, so it is limited to 0 instead of getting the fallback of 64 that NaN gets.
    EXPECT_EQ(knobForMetronomeGain(-1.0e308), 0);
}
