/*
 * Feeds typed digits and pad presses to the erase and copy prompts and compares the stage, the
 * page rows, the cursor and the resulting edit with tables. Both prompts take a segment as two
 * digits, and on the confirm question 9 means yes and 7 means no. The prompts hold no notes
 * themselves: the tests pass in which segments have notes and how many bars they last. Each prompt
 * is started with begin() before any input.
 */
#include "frontpanel/SegmentPrompts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using ovra::frontpanel::CopyPrompt;
using ovra::frontpanel::ErasePrompt;
using ovra::frontpanel::PromptRows;

namespace
{
// The rows of a prompt joined by "|", and its cursor as "column,row" or "-".
std::string rowsText(const PromptRows& page)
{
    std::string text;
    // Empty rows still add their separator, so "Erase||(Select Pad or" also proves that the second
    // row is blank.
    for (int row = 0; row < page.rows.size(); ++row)
        text += (row > 0 ? "|" : "") + page.rows[row].toStdString();
    return text;
}

std::string cursorText(const PromptRows& page)
{
    // A page without a cursor gives "-", which keeps it distinct from a cursor at column 0, row 0.
    return page.cursor ? std::to_string(page.cursor->column) + "," + std::to_string(page.cursor->row) : "-";
}

// One run of the erase prompt from begin(): the input to play, then the state expected after its
// last character.
struct EraseCase
{
    const char* what;
    // Digits typed, or 'p' for a press of pad 9 (B2) while segment 3 is active.
    const char* input;
    ErasePrompt::Stage stage;
    bool asks;
    // The last input was the yes.
    bool yes;
    std::string rows;
    std::string cursor;
    // Expected at every stage, even before anything is chosen: it reads "Clear Pad Row" unless a
    // whole segment is selected.
    const char* undoName;
};

// One run of the copy prompt: `last` is what the final digit returned, while the stage and rows
// show where the whole run ended.
struct CopyCase
{
    const char* what;
    const char* digits;
    CopyPrompt::Stage stage;
    CopyPrompt::Typed last;
    std::string rows;
    std::string cursor;
};
} // namespace

TEST(SegmentPromptsErase, DigitsAndPadsLeadToTheClearAndItsUndoName)
{
    using S = ErasePrompt::Stage;
    // Traced for "129": 1 and 2 complete segment 12 and bring up the question, then 9 answers yes.
    // With "127" the 7 drops the number and returns to choosing; with "125" the 5 is no answer and
    // the question stays. In "4p" the pad press discards the half-typed 4, and the segment shown
    // is the active one, 03.
    const EraseCase cases[] = {
        {"opened", "", S::choosing, false, false, "Erase||(Select Pad or|Enter Segment #)", "13,0",
         "Clear Pad Row"},
        {"one digit", "1", S::choosing, false, false, "Erase Segment 1||(Select Pad or|Enter Segment #)",
         "17,0", "Clear Pad Row"},
        {"a segment", "12", S::wholeSegment, true, false, "Erase Segment 12|||Confirm? (yes/no)", "-",
         "Clear Segment"},
        {"a segment, yes", "129", S::wholeSegment, true, true, "Erase Segment 12|||Confirm? (yes/no)", "-",
         "Clear Segment"},
        {"a segment, no", "127", S::choosing, false, false, "Erase||(Select Pad or|Enter Segment #)", "13,0",
         "Clear Pad Row"},
        {"a segment, other digit", "125", S::wholeSegment, true, false,
         "Erase Segment 12|||Confirm? (yes/no)", "-", "Clear Segment"},
        {"a pad", "p", S::padRow, true, false, "Erase B2||Confirm? (yes/no)|Erase B2 from Seg 03", "-",
         "Clear Pad Row"},
        {"a pad after a digit", "4p", S::padRow, true, false,
         "Erase B2||Confirm? (yes/no)|Erase B2 from Seg 03", "-", "Clear Pad Row"},
        {"a pad, yes", "p9", S::padRow, true, true, "Erase B2||Confirm? (yes/no)|Erase B2 from Seg 03", "-",
         "Clear Pad Row"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ErasePrompt prompt;
        prompt.begin();
        // Overwritten by each input, so a yes counts only if it came last.
        bool yes = false;
        for (const char* in = c.input; *in != 0; ++in)
        {
            if (*in == 'p')
            {
                // A pad press is a choice and never an answer, hence the yes is cleared by hand
                // here. Pad 9 is the one the rows call B2.
                prompt.pickPad(9, 3);
                yes = false;
            }
            else
                yes = prompt.typeDigit(*in - '0');
        }
        EXPECT_EQ(prompt.stage(), c.stage);
        EXPECT_EQ(prompt.asks(), c.asks);
        EXPECT_EQ(yes, c.yes);
        // The rows are centred by the LCD: the cursor after a typed digit waits right of the
        // centred text.
        const auto rows = prompt.rows();
        EXPECT_EQ(rowsText(rows), c.rows);
        EXPECT_EQ(cursorText(rows), c.cursor);
        EXPECT_EQ(prompt.undoName().toStdString(), c.undoName);
    }
}

TEST(SegmentPromptsErase, ThePadRowClearTakesOnlyThatPadsNotes)
{
    ErasePrompt prompt;
    prompt.begin();
    prompt.pickPad(9, 3);
    EXPECT_EQ(prompt.segment(), 3);
    EXPECT_TRUE(prompt.clears(9));
    EXPECT_FALSE(prompt.clears(8));
    // Starting again on the same prompt must leave the pad choice behind: after 0 and 5 the whole
    // of segment 5 is selected, so pad 8, refused a moment ago, is now cleared too.
    prompt.begin();
    prompt.typeDigit(0);
    prompt.typeDigit(5);
    EXPECT_EQ(prompt.segment(), 5);
    EXPECT_TRUE(prompt.clears(8));
    EXPECT_TRUE(prompt.clears(31));
    prompt.end();
    EXPECT_EQ(prompt.pad(), -1);
    EXPECT_EQ(prompt.segment(), 5) << "the segment asked for stays readable";
}

TEST(SegmentPromptsCopy, DigitsChooseTheSourceThenTheDestination)
{
    using S = CopyPrompt::Stage;
    using T = CopyPrompt::Typed;
    // Segments 4 and 12 hold notes.
    const std::set<int> withNotes{4, 12};
    // The first two digits are the source and the next two the destination, so "0420" copies 04 to
    // 20, and a fifth digit answers the question. The first row says "Append" when the destination
    // holds notes, as 12 does, and also for 04 onto itself. Source 05 has no notes, so the prompt
    // stays at the source stage and further digits are ignored while the notice shows.
    const CopyCase cases[] = {
        {"opened", "", S::source, T::ignored, "Copy Seg|||Enter Seg # to Copy", "15,0"},
        {"an empty source", "05", S::source, T::sourceEmpty, "Copy Seg 05|||Segment 05 is empty", "-"},
        {"digits during the notice", "0512", S::source, T::ignored, "Copy Seg 05|||Segment 05 is empty", "-"},
        {"a source", "04", S::destination, T::typed, "Copy Segment 04|To Segment||Enter Seg# to Paste",
         "15,1"},
        {"both", "0420", S::confirm, T::typed, "Copy Segment 04|To Segment 20||Confirm? (yes/no)", "-"},
        {"onto notes", "0412", S::confirm, T::typed, "Append Segment 04|To Segment 12||Confirm? (yes/no)",
         "-"},
        {"onto itself", "0404", S::confirm, T::typed, "Append Segment 04|To Segment 04||Confirm? (yes/no)",
         "-"},
        {"yes", "04209", S::confirm, T::answeredYes, "Copy Segment 04|To Segment 20||Confirm? (yes/no)", "-"},
        {"no", "04207", S::confirm, T::answeredNo, "Copy Segment 04|To Segment 20||Confirm? (yes/no)", "-"},
        {"another digit on the question", "04205", S::confirm, T::ignored,
         "Copy Segment 04|To Segment 20||Confirm? (yes/no)", "-"},
    };
    const auto holds = [&withNotes](int segment) { return withNotes.count(segment) > 0; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CopyPrompt prompt;
        prompt.begin();
        // The value expected for the "opened" case, where no digit is typed.
        auto last = T::ignored;
        for (const char* d = c.digits; *d != 0; ++d)
            last = prompt.typeDigit(*d - '0', holds);
        EXPECT_EQ(prompt.stage(), c.stage);
        EXPECT_EQ(last, c.last);
        // The caller looks up whether the destination has notes, since that decides between the
        // "Copy" and "Append" wording.
        const auto rows = prompt.rows(holds(prompt.destination()));
        EXPECT_EQ(rowsText(rows), c.rows);
        EXPECT_EQ(cursorText(rows), c.cursor);
    }
}

TEST(SegmentPromptsCopy, TheEmptySourceNoticeEndsWithTheSourceTypedAnew)
{
    CopyPrompt prompt;
    prompt.begin();
    // With no notes in any segment, each completed source number ends in the empty notice.
    const auto none = [](int) { return false; };
    prompt.typeDigit(0, none);
    EXPECT_EQ(prompt.typeDigit(7, none), CopyPrompt::Typed::sourceEmpty);
    EXPECT_TRUE(prompt.showsEmptyNotice());
    // Returns true here because a notice was showing; once it has ended, the prompt accepts digits
    // again.
    EXPECT_TRUE(prompt.endEmptyNotice());
    EXPECT_FALSE(prompt.showsEmptyNotice());
    EXPECT_EQ(prompt.typeDigit(1, none), CopyPrompt::Typed::typed) << "the digits are taken again";
    // One digit of the new number does not yet replace the old source: 7 is kept after the 1.
    EXPECT_EQ(prompt.source(), 7) << "until the new number is complete";
}

TEST(SegmentPromptsCopy, TheYesDuplicatesAppendsOrRefusesAnOverlongSegment)
{
    using E = CopyPrompt::Edit;
    // The digits choose the two segments; the note flags and bar counts are then handed to edit()
    // separately, so each outcome can be set up without real segments.
    struct Case
    {
        const char* digits;
        bool sourceNotes;
        bool destinationNotes;
        int sourceBars;
        int destinationBars;
        E edit;
        const char* undoName;
    };
    // An append adds the lengths: 50 + 49 = 99 bars is accepted, 50 + 50 = 100 is too long.
    // Without notes in the destination the segment is duplicated, and without notes in the source
    // nothing is done. The last two outcomes have no undo name.
    const Case cases[] = {
        {"0420", true, false, 2, 2, E::duplicate, "Duplicate Segment"},
        {"0412", true, true, 2, 4, E::append, "Append Segment"},
        {"0404", true, true, 2, 2, E::append, "Append Segment"},
        {"0412", true, true, 50, 50, E::tooLong, ""},
        {"0412", true, true, 50, 49, E::append, "Append Segment"},
        {"0420", false, false, 2, 2, E::nothing, ""},
    };
    // Every segment claims notes while typing, so that the source check lets each case reach the
    // question, including the one whose source is empty when edit() is called.
    const auto all = [](int) { return true; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.digits);
        CopyPrompt prompt;
        prompt.begin();
        for (const char* d = c.digits; *d != 0; ++d)
            prompt.typeDigit(*d - '0', all);
        // Stops the test if the question was not reached, since the edit is only meaningful as the
        // answer to it.
        ASSERT_TRUE(prompt.asks());
        const auto edit = prompt.edit(c.sourceNotes, c.destinationNotes, c.sourceBars, c.destinationBars);
        EXPECT_EQ(edit, c.edit);
        EXPECT_EQ(CopyPrompt::undoName(edit).toStdString(), c.undoName);
    }
}

TEST(SegmentPromptsHint, TheLiveEraseHintFillsTheFourRows)
{
    EXPECT_EQ(rowsText(ovra::frontpanel::liveEraseHintRows()),
              "[Live Erase]|Hold a pad while|recording to erase|individual notes");
    // The hint takes no typed input, so it must not show a cursor.
    EXPECT_FALSE(ovra::frontpanel::liveEraseHintRows().cursor);
}
