/*
 * Checks the wording shown for pads whose audio is gone. One test runs table rows through a pad
 * record and a matching pads tree to get a single label; the other fills reports by hand and
 * compares the full sentence with the short count.
 */
#include "project/MissingAudioPass.h"
#include "project/ReadReport.h"

#include "model/Identifiers.h"
#include "support/TreeBuilder.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;
using namespace ovra::project;
using ovra::test::node;

namespace
{
PadAudioEntry record(int bank, int pad, const juce::String& source)
{
    PadAudioEntry e;
    e.bank = bank;
    e.pad = pad;
    e.source = source;
    return e;
}

juce::ValueTree padsWithName(int bank, int pad, const juce::String& name)
{
    juce::ValueTree pads(ids::pads);
    // The grid is always 4 by 8, so a bank or pad outside it, such as -2 and 9, matches nothing
    // and every name stays empty.
    for (int b = 0; b < 4; ++b)
    {
        juce::ValueTree bankNode(ids::bank);
        for (int p = 0; p < 8; ++p)
            bankNode.appendChild(node(ids::pad, {{ids::padName, b == bank && p == pad ? name : juce::String()}}), nullptr);
        pads.appendChild(bankNode, nullptr);
    }
    return pads;
}
} // namespace

TEST(ReadReport, PadLabelsTable)
{
    // A pad name wins over the source, which loses its "stock:" prefix and last extension. Indices
    // are clamped, so bank -2 and pad 9 give A8. Names are trimmed, stripped of accented and
    // control characters, and cut when long.
    const struct
    {
        int bank;
        int pad;
        juce::String padName;
        juce::String source;
        const char* label;
    } cases[] = {
        {1, 2, "  Big Snare ", "x.wav", "B3 Big Snare"},
        {0, 0, {}, "stock:kick-01", "A1 kick-01"},
        {3, 7, {}, "loop.take.wav", "D8 loop.take"},
        {0, 1, {}, {}, "A2"},
        {-2, 9, {}, "noext", "A8 noext"},
        {2, 0, juce::String::fromUTF8("Caf\xc3\xa9 \x01Noir"), {}, "C1 Caf Noir"},
        {2, 1, juce::String::repeatedString("n", 30), {}, "C2 nnnnnnnnnnnnnnnnnnnnnnnn"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(missingPadLabel(record(c.bank, c.pad, c.source), padsWithName(c.bank, c.pad, c.padName)),
                  juce::String(c.label));
}

TEST(ReadReport, MissingAudioTexts)
{
    ProjectReadReport none;
    EXPECT_TRUE(describeMissingAudio(none).isEmpty());
    EXPECT_TRUE(missingPadsSummary(none).isEmpty());

    ProjectReadReport baseOnly;
    baseOnly.missingPads.add("A1 Kick (gain base)");
    EXPECT_EQ(describeMissingAudio(baseOnly), "Missing audio: A1 Kick (gain base).");
    EXPECT_EQ(missingPadsSummary(baseOnly), "1 pad missing");

    ProjectReadReport six;
    // Four labels are listed and the rest counted, hence "+2 more" for six and "+1 more" once one
    // is removed.
    six.missingPads = {"A1", "A2", "A3 (gain base)", "A4", "A5", "A6"};
    six.silentPads = 5;
    six.missingExplained = true;
    EXPECT_EQ(describeMissingAudio(six), "Missing audio: A1, A2, A3 (gain base), A4, +2 more. Those pads are silent. "
                                         "The shared sample store was cleaned or Ovra was reinstalled.");
    EXPECT_EQ(missingPadsSummary(six), "6 pads missing");

    six.missingPads.remove(5);
    six.missingExplained = false;
    EXPECT_TRUE(describeMissingAudio(six).contains("A4, +1 more."));
}
