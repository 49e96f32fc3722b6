#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra
{
// One reading of the high-resolution clock shared by the parts of an audio block that want the
// time: the first of them reads it (the MIDI router, placing its inputs, at the block's
// start), and a later one takes that reading (the device output port, drawing its time line at
// the block's end) rather than reading the clock again. A take finds a reading once; with none
// held it reads the clock itself.
//
// Threads: the audio thread only (source is set before the first block).
class BlockClock
{
public:
    // Milliseconds on the high-resolution counter; empty for the framework's own.
    std::function<double()> source;

    // Reads the clock and holds the reading for a later take in the same block.
    double read() noexcept
    {
        mHeldMs = now();
        mHeld = true;
        return mHeldMs;
    }

    // The reading held since the last read, once; the clock itself when none is held.
    double take() noexcept
    {
        if (!mHeld)
            return now();
        mHeld = false;
        return mHeldMs;
    }

private:
    double now() const { return source ? source() : juce::Time::getMillisecondCounterHiRes(); }

    double mHeldMs = 0.0;
    bool mHeld = false;
};
} // namespace ovra
