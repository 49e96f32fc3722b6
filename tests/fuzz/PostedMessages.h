#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's one-step dispatcher (defined with its event loop, kept out of its headers).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace ovra::fuzz
{
// No event loop runs in a fuzz program, so what an input posts to the message thread (change
// broadcasts, notices, repaints, async updates of objects already gone) would pile up in the
// queue for the whole run and never run. A target that makes message-thread objects delivers
// each input's messages before it returns, as the program's loop would.
inline void deliverPostedMessages()
{
    for (int round = 0; round < 10000 && juce::dispatchNextMessageOnSystemQueue(true); ++round)
    {
    }
}
} // namespace ovra::fuzz
