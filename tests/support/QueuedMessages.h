#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's one-step dispatcher (defined with its event loop, declared here because the
// framework keeps it out of its headers).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace ovra::test
{
// Delivers every message already queued for the message thread (the calling thread), the way
// the application's event loop would, and returns when none is left. Tests and fuzz programs
// run no event loop of their own: without this, what they post would pile up and never run.
inline void deliverQueuedMessages()
{
    // A message may post another; a few empty rounds in a row mean the queue is drained.
    int idleRounds = 0;
    for (int round = 0; round < 10000 && idleRounds < 3; ++round)
        idleRounds = juce::dispatchNextMessageOnSystemQueue(true) ? 0 : idleRounds + 1;
}
} // namespace ovra::test
