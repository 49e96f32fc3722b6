#pragma once

namespace juce
{
class AudioProcessorEditor;
}

namespace ovra::plugin
{
// Keeps the plug-in's messages running with no editor attached. The framework's VST3 wrapper runs
// them on a thread of its own until a host lends an editor its event loop, and starts that thread
// again only once the host has released every view; a host that keeps a view it no longer shows
// leaves nothing to run them, and the binding engine, the timers and every posted call stop with
// the window. Each editor the plug-in builds is watched: when it goes, a check follows (see
// platform/MessageLoopWatch.h) that starts the framework's own thread again if no one runs the
// messages.
void watchMessagesAfter(juce::AudioProcessorEditor& editor);

// The watch lives while a processor does: called as each is built and as each goes.
void processorBuilt();
void processorGone();
} // namespace ovra::plugin
