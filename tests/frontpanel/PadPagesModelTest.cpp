/*
 * Checks which part of the LCD a moved fader redraws, what rows the fader pages show, and how the
 * truncate page accepts or refuses a pad. The row builders take plain values and return page rows,
 * which pageRowsText flattens to strings so that alignment and text are compared together. The
 * truncate part is different: one object keeps its pad from call to call, so its checks depend on
 * the order of the steps.
 */
#include "frontpanel/PadPages.h"

#include "frontpanel/PageRowsText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using ovra::frontpanel::FaderRedraw;

TEST(PadPagesModelFaders, EachModeRedrawsWhatItsFadersSet)
{
    struct Case
    {
        int mode;
        // What faders 1 to 8 redraw, one letter each: - nothing, b the fader's bar, t truncate,
        // e envelope, f filter, m master effects, p pad effects, s the sampling pages.
        const char* faders;
    };
    const Case cases[] = {
        {0, "--------"},  {1, "bbbbbbbb"},  {2, "bbbbbbbb"},  {3, "bbbbbbbb"},
        {4, "tttttt--"},  {5, "bbbbbbbb"},  {6, "eeee----"},  {7, "fff-----"},
        {8, "mmmmmmmm"},  {9, "pppppppp"},  {10, "ssssssss"}, {11, "--------"},
        {12, "--------"}, {13, "--------"}, {14, "--------"}, {15, "--------"},
    };
    const auto letter = [](FaderRedraw redraw)
    {
        switch (redraw)
        {
            case FaderRedraw::none:
                return '-';
            case FaderRedraw::faderColumn:
                return 'b';
            case FaderRedraw::startEndPage:
                return 't';
            case FaderRedraw::envelopePage:
                return 'e';
            case FaderRedraw::filterPage:
                return 'f';
            case FaderRedraw::masterEffectsPage:
                return 'm';
            case FaderRedraw::padEffectsPage:
                return 'p';
            case FaderRedraw::samplingPage:
                return 's';
        }
        // Reached only by a value that matches no case. No expected text holds '?', so such a
        // redraw fails the comparison.
        return '?';
    };
    for (const auto& c : cases)
    {
        std::string faders;
        // Appending in fader order makes the index in the text the fader index: "eeee----" for
        // mode 6 means that faders 0 to 3 redraw the envelope page and 4 to 7 redraw nothing.
        for (int fader = 0; fader < 8; ++fader)
            faders += letter(ovra::frontpanel::faderRedraw(c.mode, fader));
        EXPECT_EQ(faders, c.faders) << "mode " << c.mode;
    }
}

TEST(PadPagesModelRows, TheBarPagesNameTheirModeAndNumberTheFaders)
{
    const std::string numbers = "L:    1 2 3 4 5 6 7 8";
    EXPECT_EQ(ovra::test::pageRowsText(ovra::frontpanel::faderBarsPageRows(1)),
              (std::vector<std::string>{"L:TUNE", "L:<  >", "", numbers}));
    EXPECT_EQ(ovra::test::pageRowsText(ovra::frontpanel::faderBarsPageRows(2)),
              (std::vector<std::string>{"L:MIX", "", "", numbers}));
    EXPECT_EQ(ovra::test::pageRowsText(ovra::frontpanel::faderBarsPageRows(3)),
              (std::vector<std::string>{"L:PAN", "", "", numbers}));
    // The numbers stand left of their bar's column.
    const auto row = ovra::frontpanel::faderBarsPageRows(2)[3].text;
    // Fader 0 has its bar in column 5, so its digit stands at index 4. Fader 7 has column 19,
    // which equals the length of the row, so the length has to be tested before the character at
    // that column is read.
    for (int fader = 0; fader < 8; ++fader)
    {
        EXPECT_EQ(row[ovra::frontpanel::faderColumn(fader) - 1], static_cast<juce::juce_wchar>('1' + fader));
        EXPECT_TRUE(ovra::frontpanel::faderColumn(fader) >= row.length() ||
                    row[ovra::frontpanel::faderColumn(fader)] == ' ');
    }
}

TEST(PadPagesModelRows, TheTruncatePageShowsThePointsAsFramesOfTheSample)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        ovra::frontpanel::StartEndValues values;
        std::vector<std::string> rows;
    };
    // A position is multiplied by the number of frames, rounded and held at the last frame: 0.999
    // * 100 = 99.9 rounds to 100 and shows 99, and 1.0 of 1000 frames shows 999. A loop position
    // of 0 or NaN reads OFF. The star replaces one leading space, so the pad name keeps its right
    // edge.
    const Case cases[] = {
        {{"A1", false, 1000, 0.0f, 1.0f, 0.0f},
         {"L:              Pad A1", "L:START: 0", "L:END  : 999", "L:LOOP : OFF"}},
        {{"B3", true, 1000, 0.25f, 0.5f, 0.4f},
         {"L:             Pad B3*", "L:START: 250", "L:END  : 500", "L:LOOP : 400"}},
        // No sample: every point at 0, the loop still says whether it is set.
        {{"A1", false, 0, 0.25f, 0.5f, 0.4f},
         {"L:              Pad A1", "L:START: 0", "L:END  : 0", "L:LOOP : 0"}},
        // Values from files: out of range or not a number stay inside the sample.
        {{"D8", false, 100, -0.5f, 3.0f, nan},
         {"L:              Pad D8", "L:START: 0", "L:END  : 99", "L:LOOP : OFF"}},
        {{"D8", false, 100, nan, 0.999f, 2.0f},
         {"L:              Pad D8", "L:START: 0", "L:END  : 99", "L:LOOP : 99"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rows[1] + " / " + c.rows[2]);
        EXPECT_EQ(ovra::test::pageRowsText(ovra::frontpanel::startEndPageRows(c.values)), c.rows);
    }
    EXPECT_EQ(ovra::frontpanel::sampleFrameOf(0.5f, 1), 0);
    // 0.0015 * 1000 = 1.5 has to show 2. Scaling by the last frame, 999, would give 1.4985 and
    // show 1.
    EXPECT_EQ(ovra::frontpanel::sampleFrameOf(0.0015f, 1000), 2) << "rounded";
}

TEST(PadPagesModelRows, TheEnvelopeAndFilterPagesShowTheSourcePadsValues)
{
    // The four values go in as attack, sustain, decay and release, the order in which the two rows
    // show them.
    EXPECT_EQ(ovra::test::pageRowsText(ovra::frontpanel::envelopePageRows("C2", {5, 80, 31, 0})),
              (std::vector<std::string>{"L:Envelope for Pad C2", "", "L:ATK: 05  |  SUS: 80",
                                        "L:DK:  31  |  REL: 00"}));

    ovra::frontpanel::FilterPageValues values;
    values.channelPreset = 3;
    values.channelBypass = false;
    struct Case
    {
        int subPage;
        const char* title;
        std::string values;
    };
    // Sub-pages 7 and -1 do not exist and fall back to the title, header and values of sub-page 0.
    // Channel preset 3 reads Ch5.
    const Case cases[] = {
        {0, "< SSM2044 >", ovra::frontpanel::ssmFilterRow(values.ssm).toStdString()},
        {1, "< SP Channel >", "Ch5       | ON"},
        {2, "< Multi >", "1000 |0.7|LP | OFF"},
        {7, "< SSM2044 >", ovra::frontpanel::ssmFilterRow(values.ssm).toStdString()},
        {-1, "< SSM2044 >", ovra::frontpanel::ssmFilterRow(values.ssm).toStdString()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.subPage);
        values.subPage = c.subPage;
        const auto rows = ovra::test::pageRowsText(ovra::frontpanel::filterPageRows("A4", values));
        // Ends the test here if rows are missing, because the checks below index up to rows[3].
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0], "L:Filter for Pad A4");
        EXPECT_EQ(rows[1], std::string("C:") + c.title);
        EXPECT_EQ(rows[2],
                  "L:" + ovra::frontpanel::filterHeaderRow(c.subPage < 0 || c.subPage > 2 ? 0 : c.subPage)
                             .toStdString());
        EXPECT_EQ(rows[3], "L:" + c.values);
    }
}

TEST(PadPagesModelTruncate, APadWithoutASampleIsRefusedAndTheSelectionGoesBack)
{
    struct Step
    {
        int pad;
        bool hasSample;
        bool taken;
        int selectBack;
        int padAfter;
    };
    // One object runs through all the steps, so their order matters. Pad 3 is first refused with
    // no pad held, then taken with a sample. Pad 4 is refused and sends the selection back to 3.
    // Pad 3 without a sample is refused too, but it is the pad already held, so there is nothing
    // to go back to.
    ovra::frontpanel::TruncatePad truncate;
    EXPECT_EQ(truncate.pad(), -1);
    // Opened without a pad (as after a mode change): a refused pad has nothing to go back to.
    for (const auto& s :
         {Step{3, false, false, -1, -1}, Step{3, true, true, -1, 3}, Step{4, false, false, 3, 3},
          Step{3, false, false, -1, 3}, Step{5, true, true, -1, 5}})
    {
        SCOPED_TRACE(s.pad);
        const auto choice = truncate.choose(s.pad, s.hasSample);
        EXPECT_EQ(choice.taken, s.taken);
        // In the table -1 stands for no pad to go back to. The presence is compared separately
        // because value_or(-1) alone cannot tell an empty result from one that holds -1.
        EXPECT_EQ(choice.selectBack.has_value(), s.selectBack >= 0);
        EXPECT_EQ(choice.selectBack.value_or(-1), s.selectBack);
        EXPECT_EQ(truncate.pad(), s.padAfter);
    }
    truncate.end();
    EXPECT_EQ(truncate.pad(), -1);
    // Here the pad is set by start and not by an accepted choice, and a refused pad still goes
    // back to it.
    truncate.start(7);
    EXPECT_EQ(truncate.choose(1, false).selectBack.value_or(-1), 7);
}
