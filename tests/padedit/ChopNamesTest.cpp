// The names chops get by their place, and which names count as given by place (and so follow
// their chop to a new place) rather than by hand.
#include "padedit/ChopNames.h"

#include <gtest/gtest.h>

TEST(ChopNames, AChopIsNamedByItsPlaceFromOne)
{
    EXPECT_EQ(ovra::chopNameAt(0), juce::String("Chop 1"));
    EXPECT_EQ(ovra::chopNameAt(7), juce::String("Chop 8"));
    EXPECT_EQ(ovra::chopNameAt(11), juce::String("Chop 12"));
}

TEST(ChopNames, OnlyChopAndDigitsIsANameByPlace)
{
    struct Case
    {
        const char* label;
        bool byPlace;
    };
    const Case cases[] = {
        {"Chop 1", true}, {"Chop 12", true},  {"Chop", false},       {"Chop ", false}, {"Chop 1a", false},
        {"chop 1", false}, {"Kick", false},   {"Chop  1", false},    {"", false},      {"Region 1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::isChopNameByPlace(c.label), c.byPlace) << '"' << c.label << '"';
    for (int index = 0; index < 8; ++index)
        EXPECT_TRUE(ovra::isChopNameByPlace(ovra::chopNameAt(index))) << index;
}
