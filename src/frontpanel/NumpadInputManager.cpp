/*
 * Builds a number from digits typed most significant first and refuses a digit as soon as no
 * completion could fall within the range. The owner arms the entry with configure and feeds it
 * through pushDigit; reset empties it but keeps it armed, while cancel disarms it. A commit leaves
 * the digits stored, so further digits are refused until the entry is cleared.
 */
#include "frontpanel/NumpadInputManager.h"

#include <algorithm>

namespace ovra::frontpanel
{
void NumpadInputManager::configure(int minValue, int maxValue, int maxDigits)
{
    mMinValue = minValue;
    mMaxValue = maxValue;
    mMaxDigits = std::clamp(maxDigits, 1, maxDigitCount);
    clearDigits();
    mActive = true;
}

void NumpadInputManager::reset()
{
    if (!mActive)
        return;
    clearDigits();
    mListeners.call([](Listener& l) { l.entryReset(); });
}

void NumpadInputManager::cancel()
{
    if (!mActive)
        return;
    mActive = false;
    clearDigits();
    mListeners.call([](Listener& l) { l.entryCancelled(); });
}

NumpadInputManager::PushResult NumpadInputManager::pushDigit(int digit)
{
    if (digit < 0 || digit > 9 || !mActive || mDigitCount >= mMaxDigits)
        return refused;

    // The new digit is the units and earlier ones weigh 10, then 100: 1, 2, 5 gives 5 + 20 + 100 =
    // 125.
    int value = digit;
    for (int i = mDigitCount - 1, scale = 10; i >= 0; --i, scale *= 10)
        value += mDigits[static_cast<std::size_t>(i)] * scale;
    const int remaining = mMaxDigits - (mDigitCount + 1);
    const int position = mDigitCount;

    if (remaining == 0)
    {
        if (value < mMinValue || value > mMaxValue)
            return refused;
        // Stored before the listeners run, so one that clears the entry from valueCommitted leaves
        // it empty.
        mDigits[static_cast<std::size_t>(mDigitCount++)] = digit;
        mListeners.call([digit, position](Listener& l) { l.digitAccepted(digit, position); });
        mListeners.call([value](Listener& l) { l.valueCommitted(value); });
        return committed;
    }

    int power = 1;
    for (int i = 0; i < remaining; ++i)
        power *= 10;
    // For 1..15 in two digits, a first 1 spans 10..19 and overlaps the range; a first 2 spans
    // 20..29 and is refused.
    const int lowest = value * power;
    const int highest = lowest + power - 1;
    if (lowest > mMaxValue || highest < mMinValue)
        return refused;
    mDigits[static_cast<std::size_t>(mDigitCount++)] = digit;
    mListeners.call([digit, position](Listener& l) { l.digitAccepted(digit, position); });
    return accepted;
}

int NumpadInputManager::digitAt(int position) const noexcept
{
    if (position < 0 || position >= mDigitCount)
        return -1;
    return mDigits[static_cast<std::size_t>(position)];
}

void NumpadInputManager::clearDigits() noexcept
{
    mDigits = {};
    mDigitCount = 0;
}
} // namespace ovra::frontpanel
