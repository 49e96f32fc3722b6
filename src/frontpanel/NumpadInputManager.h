#pragma once

#include "frontpanel/FrontPanelListeners.h"

#include <array>

namespace ovra::frontpanel
{
// A small bounded numeric entry on the numpad: it takes up to maxDigits digits and refuses
// every digit after which no completion could fall inside minValue..maxValue; the last digit
// commits the number. Configured (armed) by its owner, which it tells of every step. Message
// thread only.
class NumpadInputManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A digit was taken at the 0-based position.
        virtual void digitAccepted(int digit, int position) = 0;
        // The last digit completed the entry.
        virtual void valueCommitted(int value) = 0;
        // An active entry was switched off.
        virtual void entryCancelled() = 0;
        // The digits of an active entry were cleared; it stays active.
        virtual void entryReset() = 0;
    };

    enum PushResult : int
    {
        accepted = 0,
        refused = 1,
        committed = 2,
    };

    static constexpr int maxDigitCount = 3;

    // Sets the range and the digit count (1..3), clears the digits and makes the entry
    // active; tells no one.
    void configure(int minValue, int maxValue, int maxDigits);
    // Clears the digits of an active entry and sends entryReset.
    void reset();
    // Switches an active entry off, clears its digits and sends entryCancelled.
    void cancel();
    PushResult pushDigit(int digit);

    bool isActive() const noexcept { return mActive; }
    int getMinValue() const noexcept { return mMinValue; }
    int getMaxValue() const noexcept { return mMaxValue; }
    int getMaxDigits() const noexcept { return mMaxDigits; }
    int getDigitCount() const noexcept { return mDigitCount; }
    // The digit at a position below getDigitCount, else -1.
    int digitAt(int position) const noexcept;

    void addListener(Listener* listener) { mListeners.add(listener); }
    void removeListener(Listener* listener) { mListeners.remove(listener); }

private:
    void clearDigits() noexcept;

    bool mActive = false;
    int mMinValue = 0;
    int mMaxValue = 0;
    int mMaxDigits = 1;
    std::array<int, maxDigitCount> mDigits{};
    int mDigitCount = 0;
    FrontPanelListeners<Listener> mListeners;
};
} // namespace ovra::frontpanel
