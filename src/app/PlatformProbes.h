#pragma once

#include "platform/BluetoothRadio.h"

#include <juce_graphics/juce_graphics.h>

namespace ovra::app
{
// The icon of a plug-in from what the scan knows of it. There are no Audio Units here, and
// bundles carry no icon the program could show: always a null image.
juce::Image loadAudioUnitIcon(const juce::String& formatName, const juce::String& fileOrIdentifier, int size);

// A four-character code: trimmed, padded with blanks to four, the first four characters'
// low 8 bits combined high to low.
juce::uint32 fourCharCodeFromString(const juce::String& text);
} // namespace ovra::app
