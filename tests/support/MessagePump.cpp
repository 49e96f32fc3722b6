/*
 * Alternates asking the condition with delivering messages and a 2 ms sleep; a condition that
 * already holds succeeds even with zero seconds.
 */
#include "support/MessagePump.h"

namespace ovra::test
{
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
