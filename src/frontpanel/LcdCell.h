#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The LCD's cells as the page model writes them, and the two-digit numbers its pages take.
namespace ovra::frontpanel
{
// A cell of the LCD that a typed digit writes.
struct LcdCell
{
    int column = -1;
    int row = 0;
    juce::juce_wchar character = 0;
};

// A number of two digits typed on the numpad (a segment, the swing, a channel).
class TwoDigitEntry
{
public:
    // Takes a digit while fewer than two are typed; false when it is full.
    bool push(int digit) noexcept;
    // The number of the two digits (0..99).
    int value() const noexcept { return 10 * mDigits[0] + mDigits[1]; }
    // The number, and the entry empty again.
    int take() noexcept;
    void clear() noexcept { mCount = 0; }

    int count() const noexcept { return mCount; }
    bool isFull() const noexcept { return mCount >= 2; }
    int firstDigit() const noexcept { return mDigits[0]; }

private:
    std::array<int, 2> mDigits{};
    int mCount = 0;
};
} // namespace ovra::frontpanel
