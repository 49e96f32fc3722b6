#pragma once

#include <functional>

namespace ovra::test
{
// Delivers every message already queued for the message thread (the test thread), the
// way the application's event loop would, and returns when none is left.
void deliverQueuedMessages();

// Delivers messages until done() holds; false when it still does not after the given seconds.
bool pumpMessagesUntil(const std::function<bool()>& done, double seconds = 10.0);
} // namespace ovra::test
