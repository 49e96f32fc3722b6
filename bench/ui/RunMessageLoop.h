#pragma once

#include "ui/CpuTime.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's one-step dispatcher (defined with its event loop, kept out of its headers).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace ovra::bench
{
// Runs the message loop for a while, sleeping in the system's queue between messages (timers
// post theirs), so that the loop itself costs no CPU.
inline void runMessageLoopFor(int milliseconds)
{
    struct Stop : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            done = true;
        }
        bool done = false;
    } stop;
    stop.startTimer(milliseconds);
    while (!stop.done)
        juce::dispatchNextMessageOnSystemQueue(false);
}

// Runs the message loop for the time and returns the processor time the whole process used
// as a share of one core.
inline double idleCoreShare(int milliseconds)
{
    const double cpu = cpuSecondsOf();
    const double wall = juce::Time::getMillisecondCounterHiRes();
    runMessageLoopFor(milliseconds);
    return (cpuSecondsOf() - cpu) / ((juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0);
}
} // namespace ovra::bench
