#pragma once

#include "support/QueuedMessages.h"

#include <functional>

namespace ovra::test
{
// Delivers messages until done() holds; false when it still does not after the given seconds.
bool pumpMessagesUntil(const std::function<bool()>& done, double seconds = 10.0);
} // namespace ovra::test
