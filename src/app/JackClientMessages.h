#pragma once

namespace ovra::app
{
// The JACK client library prints its errors and notices to the error stream unless told
// otherwise: every look for a JACK server where none runs (the framework's device type looks
// at every start) writes five lines about sockets and shared memory that say nothing to a
// user. This gives the library handlers that drop them. The framework puts its own error
// handler in place once it has opened a client. Message thread, before the audio devices are
// created; does nothing when the library is not installed.
void quietJackClientMessages();
} // namespace ovra::app
