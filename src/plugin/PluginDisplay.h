#pragma once

// What the plug-in build does about the X display. The framework's VST3 wrapper opens one for
// its own message thread as each instance is made, whether or not the host ever opens an
// editor; rendering, state and parameters need none.
namespace ovra::plugin
{
// What the framework inside the plug-in reads for DISPLAY when the host's environment names no
// display: no display at all, where the framework would otherwise fall back to ":0.0" (a display
// that may be anyone's). Only the plug-in's own code reads it; the host's environment stays as it
// is.
constexpr const char* noDisplayName = "ovra-no-display";

// Closes the framework's connection to the display unless an editor of the plug-in is open: the
// editor opens one again when the host opens it. Message thread (or with its lock held).
void closeDisplayWhileNoEditorIsOpen();

// Opens the framework's connection to the display if it is not open, and makes every request the
// framework sends on it from then on one that survives the window it names going: the framework
// asks about windows that are not its own (the host's, the window manager's frames) as it follows
// the focus and the windows it lies in, and any of them may be gone by the time the server reads
// the request. Its errors are the plug-in's own (ui/kit/X11ErrorScope.h), never the host's.
// Message thread (or with its lock held).
void guardFrameworkDisplay();
} // namespace ovra::plugin
