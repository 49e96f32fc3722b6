#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's one-step dispatcher (defined with its event loop, declared here because
// the framework keeps it out of its headers).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace ovra::test
{
void deliverQueuedMessages()
{
    // A message may post another; a few empty rounds in a row mean the queue is drained.
    int idleRounds = 0;
    for (int round = 0; round < 10000 && idleRounds < 3; ++round)
        idleRounds = juce::dispatchNextMessageOnSystemQueue(true) ? 0 : idleRounds + 1;
}

bool pumpMessagesUntil(const std::function<bool()>& done, double seconds)
{
    const auto until = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (!done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > until)
            return false;
        deliverQueuedMessages();
        juce::Thread::sleep(2);
    }
    return true;
}
} // namespace ovra::test
