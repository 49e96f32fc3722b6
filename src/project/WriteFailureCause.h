#pragma once

#include <juce_core/juce_core.h>

namespace ovra::project
{
// The system's reason for a failed write, in words a user acts on where there are some ("the
// disk is full", "no permission to write in that folder"); any other reason as the system gives
// it, "the system gave no reason" for none. The framework hands the reason over as the system's
// text, so it is compared with the system's own texts for each cause, in whatever language those
// come.
juce::String plainWriteCause(const juce::String& systemMessage);
} // namespace ovra::project
