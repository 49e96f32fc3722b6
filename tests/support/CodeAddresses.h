#pragma once

#include <juce_core/juce_core.h>

namespace ovra::test
{
// Names the code an address returns to: the functions there, inlined ones first and the one
// they were inlined into last, joined by " < ", as addr2line reads them from the module's debug
// information; the module and offset when it has none. Runs a child process: not for the audio
// thread.
juce::String describeCode(const void* address);

// Whether the named code is the framework's VST3 host working on a plug-in instance's event
// lists (an array of events guarded by a critical section: every call on it locks, though no
// other thread uses it, and it grows at its first events).
bool isFrameworkVst3EventListCode(const juce::String& description);

// Whether the named code is the framework's message-thread check, which takes a mutex in this
// framework version. Its VST3 host makes that check on the render path for each parameter value
// passed to or from a plug-in (its edit controller's parameter dispatcher) and for a plug-in's
// restart request; the program's own render makes it nowhere.
bool isFrameworkMessageThreadCheck(const juce::String& description);
} // namespace ovra::test
