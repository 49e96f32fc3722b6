#pragma once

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
} // namespace ovra::bench
