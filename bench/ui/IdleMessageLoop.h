#pragma once

#include "ui/ProcessCpuTime.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's one-step dispatcher (defined with its event loop, kept out of its headers).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace ovra::bench
{
// Runs the message loop for a while the way the program's event loop does: it sleeps in the
// system's queue between messages (timers post theirs), so that the loop itself costs nothing
// and an idle measure sees only what the program does. A timer ends it.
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

// Runs the message loop for the time and returns the processor time the process used as a
// share of one core.
inline double idleCoreShare(int milliseconds)
{
    const double cpu = processCpuSeconds();
    const double wall = juce::Time::getMillisecondCounterHiRes();
    runMessageLoopFor(milliseconds);
    return (processCpuSeconds() - cpu) / ((juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0);
}
} // namespace ovra::bench
