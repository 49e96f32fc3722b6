// What the audio page lists and selects for what devices report.
#include "ui/settings/AudioDeviceChoices.h"

#include <gtest/gtest.h>

namespace
{
using namespace ovra::ui::audiochoices;

juce::StringArray textsOf(const std::vector<InputChoice>& list)
{
    juce::StringArray texts;
    for (const auto& entry : list)
        texts.add(entry.text);
    return texts;
}

TEST(AudioDeviceChoices, OutputsKeepTheirIdsPastAnEmptyName)
{
    const juce::StringArray names{"A", "", "C"};
    // Id 1 is the system default and a device has its index plus 2: "A" is 2 and "C" is 4. The
    // empty name is not listed but still uses up id 3, so ids keep matching positions in the
    // names.
    const auto items = outputItems(names);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "System Default");
    EXPECT_EQ(items[2].id, 4);
    EXPECT_EQ(outputSelection(names, "C"), 4);
    EXPECT_EQ(outputSelection(names, "Gone"), 1);
    EXPECT_EQ(outputSelection(names, ""), 1);
}

TEST(AudioDeviceChoices, MainOutputsArePairsThatFit)
{
    // Three channels hold one whole pair; the third has no partner and is not offered.
    EXPECT_TRUE(mainOutputItems(3).size() == 1u);
    const auto five = mainOutputItems(5);
    ASSERT_EQ(five.size(), 2u);
    EXPECT_EQ(five[1].text, "Out 3-4");
    EXPECT_EQ(five[1].id, 2);
    // The first argument is the pair's first channel, counted from 0. Channel 2 starts "Out 3-4",
    // the second pair, so its id is 2. Starting at 8 would need channels 8 and 9, but eight
    // outputs end at 7, so the first pair is chosen.
    EXPECT_EQ(mainOutputSelection(2, 8), 2);
    EXPECT_EQ(mainOutputSelection(3, 8), 1) << "odd";
    EXPECT_EQ(mainOutputSelection(8, 8), 1) << "does not fit";
    EXPECT_EQ(mainOutputSelection(-2, 8), 1);
}

TEST(AudioDeviceChoices, InputsListPairsThenChannelsWithTheirNames)
{
    struct Case
    {
        juce::StringArray names;
        juce::StringArray expected;
    };
    // A name that only repeats its own channel number is dropped, so "Input 1" on channel 1 adds
    // nothing, while "Input 2" on channel 1 is kept. Names are trimmed, a pair joins those it has,
    // and a device that reports no names still gets one pair.
    const Case cases[] = {
        {{"Mic"}, {"D - In 1 (Mic)"}},
        {{"Input 1", "Input 2", "Input 3"}, {"D - In 1-2", "D - In 1", "D - In 2", "D - In 3"}},
        {{"", "R"}, {"D - In 1-2 (R)", "D - In 1", "D - In 2 (R)"}},
        {{" L ", "R"}, {"D - In 1-2 (L / R)", "D - In 1 (L)", "D - In 2 (R)"}},
        {{"Input 2", "x"}, {"D - In 1-2 (Input 2 / x)", "D - In 1 (Input 2)", "D - In 2 (x)"}},
        {{}, {"D - In 1-2"}},
    };
    for (const auto& c : cases)
    {
        std::vector<InputChoice> list;
        appendInputChoices("D", c.names, list);
        EXPECT_EQ(textsOf(list), c.expected) << c.names.joinIntoString("|");
    }
}

TEST(AudioDeviceChoices, TheStoredInputSelectsItsEntryAcrossDevices)
{
    std::vector<InputChoice> list;
    appendInputChoices("A", {"1", "2"}, list); // ids 2..4
    appendInputChoices("B", {"1", "2", "3"}, list); // ids 5..8
    EXPECT_EQ(inputSelection(list, "", "0,2"), 1);
    // The stored text is first channel and channel count: "2,1" is the third channel alone. B's
    // entries are the pair 5 and the channels 6, 7 and 8, so it selects 8.
    EXPECT_EQ(inputSelection(list, "B", "2,1"), 8);
    EXPECT_EQ(inputSelection(list, "B", "junk"), 5) << "the device's first entry";
    EXPECT_EQ(inputSelection(list, "B", "5,1"), 1) << "a channel the device lacks";
    EXPECT_EQ(inputSelection(list, "C", "0,2"), 1);
}

TEST(AudioDeviceChoices, RatesAndBuffersReadAsTheirUnits)
{
    EXPECT_EQ(rateText(44100.4), "44100 Hz");
    // Selections here count from 1, with 0 for no match. Both 48000.0 and 48000.5 are close
    // enough, and the later one is third.
    EXPECT_EQ(rateSelection({44100.0, 48000.0, 48000.5}, 48000.0), 3) << "the last close rate wins";
    EXPECT_EQ(rateSelection({44100.0}, 48000.0), 0);
    // 512 / 48000 s is 10.67 ms, shown as 10.7. With a rate of 0 the time is worked out as if at
    // 44100 Hz: 441 samples are 10 ms.
    EXPECT_EQ(bufferText(512, 48000.0), "512 samples (10.7 ms)");
    EXPECT_EQ(bufferText(441, 0.0), "441 samples (10.0 ms)");
    EXPECT_EQ(bufferSelection({128, 256, 512}, 256), 2);
    EXPECT_EQ(bufferSelection({128}, 100), 0);
}
// A device names itself with whatever bytes its driver or another program gave: what the page
// shows of them is well-formed text, what it selects and opens stays the name as it is.
TEST(AudioDeviceChoices, NamesThatAreNotUtf8TextAreShownRepaired)
{
    const juce::String raw(juce::CharPointer_UTF8("Card\xf0\x8c\xac\xa8"));
    const juce::String shown = juce::String::fromUTF8("Card\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    const juce::StringArray names{raw};
    const auto items = outputItems(names);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, shown);
    // Selection looks for the raw name. Storing the repaired text instead would no longer match
    // what the device reports.
    EXPECT_EQ(outputSelection(names, raw), 2);

    std::vector<InputChoice> list;
    appendInputChoices(raw, {raw}, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].device, raw);
    EXPECT_EQ(list[0].text, shown + " - In 1 (" + shown + ")");
}

} // namespace
