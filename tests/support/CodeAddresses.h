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

// Whether the named code is one of the two locks the framework's VST3 host takes on the render
// path in this framework version:
// - its message-thread check (a mutex), made for each parameter value passed to or from a
//   plug-in (its edit controller's parameter dispatcher) and for a plug-in's restart request;
// - a parameter's listener lock, taken when a controller message in the block's MIDI moves a
//   parameter the plug-in maps to that controller (it sets the parameter and tells its
//   listeners there and then).
// The program's own render makes neither: it tells its own parameters' listeners on the message
// thread only.
bool isFrameworkHostLockOnRender(const juce::String& description);
} // namespace ovra::test
