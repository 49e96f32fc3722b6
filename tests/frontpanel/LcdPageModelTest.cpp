/*
 * Drives the front panel's entry and page models with digits, arrow steps and prompt answers, then
 * checks the cells, cursor columns, titles and values they report. No panel or display takes part:
 * the tests play the caller, collecting returned cells, applying returned numbers and running
 * returned callbacks themselves. The table tests build fresh models for each row, so a failing
 * case leaves nothing behind for the next. typedRow and runHome turn a series of gestures into one
 * row of text that can be compared with the table.
 */
#include "frontpanel/LcdPageModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ovra::frontpanel::LcdPageModel;

namespace
{
// The cells a series of typed digits leaves on a blank row, as a 20-character text.
std::string typedRow(const std::vector<ovra::frontpanel::LcdCell>& cells)
{
    // Only the column of a cell is used, so this suits entries that stay on one row. Cells are
    // applied in order, and a later one replaces an earlier one in the same column.
    std::string row(20, ' ');
    // A cell outside columns 0 to 19 is skipped instead of written past the string; it then shows
    // up as a missing character in the comparison.
    for (const auto& cell : cells)
        if (cell.column >= 0 && cell.column < 20)
            row[static_cast<size_t>(cell.column)] = static_cast<char>(cell.character);
    return row;
}

struct TempoCase
{
    const char* digits;
    // May be shorter than 20 characters; the test pads it with blanks before comparing.
    std::string row;
    // The last digit completes the entry.
    bool complete;
    // Digits not typed yet count as zeros: "12" reads 120.0 and "4" reads 400.0.
    double tempo;
    // Compared only for entries that are still incomplete.
    int cursorColumn;
};
} // namespace

TEST(LcdPageModelTempo, TypedDigitsFillTheTempoFieldAndTheLastCommits)
{
    // The field holds three digits from column 14, a gap at 17 and two decimals at 18 and 19. For
    // "9050" the 9 cannot be the hundreds, so a 0 goes to column 14 and the 9 to 15; 0, 5 and 0
    // follow at 16, 18 and 19, and the fourth digit completes 90.50. After "123" the cursor is at
    // 18, past the gap.
    const TempoCase cases[] = {
        {"12345", "              123 45", true, 123.45, 19},
        {"09000", "              090 00", true, 90.0, 19},
        {"9050", "              090 50", true, 90.50, 19},
        {"5", "              05     ", false, 50.0, 16},
        {"12", "              12     ", false, 120.0, 16},
        {"123", "              123    ", false, 123.0, 18},
        {"4", "              4      ", false, 400.0, 15},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.digits);
        LcdPageModel pages;
        pages.tempo.begin();
        ASSERT_TRUE(pages.tempo.isActive());
        std::vector<ovra::frontpanel::LcdCell> cells;
        // Declared outside the loop because completion and cursor are checked for the final digit
        // only.
        ovra::frontpanel::TempoEntry::Typed last;
        for (const char* d = c.digits; *d != 0; ++d)
        {
            last = pages.tempo.type(*d - '0');
            // One keystroke can leave two cells: a first 5 gives the 0 in column 14 as well as the
            // 5 in column 15.
            if (last.leadingZero)
                cells.push_back(*last.leadingZero);
            if (last.digit)
                cells.push_back(*last.digit);
        }
        auto expectedRow = c.row;
        expectedRow.resize(20, ' ');
        EXPECT_EQ(typedRow(cells), expectedRow);
        EXPECT_EQ(last.complete, c.complete);
        EXPECT_DOUBLE_EQ(pages.tempo.typedTempo(), c.tempo);
        // A completed entry has no next digit to wait for, so its cursor is not compared.
        if (!c.complete)
        {
            EXPECT_EQ(last.cursorColumn, c.cursorColumn);
        }
    }
}

// Separates the two ways of dropping digits: restart() empties the entry but keeps it open, end()
// empties and closes it.
TEST(LcdPageModelTempo, AStepOrATapDropsTheDigitsAndEndingClosesTheEntry)
{
    LcdPageModel pages;
    EXPECT_FALSE(pages.tempo.isActive());
    pages.tempo.begin();
    pages.tempo.type(7);
    // The leading zero takes the hundreds without a keystroke, so a 7 lowers the expected total
    // from 5 to 4.
    EXPECT_EQ(pages.tempo.expectedDigits(), 4) << "a first digit of 5 or more types the tens";
    pages.tempo.restart();
    EXPECT_TRUE(pages.tempo.isActive());
    EXPECT_EQ(pages.tempo.digitCount(), 0);
    // Back to 5, so the shorter length chosen by the 7 must be forgotten together with the digit.
    EXPECT_EQ(pages.tempo.expectedDigits(), 5);
    // Gives end() a digit to discard; otherwise the count of 0 below would prove nothing.
    pages.tempo.type(1);
    pages.tempo.end();
    EXPECT_FALSE(pages.tempo.isActive());
    EXPECT_EQ(pages.tempo.digitCount(), 0);
    pages.tempo.begin();
    EXPECT_DOUBLE_EQ(pages.tempo.typedTempo(), 0.0) << "a new entry starts empty";
}

namespace
{
// A numpad gesture of the home page: a press ('p') or a release ('r') of a digit.
struct HomeStep
{
    char gesture;
    int digit;
};

struct HomeCase
{
    const char* name;
    bool songMode;
    std::vector<HomeStep> steps;
    std::string row;
    int number; // -1: none selected
    // -1 when no digit is held.
    int heldDigit;
    // True both while a digit is held and while a typed first digit waits for the second.
    bool typing;
};

// What the panel does with the gestures at rest: a held digit is typed first, 0 and 1 are held,
// a release types the held digit.
void runHome(ovra::frontpanel::HomeNumberEntry& home, const HomeCase& c, std::vector<ovra::frontpanel::LcdCell>& cells,
             int& number)
{
    // Collects the cell of each accepted digit, but replaces the number only when that digit
    // completed one, so the caller's -1 survives an unfinished entry.
    const auto typeOne = [&](int digit)
    {
        if (auto typed = home.type(digit, c.songMode))
        {
            cells.push_back(typed->cell);
            if (typed->number)
                number = *typed->number;
        }
    };
    for (const auto& step : c.steps)
    {
        if (step.gesture == 'p')
        {
            // The held digit has to be taken before the new press is offered, or the order of the
            // digits would be lost. With 1 held and 7 pressed, 1 is typed into column 4 first,
            // then 7 into column 5, giving 17.
            if (auto held = home.takeHeldDigit())
                typeOne(*held);
            // More than a question: when it returns true the entry has stored the digit as held,
            // and typing it is left to release(). That returns true only for the held digit, so
            // releasing 3 while 1 is held types nothing and keeps the 1.
            if (!home.holdsOnPress(step.digit))
                typeOne(step.digit);
        }
        else if (home.release(step.digit))
            typeOne(step.digit);
    }
}
} // namespace

TEST(LcdPageModelHome, NumpadGesturesTypeTheSegmentOrSongNumber)
{
    // Segment digits land in columns 4 and 5, song digits in 5 and 6. The second digit completes
    // the number at once, and a leading zero counts as a digit: 0 then 5 gives 5.
    const HomeCase cases[] = {
        {"two digits select segment 42", false, {{'p', 4}, {'r', 4}, {'p', 2}}, "    42", 42, -1, false},
        {"a held 0 waits for its release", false, {{'p', 0}}, "", -1, 0, true},
        {"its release types it", false, {{'p', 0}, {'r', 0}}, "    0", -1, -1, true},
        {"a further press types the held digit first", false, {{'p', 1}, {'p', 7}}, "    17", 17, -1, false},
        {"a release of another digit types nothing", false, {{'p', 1}, {'r', 3}}, "", -1, 1, true},
        {"song mode types one cell to the right", true, {{'p', 3}, {'p', 9}}, "     39", 39, -1, false},
        {"0 then 5 selects segment 05", false, {{'p', 0}, {'r', 0}, {'p', 5}}, "    05", 5, -1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ovra::frontpanel::HomeNumberEntry home;
        std::vector<ovra::frontpanel::LcdCell> cells;
        // The same "none selected" value the table uses; it stays unless a second digit completes
        // a number.
        int number = -1;
        runHome(home, c, cells, number);
        auto expectedRow = c.row;
        expectedRow.resize(20, ' ');
        EXPECT_EQ(typedRow(cells), expectedRow);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(home.heldDigit(), c.heldDigit);
        EXPECT_EQ(home.isTyping(), c.typing);
    }
}

TEST(LcdPageModelHome, TheCursorWaitsAfterTheFirstDigitAndDroppingForgetsEverything)
{
    ovra::frontpanel::HomeNumberEntry home;
    const auto first = home.type(6, false);
    ASSERT_TRUE(first.has_value());
    // The first digit stands in column 4, so the cursor waits in the column of the second.
    EXPECT_EQ(first->cursorColumn, 5);
    EXPECT_FALSE(first->number.has_value());
    EXPECT_TRUE(home.isActive());
    EXPECT_EQ(home.digitCount(), 1);
    // Called for its effect: it leaves a 1 held beside the typed 6, so drop() has both kinds of
    // state to clear.
    home.holdsOnPress(1);
    home.drop();
    EXPECT_FALSE(home.isTyping());
    EXPECT_EQ(home.digitCount(), 0);
    EXPECT_EQ(home.heldDigit(), -1);
    const auto again = home.type(2, false);
    ASSERT_TRUE(again.has_value());
    // Had the 6 survived, the 2 would be a second digit and land in column 5.
    EXPECT_EQ(again->cell.column, 4) << "a dropped number starts over";
}

namespace
{
struct SwingCase
{
    // The swing in force before the entry; type() and title() are handed it on each call.
    double stored;
    int first;
    int second;
    const char* typingTitle;
    const char* storedTitle;
    // Whether the second digit yields an edit; without one, swing is not compared.
    bool edits;
    double swing;
};
} // namespace

TEST(LcdPageModelSwing, TheSecondDigitSetsTheSwingAsOneUndoStep)
{
    // The typed value is limited first and compared with the stored one afterwards. 07 becomes 50,
    // which differs from 54 and is an edit; 30 also becomes 50, but over a stored 50 there is
    // nothing to change and no undo step.
    const SwingCase cases[] = {
        {50.0, 6, 2, "Swing: 6 %", "Swing: 50%", true, 62.0},
        {50.0, 3, 0, "Swing: 3 %", "Swing: 50%", false, 50.0}, // 30 is limited to 50, the stored swing
        {62.0, 6, 2, "Swing: 6 %", "Swing: 62%", false, 62.0},
        {66.0, 9, 9, "Swing: 9 %", "Swing: 66%", true, 99.0},
        {54.0, 0, 7, "Swing: 0 %", "Swing: 54%", true, 50.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << c.second << " over " << c.stored);
        ovra::frontpanel::SwingEntry swing;
        // A first digit alone changes nothing, so an abandoned entry leaves no undo step.
        EXPECT_FALSE(swing.type(c.first, c.stored).has_value());
        EXPECT_TRUE(swing.showsTypedDigit(false));
        EXPECT_FALSE(swing.showsTypedDigit(true)) << "machine mode shows the stored swing";
        EXPECT_EQ(swing.title(c.stored, false), c.typingTitle);
        EXPECT_EQ(swing.title(c.stored, true), c.storedTitle);
        const auto edit = swing.type(c.second, c.stored);
        // The entry empties itself even when the result equals the stored swing and no edit is
        // returned.
        EXPECT_EQ(swing.digitCount(), 0);
        EXPECT_EQ(swing.title(c.stored, false), c.storedTitle) << "the page shows the stored swing again";
        // Stops this test before the edit is read if its presence is not what the case expects.
        ASSERT_EQ(edit.has_value(), c.edits);
        if (edit)
        {
            EXPECT_DOUBLE_EQ(edit->value, c.swing);
            EXPECT_EQ(edit->undoName, "Set Swing");
        }
    }
}

TEST(LcdPageModelChannel, TwoDigitsOnRowOneSetTheChannelWithinOneTo32)
{
    // Out-of-range numbers are limited, not refused: 45 becomes 32 and 00 becomes 1.
    const struct
    {
        int first;
        int second;
        int channel;
    } cases[] = {{0, 7, 7}, {1, 6, 16}, {3, 2, 32}, {4, 5, 32}, {0, 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << c.second);
        ovra::frontpanel::ChannelEntry channel;
        const auto first = channel.type(c.first);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->cell.column, 9);
        EXPECT_EQ(first->cell.row, 1);
        EXPECT_EQ(first->cursorColumn, 10);
        EXPECT_FALSE(first->number.has_value());
        const auto second = channel.type(c.second);
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(second->cell.column, 10);
        // The cell shows the digit as typed, not the limited result: typing 45 shows a 5 while the
        // channel becomes 32.
        EXPECT_EQ(second->cell.character, static_cast<juce::juce_wchar>('0' + c.second));
        // -1 is no valid channel, so a missing number fails here instead of being read from an
        // empty optional.
        EXPECT_EQ(second->number.value_or(-1), c.channel);
        EXPECT_EQ(channel.digitCount(), 0);
    }
}

TEST(LcdPageModelDigits, ATwoDigitEntryTakesTwoAndNoMore)
{
    ovra::frontpanel::TwoDigitEntry entry;
    EXPECT_TRUE(entry.push(4));
    EXPECT_EQ(entry.firstDigit(), 4);
    EXPECT_TRUE(entry.push(2));
    EXPECT_TRUE(entry.isFull());
    // The refused 9 must not disturb the digits already there, which is why the value is checked
    // after it.
    EXPECT_FALSE(entry.push(9));
    EXPECT_EQ(entry.value(), 42);
    // take() returns the number and empties the entry, whereas value() only reads it.
    EXPECT_EQ(entry.take(), 42);
    EXPECT_EQ(entry.count(), 0);
}

namespace
{
// A gesture on the open prompt: a function key ('k') or a numpad digit ('d').
struct PromptCase
{
    char gesture;
    int number;
    bool closes;
    int yesCalls;
    int noCalls;
};
} // namespace

TEST(LcdPageModelPrompt, EnterAndNineAnswerYesTempoSevenAndZeroAnswerNoOtherKeysNothing)
{
    using ovra::frontpanel::ConfirmPrompt;
    // For a function key the number is a key code, for the numpad it is the digit itself. Each
    // case expects at most one callback, run once.
    const PromptCase cases[] = {
        {'k', ovra::frontpanel::enterKey, true, 1, 0}, {'k', ovra::frontpanel::tempoKey, true, 0, 1},
        {'k', ovra::frontpanel::leftKey, false, 0, 0}, {'k', ovra::frontpanel::rightKey, false, 0, 0},
        {'d', 9, true, 1, 0},  {'d', 7, true, 0, 1},  {'d', 0, true, 0, 1},
        {'d', 1, false, 0, 0}, {'d', 5, false, 0, 0}, {'d', 8, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.gesture << c.number);
        ConfirmPrompt prompt;
        int yes = 0;
        int no = 0;
        prompt.open("Restore?", "3 Erase", [&yes] { ++yes; }, [&no] { ++no; });
        ASSERT_TRUE(prompt.isOpen());
        // Both lookups give an optional: true for yes, false for no, empty for input that is no
        // answer.
        const auto answer =
            c.gesture == 'k' ? ConfirmPrompt::answerOfKey(c.number) : ConfirmPrompt::answerOfDigit(c.number);
        // Test for presence, not for the value: a "no" is an optional holding false. answer()
        // closes the prompt and hands back the callback, which runs only because the caller calls
        // it; an unrelated key never gets that far and the prompt stays open.
        if (answer.has_value())
            if (const auto action = prompt.answer(*answer))
                action();
        EXPECT_EQ(prompt.isOpen(), !c.closes);
        EXPECT_EQ(yes, c.yesCalls);
        EXPECT_EQ(no, c.noCalls);
    }
}

TEST(LcdPageModelPrompt, TheRowsShowTheQuestionTheHintAndTheShortForm)
{
    ovra::frontpanel::ConfirmPrompt prompt;
    prompt.open("Question", "abcdefghijklmnopqrs", nullptr, nullptr);
    EXPECT_EQ(prompt.rows(), juce::StringArray({"Question", "abcdefghijklmnopq~", "(yes/no)", "9=Yes  7=No"}))
        << "a subject of 19 characters is cut to 18";
    prompt.setHint("Saved");
    EXPECT_EQ(prompt.rows()[2], "Saved");
    prompt.open("Export beat?", "120 bpm", nullptr, nullptr);
    EXPECT_EQ(prompt.rows()[2], "(yes/no)") << "a new question drops the hint";
    // The short form blanks the hint row and replaces the key legend; question and subject stay.
    prompt.showShortForm();
    EXPECT_EQ(prompt.rows(), juce::StringArray({"Export beat?", "120 bpm", "", "Confirm? (y/n)"}));
    // Opened without callbacks, the prompt returns an empty function, which tests false, yet it
    // still closes. Callers must test the result before calling it.
    EXPECT_FALSE(prompt.answer(true)) << "no answer was given to do";
    EXPECT_FALSE(prompt.isOpen());
    EXPECT_FALSE(prompt.answer(true)) << "a closed prompt answers nothing";
    prompt.open("Again?", "", nullptr, nullptr);
    EXPECT_EQ(prompt.rows(), juce::StringArray({"Again?", "", "(yes/no)", "9=Yes  7=No"}))
        << "an answer ends the short form";
}

TEST(LcdPageModelPrompt, ClosingWithItsPageAnswersNoOnceAndHidingAnswersNothing)
{
    ovra::frontpanel::ConfirmPrompt prompt;
    int yes = 0;
    int no = 0;
    prompt.open("Discard changes?", "song", [&yes] { ++yes; }, [&no] { ++no; });
    // dismiss() closes the prompt and returns its "no" callback for the caller to run.
    if (const auto onNo = prompt.dismiss())
        onNo();
    EXPECT_FALSE(prompt.isOpen());
    EXPECT_EQ(no, 1);
    EXPECT_FALSE(prompt.dismiss()) << "the answer is handed over once";
    // The counters are not reset, so a final count of 1 for "no" shows that the hidden prompt ran
    // nothing.
    prompt.open("Discard changes?", "song", [&yes] { ++yes; }, [&no] { ++no; });
    prompt.hide();
    EXPECT_FALSE(prompt.isOpen());
    EXPECT_FALSE(prompt.dismiss()) << "a hidden prompt has no answer to give";
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(no, 1);
}

namespace
{
struct ListCase
{
    const char* name;
    int count;
    std::vector<int> steps;
    int selected;
    // Index of the entry on the first shown row.
    int top;
};
} // namespace

TEST(LcdPageModelList, ArrowStepsMoveTheSelectionAndTheShownRowsFollowIt)
{
    // Three entries are shown at a time, and top moves only as far as needed to keep the selection
    // visible. From selection 4 with top 2, three steps left pass 3 and 2 without scrolling;
    // reaching 1 pulls top to 1. An empty list also reports selection 0, so count() has to be
    // checked before that index is used.
    const ListCase cases[] = {
        {"right steps down", 5, {1, 1}, 2, 0},
        {"the fourth entry scrolls one row", 5, {1, 1, 1}, 3, 1},
        {"the selection stops at the last entry", 5, {1, 1, 1, 1, 1, 1}, 4, 2},
        {"left steps back and scrolls up", 5, {1, 1, 1, 1, -1, -1, -1}, 1, 1},
        {"the selection stops at the first entry", 5, {-1, -1}, 0, 0},
        {"an empty list keeps the first row", 0, {1, 1}, 0, 0},
        {"one entry", 1, {1}, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ovra::frontpanel::ListPage list;
        list.start(c.count);
        for (const int direction : c.steps)
            list.step(direction);
        EXPECT_EQ(list.selected(), c.selected);
        EXPECT_EQ(list.top(), c.top);
        EXPECT_EQ(list.count(), c.count);
    }
}

TEST(LcdPageModelList, AShorterListKeepsTheSelectionOnItsLastEntryAndShown)
{
    ovra::frontpanel::ListPage list;
    list.start(8);
    // Six steps reach index 6, and the three-row window then starts at 6 - 2 = 4.
    for (int i = 0; i < 6; ++i)
        list.step(1);
    ASSERT_EQ(list.selected(), 6);
    ASSERT_EQ(list.top(), 4);
    list.keepWithin(3);
    EXPECT_EQ(list.selected(), 2);
    // Top drops from 4 only to 2, just enough to show entry 2; the window is not filled up with
    // the entries above it.
    EXPECT_EQ(list.top(), 2);
    list.keepWithin(10);
    EXPECT_EQ(list.selected(), 2) << "a longer list leaves the selection where it is";
    list.keepWithin(0);
    EXPECT_EQ(list.selected(), 0);
    EXPECT_EQ(list.top(), 0);
    list.setCount(4);
    EXPECT_EQ(list.count(), 4);
    list.start(2);
    EXPECT_EQ(list.selected(), 0);
}

TEST(LcdPageModelLists, TheMixListStopsAtItsEndsAndTheEffectBrowserGoesRound)
{
    struct StepCase
    {
        // Number of single steps taken in a list of three before the step under test.
        int start;
        int step;
        int count;
        int mix;
        int effect;
    };
    // At the ends of three entries the mix list stays put, while the effect browser goes from 2 to
    // 0 and from 0 to 2. With no entries both stay at 0. In the last case the list shrinks from
    // three to one: stepping back from 2 would give 1, which no longer exists, so both land on 0.
    const StepCase cases[] = {
        {0, 1, 3, 1, 1},   {2, 1, 3, 2, 0},  {0, -1, 3, 0, 2}, {1, -1, 3, 0, 0},
        {0, 1, 0, 0, 0},   {0, -1, 0, 0, 0}, {2, -1, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        ovra::frontpanel::MixListPage mixes;
        ovra::frontpanel::EffectBrowserPage effects;
        for (int i = 0; i < c.start; ++i)
        {
            mixes.step(1, 3);
            effects.step(1, 3);
        }
        // The count comes with each step, so a list that has changed length since the last one is
        // handled here.
        mixes.step(c.step, c.count);
        effects.step(c.step, c.count);
        EXPECT_EQ(mixes.highlight(), c.mix) << c.start << " " << c.step << " of " << c.count;
        EXPECT_EQ(effects.index(), c.effect) << c.start << " " << c.step << " of " << c.count;
    }
    ovra::frontpanel::MixListPage shrunk;
    shrunk.step(1, 5);
    shrunk.step(1, 5);
    // Two steps had reached index 2; in a list of two the last index is 1, and keepWithin()
    // returns the corrected highlight.
    EXPECT_EQ(shrunk.keepWithin(2), 1) << "the highlight stays on the last of a shorter list";
}
