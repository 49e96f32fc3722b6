/*
 * Checks that a sound id is split into a base and its trailing edit tags, that joining them
 * restores the same text, and that a tag list can be cut after its last stretch or structural
 * step.
 */
#include "project/EditTags.h"

#include <gtest/gtest.h>

using namespace ovra::project;

TEST(EditTags, TrailingTagsSplitFromTheBase)
{
    const struct
    {
        const char* id;
        const char* base;
        // Holds the kinds as plain numbers, so the table also pins the order of the enumerators:
        // norm is 0, rev 1, ig 2 and so on.
        std::vector<int> kinds;
    } cases[] = {
        {"file:/a/b.wav", "file:/a/b.wav", {}},
        {"ovra:A:1#norm#rev", "ovra:A:1", {0, 1}},
        {"stock:3#ts:1.5,0#norm#ig-3.5", "stock:3", {4, 0, 2}},
        {"x#trunc:0.1-0.9#trim:-5-12#chop4#rs22050#nomk", "x", {5, 6, 7, 8, 3}},
        {"file:/a/song#1.wav#norm", "file:/a/song#1.wav", {0}},
        {"x#ig", "x#ig", {}},
    };
    // Text after a # that does not parse as a tag stays in the base: "#1.wav" remains part of the
    // file name while the "#norm" behind it is split off, and "#ig" without a number is no tag.
    for (const auto& c : cases)
    {
        const auto parsed = parseEditTags(c.id);
        EXPECT_EQ(parsed.base, juce::String(c.base)) << c.id;
        ASSERT_EQ(parsed.edits.size(), c.kinds.size()) << c.id;
        for (size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(static_cast<int>(parsed.edits[i].kind), c.kinds[i]) << c.id;
        EXPECT_EQ(withEditTags(parsed.base, parsed.edits), juce::String(c.id));
    }
}

TEST(EditTags, StructuralPrefixEndsAtTheLastStretchOrStructuralStep)
{
    const struct
    {
        const char* tags;
        const char* prefix;
    } cases[] = {
        {"#ts:2#norm#ig3", "#ts:2"},
        {"#norm#ig3", ""},
        {"#trunc:0-1#norm#rs8000#ig1", "#trunc:0-1#norm#rs8000"},
        {"#trunc:0-1#ts:2#chop1#ig1", "#trunc:0-1#ts:2"},
    };
    for (const auto& c : cases)
    {
        // The "k" merely gives the parser a base. The cut keeps everything up to the last deciding
        // step, so the norm between trunc and rs8000 stays, while a chop after the stretch is
        // dropped.
        const auto edits = parseEditTags(juce::String("k") + c.tags).edits;
        EXPECT_EQ(withEditTags({}, tagsThroughLastStretch(edits)), juce::String(c.prefix)) << c.tags;
    }
}
