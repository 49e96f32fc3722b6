/*
 * Runs the erase and copy questions as small state machines: begin() resets one, digits or a pad
 * move its stage, and rows() draws the page from that stage. No segment is changed here; the
 * answer goes back to the caller, which learns what to change from clears() or edit(). A number is
 * complete at its second digit, and on a question 7 means no and 9 means yes.
 */
#include "frontpanel/SegmentPrompts.h"

#include "frontpanel/LcdTexts.h"

namespace ovra::frontpanel
{
namespace
{
constexpr int lastSegment = 99;
constexpr int maxSegmentBars = 99;

LcdCell blinkingAt(int column, int row)
{
    return LcdCell{column, row, 0};
}

// A row with the first typed digit, the cursor right after it.
void typedRow(PromptRows& page, int row, const juce::String& label, const TwoDigitEntry& typed,
              int emptyColumn)
{
    if (typed.count() == 0)
    {
        page.rows.set(row, label);
        page.cursor = blinkingAt(emptyColumn, row);
        return;
    }
    const auto text = label + " " + juce::String(typed.firstDigit());
    page.rows.set(row, text);
    page.cursor = blinkingAt(cellAfterCentred(text), row);
}
} // namespace

int cellAfterCentred(const juce::String& text) noexcept
{
    // The left margin is half the free cells, rounded down: 15 characters leave 5 free, so the
    // text fills columns 2 to 16 and the result is 17. A text of 20 or more would give 20, which
    // is limited to the last column, 19.
    const int n = juce::jmin(20, text.length());
    return juce::jlimit(0, 19, n + (20 - n) / 2);
}

//==============================================================================
void ErasePrompt::begin() noexcept
{
    mStage = Stage::choosing;
    mTyped.clear();
    mPad = -1;
    mSegment = -1;
}

bool ErasePrompt::typeDigit(int digit) noexcept
{
    if (mStage == Stage::choosing)
    {
        if (digit >= 0 && digit <= 9 && mTyped.push(digit) && mTyped.isFull())
        {
            mSegment = juce::jlimit(0, lastSegment, mTyped.value());
            mStage = Stage::wholeSegment;
        }
        return false;
    }
    if (digit == 7)
    {
        mStage = Stage::choosing;
        // Without this the two old digits would still fill the entry when typing starts again.
        mTyped.clear();
    }
    return digit == 9;
}

// Works from any stage, so a pad pressed after one digit, or during a question, replaces what was
// asked. The half-typed digit stays in the entry but is not drawn, and a later 7 clears it.
void ErasePrompt::pickPad(int pad, int activeSegment) noexcept
{
    mPad = pad;
    mSegment = activeSegment;
    mStage = Stage::padRow;
}

// Keeps the stage and the segment, so undoName() still gives the right name afterwards. The pad is
// forgotten, so clears() no longer matches it: run a pad row's clear before calling this.
void ErasePrompt::end() noexcept
{
    mTyped.clear();
    mPad = -1;
}

juce::String ErasePrompt::undoName() const
{
    return clearsWholeSegment() ? "Clear Segment" : "Clear Pad Row";
}

PromptRows ErasePrompt::rows() const
{
    PromptRows page;
    if (mStage == Stage::padRow)
    {
        const auto label = padLabel(mPad);
        page.rows.set(0, "Erase " + label);
        page.rows.set(2, "Confirm? (yes/no)");
        page.rows.set(3, "Erase " + label + " from Seg " + twoDigits(mSegment));
        return page;
    }
    if (mStage == Stage::wholeSegment)
    {
        page.rows.set(0, "Erase Segment " + twoDigits(mSegment));
        page.rows.set(3, "Confirm? (yes/no)");
        return page;
    }
    page.rows.set(2, "(Select Pad or");
    page.rows.set(3, "Enter Segment #)");
    if (mTyped.count() == 0)
    {
        page.rows.set(0, "Erase");
        page.cursor = blinkingAt(13, 0);
        return page;
    }
    typedRow(page, 0, "Erase Segment", mTyped, 13);
    return page;
}

PromptRows liveEraseHintRows()
{
    PromptRows page;
    page.rows = {"[Live Erase]", "Hold a pad while", "recording to erase", "individual notes"};
    return page;
}

//==============================================================================
void CopyPrompt::begin() noexcept
{
    mStage = Stage::source;
    mTyped.clear();
    mSource = -1;
    mDestination = -1;
    mEmptyNotice = false;
}

// The source must hold notes before the stage moves on, while the destination is taken as typed,
// even when it is empty or equals the source. An answer changes no state here; the caller acts on
// it and ends the prompt.
CopyPrompt::Typed CopyPrompt::typeDigit(int digit, const std::function<bool(int)>& holdsEvents)
{
    if (mStage == Stage::confirm)
    {
        if (digit == 7)
            return Typed::answeredNo;
        return digit == 9 ? Typed::answeredYes : Typed::ignored;
    }
    if (digit < 0 || digit > 9 || mEmptyNotice || !mTyped.push(digit))
        return Typed::ignored;
    if (!mTyped.isFull())
        return Typed::typed;
    const int value = juce::jlimit(0, lastSegment, mTyped.value());
    if (mStage == Stage::source)
    {
        mSource = value;
        // A missing callback counts as an empty segment, since calling an empty std::function
        // would throw. The entry stays full and mSource keeps the number, which the notice shows.
        if (!holdsEvents || !holdsEvents(value))
        {
            mEmptyNotice = true;
            return Typed::sourceEmpty;
        }
        mStage = Stage::destination;
        mTyped.clear();
        return Typed::typed;
    }
    mDestination = value;
    mStage = Stage::confirm;
    return Typed::typed;
}

// Tests the stage, not the notice: during source entry it returns true and drops a typed digit
// even when no notice shows.
bool CopyPrompt::endEmptyNotice() noexcept
{
    if (mStage != Stage::source)
        return false;
    mEmptyNotice = false;
    mTyped.clear();
    return true;
}

void CopyPrompt::end() noexcept
{
    mTyped.clear();
    mEmptyNotice = false;
}

CopyPrompt::Edit CopyPrompt::edit(bool sourceHoldsEvents, bool destinationHoldsEvents, int sourceBars,
                                  int destinationBars) const noexcept
{
    // The numbers are -1 until typed, so an unfinished prompt asks for no edit.
    if (mSource < 0 || mSource > lastSegment || mDestination < 0 || mDestination > lastSegment ||
        !sourceHoldsEvents)
        return Edit::nothing;
    if (mSource != mDestination && !destinationHoldsEvents)
        return Edit::duplicate;
    // A copy onto itself counts its length twice: 49 bars give 98 and append, 50 give 100 and are
    // too long. A duplicate returned above without a length test.
    return destinationBars + sourceBars > maxSegmentBars ? Edit::tooLong : Edit::append;
}

juce::String CopyPrompt::undoName(Edit edit)
{
    switch (edit)
    {
        case Edit::duplicate:
            return "Duplicate Segment";
        case Edit::append:
            return "Append Segment";
        default:
            return {};
    }
}

PromptRows CopyPrompt::rows(bool destinationHoldsEvents) const
{
    PromptRows page;
    if (mStage == Stage::source)
    {
        if (mEmptyNotice)
        {
            page.rows.set(0, "Copy Seg " + twoDigits(mSource));
            page.rows.set(3, "Segment " + twoDigits(mSource) + " is empty");
            return page;
        }
        page.rows.set(3, "Enter Seg # to Copy");
        typedRow(page, 0, "Copy Seg", mTyped, 15);
        return page;
    }
    if (mStage == Stage::destination)
    {
        page.rows.set(0, "Copy Segment " + twoDigits(mSource));
        page.rows.set(3, "Enter Seg# to Paste");
        typedRow(page, 1, "To Segment", mTyped, 15);
        return page;
    }
    // Must agree with edit(), where only a different, empty destination is a duplicate. The length
    // limit is not known here, so a copy that is too long is still offered as an append.
    const bool appends = mDestination == mSource || destinationHoldsEvents;
    page.rows.set(0, (appends ? "Append Segment " : "Copy Segment ") + twoDigits(mSource));
    page.rows.set(1, "To Segment " + twoDigits(mDestination));
    page.rows.set(3, "Confirm? (yes/no)");
    return page;
}
} // namespace ovra::frontpanel
