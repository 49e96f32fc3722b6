/*
 * Keeps the state behind the LCD's number entries, the yes/no prompt and the scrolling lists,
 * without drawing anything itself. A typed digit is stored and answered with the cell to write and
 * the cursor's next column, and the press that completes a number also brings its value or the
 * edit to make. The prompt hands its callback back to the caller instead of running it. The list
 * pages keep a selection that must be brought back into range whenever the number of entries
 * changes.
 */
#include "frontpanel/LcdPageModel.h"

#include "frontpanel/LcdTexts.h"
#include "frontpanel/SequenceSetupValues.h"

#include <cmath>
#include <limits>

namespace ovra::frontpanel
{
namespace
{
// Expects a single digit from 0 to 9; a larger value would give a character beyond '9'.
juce::juce_wchar digitCharacter(int digit)
{
    return static_cast<juce::juce_wchar>('0' + digit);
}
} // namespace

//==============================================================================
void TempoEntry::begin() noexcept
{
    mActive = true;
    mExpected = 5;
    mDigits = {};
    mCount = 0;
}

// Column 17 is left out because it separates the whole beats from the hundredths. A position past
// the last digit gives column 19, so the cursor rests on the last cell when the number is
// complete.
int TempoEntry::columnOf(int expected, int position) noexcept
{
    // Row 0 cells of the typed digits: five digits from the hundreds, four from the tens.
    constexpr int fiveDigitColumns[5] = {14, 15, 16, 18, 19};
    constexpr int fourDigitColumns[4] = {15, 16, 18, 19};
    if (position < 0)
        return firstColumn;
    if (expected == 4)
        return position < 4 ? fourDigitColumns[position] : 19;
    return position < 5 ? fiveDigitColumns[position] : 19;
}

TempoEntry::Typed TempoEntry::type(int digit) noexcept
{
    Typed typed;
    // A first digit from 5 up cannot be the hundreds, so the number starts at the tens: 9 puts "0"
    // in the first column and 9 in column 15, and three more digits complete it. A first digit
    // from 0 to 4 leaves five to type.
    if (mCount == 0 && digit >= 5)
    {
        mExpected = 4;
        typed.leadingZero = LcdCell{firstColumn, 0, '0'};
    }
    if (mCount < mExpected)
    {
        mDigits[static_cast<size_t>(mCount)] = digit;
        typed.digit = LcdCell{columnOf(mExpected, mCount), 0, digitCharacter(digit)};
    }
    ++mCount;
    typed.complete = mCount >= mExpected;
    typed.cursorColumn = juce::jlimit(0, 19, columnOf(mExpected, mCount));
    return typed;
}

// The entry stays active and can be typed anew. Old digits may remain in mDigits, since typedTempo
// reads only the positions below mCount.
void TempoEntry::restart() noexcept
{
    mCount = 0;
    mExpected = 5;
}

void TempoEntry::end() noexcept
{
    mActive = false;
    restart();
}

double TempoEntry::typedTempo() const noexcept
{
    // Positions not typed yet count as 0, so an entry can be committed early: 1, 2 gives 120.00,
    // and a lone 9 gives 90.00. Typed in full, 1, 2, 8, 5, 0 gives 128.50.
    const auto typed = [this](int position) { return position < mCount ? mDigits[size_t(position)] : 0; };
    if (mExpected == 4)
        return 10 * typed(0) + typed(1) + (10 * typed(2) + typed(3)) * 0.01;
    return 100 * typed(0) + 10 * typed(1) + typed(2) + (10 * typed(3) + typed(4)) * 0.01;
}

//==============================================================================
bool TwoDigitEntry::push(int digit) noexcept
{
    if (mCount >= 2)
        return false;
    mDigits[static_cast<size_t>(mCount++)] = digit;
    return true;
}

int TwoDigitEntry::take() noexcept
{
    // Resetting the count leaves the digits in place, so value() can still read them afterwards.
    mCount = 0;
    return value();
}

//==============================================================================
std::optional<TypedDigit> HomeNumberEntry::type(int digit, bool songMode) noexcept
{
    // The position is read before the push, which raises the count; it chooses the digit's cell.
    const int position = mNumber.count();
    if (!mNumber.push(digit))
        return std::nullopt;
    mActive = true;
    TypedDigit typed;
    typed.cell = LcdCell{(songMode ? 5 : 4) + position, 0, digitCharacter(digit)};
    if (mNumber.isFull())
    {
        // The second digit ends the entry and brings the number. The first returns no number, only
        // its cell and the cursor one column further.
        mActive = false;
        typed.number = juce::jlimit(0, 99, mNumber.take());
        return typed;
    }
    typed.cursorColumn = juce::jlimit(0, 19, typed.cell.column + 1);
    return typed;
}

std::optional<int> HomeNumberEntry::takeHeldDigit() noexcept
{
    if (mHeldDigit < 0)
        return std::nullopt;
    const int held = mHeldDigit;
    mHeldDigit = -1;
    return held;
}

bool HomeNumberEntry::holdsOnPress(int digit) noexcept
{
    // Only 0 and 1 are held back on press; other digits return false, and the caller handles them
    // at once.
    if (digit != 0 && digit != 1)
        return false;
    mHeldDigit = digit;
    return true;
}

bool HomeNumberEntry::release(int digit) noexcept
{
    // -1 stands for no held digit, so a negative argument is refused; otherwise it would match the
    // empty state and count as a release.
    if (mHeldDigit != digit || digit < 0)
        return false;
    mHeldDigit = -1;
    return true;
}

void HomeNumberEntry::drop() noexcept
{
    mActive = false;
    mNumber.clear();
    mHeldDigit = -1;
}

//==============================================================================
std::optional<PageEdit> SwingEntry::type(int digit, double storedSwing) noexcept
{
    // The first digit returns std::nullopt because the number is not complete yet. The push must
    // come first, as isFull looks at the count it raises.
    if (!mDigits.push(digit) || !mDigits.isFull())
        return std::nullopt;
    const double swing = typedSwing(mDigits.take());
    const double difference = std::abs(swing - storedSwing);
    // Typing the swing that is already stored returns no edit. The comparison allows for rounding,
    // because typedSwing's result may differ from the stored value in its last bits.
    if (difference <= std::numeric_limits<double>::min() ||
        difference <= juce::jmax(std::abs(swing), std::abs(storedSwing)) * std::numeric_limits<double>::epsilon())
        return std::nullopt;
    return PageEdit{swing, "Set Swing"};
}

juce::String SwingEntry::title(double storedSwing, bool machineMode) const
{
    return showsTypedDigit(machineMode) ? swingTypingTitle(mDigits.firstDigit()) : swingTitle(storedSwing);
}

//==============================================================================
std::optional<TypedDigit> ChannelEntry::type(int digit) noexcept
{
    const int position = mDigits.count();
    if (!mDigits.push(digit))
        return std::nullopt;
    TypedDigit typed;
    typed.cell = LcdCell{9 + position, 1, digitCharacter(digit)};
    // The channel is limited to 1 to 32: 00 becomes 1 and 45 becomes 32.
    if (mDigits.isFull())
        typed.number = juce::jlimit(1, 32, mDigits.take());
    else
        typed.cursorColumn = 10;
    return typed;
}

//==============================================================================
void ConfirmPrompt::open(const juce::String& title, const juce::String& subject, std::function<void()> onYes,
                         std::function<void()> onNo)
{
    mTitle = title;
    mSubject = subject;
    mOnYes = std::move(onYes);
    mOnNo = std::move(onNo);
    mHint = {};
    mOpen = true;
}

std::optional<bool> ConfirmPrompt::answerOfKey(int key) noexcept
{
    if (key == tempoKey || key == enterKey)
        return key == enterKey;
    return std::nullopt;
}

std::optional<bool> ConfirmPrompt::answerOfDigit(int digit) noexcept
{
    if (digit == 0 || digit == 7 || digit == 9)
        return digit == 9;
    return std::nullopt;
}

// The prompt is closed and emptied before the callback is returned. When the caller runs it, the
// callback may open another prompt without this one overwriting it. The result is empty if the
// prompt was not open.
std::function<void()> ConfirmPrompt::answer(bool yes)
{
    if (!mOpen)
        return {};
    mOpen = false;
    mShortForm = false;
    mHint = {};
    mTitle = {};
    mSubject = {};
    auto onYes = std::move(mOnYes);
    auto onNo = std::move(mOnNo);
    // A moved-from std::function has no specified content, so both are cleared explicitly.
    mOnYes = nullptr;
    mOnNo = nullptr;
    return yes ? std::move(onYes) : std::move(onNo);
}

// Closing without an answer counts as no: the caller gets the no callback to run, or an empty
// function if the prompt was not open.
std::function<void()> ConfirmPrompt::dismiss()
{
    const bool wasOpen = mOpen;
    mOpen = false;
    mOnYes = nullptr;
    auto onNo = std::move(mOnNo);
    mOnNo = nullptr;
    return wasOpen ? std::move(onNo) : std::function<void()>();
}

juce::StringArray ConfirmPrompt::rows() const
{
    juce::StringArray rows;
    rows.add(mTitle);
    rows.add(confirmSubjectRow(mSubject));
    // The two blank rows make up the four rows of the display and are filled in below.
    rows.add({});
    rows.add({});
    if (mShortForm)
    {
        rows.set(3, "Confirm? (y/n)");
        return rows;
    }
    rows.set(2, mHint.isNotEmpty() ? mHint : juce::String("(yes/no)"));
    rows.set(3, "9=Yes  7=No");
    return rows;
}

//==============================================================================
void ListPage::start(int count) noexcept
{
    mSelected = 0;
    mTop = 0;
    mCount = count;
}

// Scrolls only as far as needed: a selection above the window becomes its top row, one below it
// becomes its last row.
void ListPage::showSelected() noexcept
{
    if (mSelected < mTop)
        mTop = mSelected;
    else if (mSelected > mTop + shownRows - 1)
        mTop = mSelected - (shownRows - 1);
}

// Call this when the number of entries changes. An empty list gives last = 0, so selection and top
// both go to 0.
void ListPage::keepWithin(int count) noexcept
{
    const int last = count < 2 ? 0 : count - 1;
    mCount = count;
    mSelected = juce::jlimit(0, last, mSelected);
    showSelected();
    mTop = juce::jlimit(0, last, mTop);
}

void ListPage::step(int direction) noexcept
{
    // Stops at both ends instead of wrapping round. With no entries the inner jmax keeps the upper
    // limit at 0, so the selection cannot become -1.
    mSelected = direction < 0 ? juce::jmax(0, mSelected - 1) : juce::jmin(juce::jmax(0, mCount - 1), mSelected + 1);
    showSelected();
}
//==============================================================================
void MixListPage::step(int step, int count) noexcept
{
    if (count <= 0)
        return;
    // From a negative highlight either arrow lands on the first mix. Limiting to count - 1 also
    // brings back a highlight left over from a longer list: 9 with four mixes steps back to 3.
    if (step > 0)
        mHighlight = mHighlight < -1 ? 0 : juce::jmin(mHighlight + 1, count - 1);
    else
        mHighlight = mHighlight > 0 ? juce::jmin(mHighlight - 1, count - 1) : 0;
}

int MixListPage::keepWithin(int count) noexcept
{
    mHighlight = juce::jlimit(0, juce::jmax(0, count - 1), mHighlight);
    return mHighlight;
}

void EffectBrowserPage::step(int step, int count) noexcept
{
    // Wraps round at both ends. In C++ the remainder of a negative number is negative, hence the
    // added count: from index 0 of 5, step -1 gives -1, then 4.
    if (count > 0)
        mIndex = ((mIndex + step) % count + count) % count;
}
} // namespace ovra::frontpanel
