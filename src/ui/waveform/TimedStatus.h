#pragma once

#include <juce_core/juce_core.h>

namespace ovra::ui::waveform
{
// The waveform editor's status line: a text shown for a number of the editor's ticks, or until
// it is cleared when given none (a status that waits for something, such as "Analyzing...").
// Message thread.
class TimedStatus
{
public:
    void show(const juce::String& text, int ticks) noexcept
    {
        mText = text;
        mTicks = ticks;
    }
    void clear() noexcept
    {
        mText.clear();
        mTicks = 0;
    }
    // One tick: true when the status ran out at it (and is gone now).
    bool tick() noexcept
    {
        if (mTicks <= 0 || --mTicks > 0)
            return false;
        mText.clear();
        return true;
    }
    // Clears a status that waits (shown without ticks); true when there was one.
    bool clearWaiting() noexcept
    {
        if (mTicks != 0 || mText.isEmpty())
            return false;
        mText.clear();
        return true;
    }

    const juce::String& text() const noexcept { return mText; }
    int ticksLeft() const noexcept { return mTicks; }

private:
    juce::String mText;
    int mTicks = 0;
};
} // namespace ovra::ui::waveform
