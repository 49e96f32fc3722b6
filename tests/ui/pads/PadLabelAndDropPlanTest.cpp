/*
 * Checks the rules for labels and drops without a grid or an engine. wrapPadLabel splits a name
 * into lines measured with a real font, planDropOntoPads chooses a pad for each dropped sound from
 * what the pad manager holds, and dropSummaryText words the result. Planning yields pairs of pad
 * and sound and may return fewer than it was given; the summary works from plain counts.
 */
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "ui/FaceTestSupport.h"
#include "ui/kit/MachineAssets.h"
#include "ui/pads/PadDropAuthoring.h"
#include "ui/pads/PadLabelWrap.h"

#include <gtest/gtest.h>

namespace
{
struct LabelWrap : ::testing::Test
{
    ovra::test::LoadedFaceAssets assets;
    // Members are initialised in the order they are declared, so the font has to follow the assets
    // it is taken from.
    juce::Font font = ovra::ui::MachineAssets::regularFont(14.4f);
    float width(const juce::String& text) const { return font.getStringWidthFloat(text); }
};
} // namespace

TEST_F(LabelWrap, NamesBreakAfterTheLastUsableBreakOutsideTheFirstThird)
{
    const float w = 64.0f;
    EXPECT_EQ(ovra::ui::wrapPadLabel("Kick", font, w), "Kick");
    EXPECT_EQ(ovra::ui::wrapPadLabel("", font, w), "");

    // Every line fits, the breaks come after a space, "-", "." or "_".
    const auto wrapped = ovra::ui::wrapPadLabel("Snare_Tight-Room.Long", font, w);
    const auto lines = juce::StringArray::fromLines(wrapped);
    ASSERT_GE(lines.size(), 2);
    for (const auto& line : lines)
        EXPECT_LE(width(line), w) << line;
    // The break character stays at the end of its line, so the first line ends after "Snare_" or
    // "Tight-".
    EXPECT_TRUE(lines[0].endsWithChar('_') || lines[0].endsWithChar('-')) << wrapped;

    // A break in the first third of the fitting part is not taken: the line is cut where it
    // stops fitting.
    const auto early = ovra::ui::wrapPadLabel("A iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", font, w);
    // Breaking after "A " would leave a first line of at most two characters; more than six shows
    // that the break was passed over.
    EXPECT_GT(juce::StringArray::fromLines(early)[0].length(), 6) << early;
}

TEST_F(LabelWrap, ThreeLinesAtMostTheLastEndingInAnEllipsis)
{
    const float w = 64.0f;
    const auto wrapped = ovra::ui::wrapPadLabel("one two three four five six seven eight nine ten", font, w);
    const auto lines = juce::StringArray::fromLines(wrapped);
    ASSERT_EQ(lines.size(), 3) << wrapped;
    EXPECT_TRUE(lines[2].endsWith("...")) << wrapped;
    EXPECT_LE(width(lines[2]), w);

    // Nothing but "..." fits: as many characters as fit (none) precede it.
    const auto narrow = ovra::ui::wrapPadLabel("WWWWWWWWWWWWWWWWWWWWW", font, width("W...") - 1.0f);
    EXPECT_EQ(narrow, "W\nW\n...");
}

TEST_F(LabelWrap, TabsAndLineFeedsBecomeSpacesWhileCarriageReturnsStay)
{
    // At 200 pixels these names need no wrapping, so a difference in the result comes from
    // replacing characters.
    EXPECT_EQ(ovra::ui::wrapPadLabel("Hi\tHat", font, 200.0f), "Hi Hat");
    EXPECT_EQ(ovra::ui::wrapPadLabel("Hi\nHat", font, 200.0f), "Hi Hat");
    EXPECT_EQ(ovra::ui::wrapPadLabel("Hi\rHat", font, 200.0f), "Hi\rHat");
    // No width: wraps at 63.97 px; a width that fits nothing still shows one character.
    EXPECT_EQ(ovra::ui::wrapPadLabel("Clap", font, 0.0f), "Clap");
    EXPECT_EQ(juce::StringArray::fromLines(ovra::ui::wrapPadLabel("WWW", font, 1.0f))[0], "W");
}

namespace
{
struct DropPlan : ::testing::Test
{
    juce::ValueTree root{ovra::ids::projectState};
    ovra::PadManager pads{root};
    std::vector<juce::URL> sounds(int count)
    {
        std::vector<juce::URL> urls;
        // The files need not exist, as planning only hands the URLs on.
        for (int i = 0; i < count; ++i)
            urls.emplace_back(juce::File("/sounds/s" + juce::String(i) + ".wav"));
        return urls;
    }
    std::vector<int> plannedPads(int start, int count)
    {
        std::vector<int> result;
        for (const auto& [pad, url] : ovra::ui::machine::planDropOntoPads(start, sounds(count), pads))
            result.push_back(pad);
        return result;
    }
};
} // namespace

TEST_F(DropPlan, SoundsGoOntoTheDropPadAndThenTheNextFreePads)
{
    pads.padParameters(6).resetSampleInfo("taken");
    pads.padParameters(31).resetSampleInfo("taken");
    // With 6 and 31 taken, three sounds from pad 5 go to 5, 7 and 8. The drop pad is used even
    // when taken, as with 31 and 6, and the search ends at pad 31 without going back to 0. A start
    // outside 0 to 31, or no sounds, gives an empty plan.
    const struct
    {
        int start;
        int count;
        std::vector<int> pads;
    } cases[] = {
        {5, 3, {5, 7, 8}}, {30, 4, {30}}, {31, 3, {31}}, {6, 1, {6}},
        {-1, 2, {}},       {32, 2, {}},   {4, 0, {}},    {0, 2, {0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plannedPads(c.start, c.count), c.pads) << c.start << " x" << c.count;
    // Freeing pad 31 lets the second of the four sounds in; the other two still get no pad.
    pads.padParameters(31).resetSampleInfo({});
    EXPECT_EQ(plannedPads(30, 4), (std::vector<int>{30, 31}));
}

TEST(DropSummary, OneMessageForEachOutcome)
{
    using ovra::ui::machine::dropSummaryText;
    // Pad 9 is 1 * 8 + 1, the second pad of bank B; pad 30 is 3 * 8 + 6, the seventh of bank D.
    EXPECT_EQ(dropSummaryText(1, 1, {}, true, 9), "Loaded to pad B2");
    EXPECT_EQ(dropSummaryText(1, 1, {}, true, 30), "Loaded to pad D7");
    EXPECT_EQ(dropSummaryText(0, 1, "bad file", true, 9), "Load failed: bad file");
    EXPECT_EQ(dropSummaryText(0, 2, {}, false, 9), "Load failed");
    EXPECT_EQ(dropSummaryText(3, 3, {}, false, 5), "Loaded 3 samples");
    EXPECT_EQ(dropSummaryText(2, 2, {}, false, 30), "Loaded 2 samples");
    // A partial load shows only the counts, and the error text is left out.
    EXPECT_EQ(dropSummaryText(3, 5, "x", false, 5), "Loaded 3/5");
}
