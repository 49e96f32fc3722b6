#pragma once

#include <juce_core/juce_core.h>

namespace ovra::ui
{
// A MIDI device name as titles, messages and rows show it: the name comes from a driver and may
// carry control characters (C0, DEL and C1), each of which is shown as "?". The exact name
// stays what keys files, acknowledgements and device lookups.
juce::String printableDeviceName(const juce::String& name);
} // namespace ovra::ui
