#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace ovra::platform
{
enum class BluetoothRadioState
{
    unknown = 0,
    poweredOn = 1,
    poweredOff = 2,
    unauthorized = 3,
    unsupported = 4
};

// Bluetooth MIDI pairing is not offered here: the answer is always `unsupported`, given at
// once. An empty callback is ignored.
void queryBluetoothRadioState(std::function<void(BluetoothRadioState)> callback);

// There is no plug-in factory class to hook here: always false.
bool installAuv3BusNameHook(void* factoryClass);
} // namespace ovra::platform

namespace ovra
{
// The icon of a plug-in from what the scan knows of it. There are no Audio Units here, and
// bundles carry no icon the program could show: always a null image.
juce::Image loadAudioUnitIcon(const juce::String& formatName, const juce::String& fileOrIdentifier, int size);

// A four-character code: trimmed, padded with blanks to four, the first four characters'
// low 8 bits combined high to low.
juce::uint32 fourCharCodeFromString(const juce::String& text);
} // namespace ovra
