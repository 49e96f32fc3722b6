#pragma once

// What the plug-in build does about the X display. The framework's VST3 wrapper opens one for
// its own message thread as each instance is made, whether or not the host ever opens an
// editor; rendering, state and parameters need none.
namespace ovra::plugin
{
// The name DISPLAY gets when the host's environment names no display: no display at all, where
// the framework would otherwise fall back to ":0.0" (a display that may be anyone's).
constexpr const char* noDisplayName = "ovra-no-display";

// Closes the framework's connection to the display unless an editor of the plug-in is open: the
// editor opens one again when the host opens it. Message thread (or with its lock held).
void closeDisplayWhileNoEditorIsOpen();
} // namespace ovra::plugin
