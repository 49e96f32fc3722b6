#pragma once

namespace ovra::test
{
// Delivers every message already queued for the message thread (the test thread), the
// way the application's event loop would, and returns when none is left.
void deliverQueuedMessages();
} // namespace ovra::test
