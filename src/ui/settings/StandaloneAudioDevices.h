#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace ovra::ui
{
// The standalone program's audio device manager as the settings screen reaches it: the
// application installs the accessor once its device holder exists and empties it before the
// holder goes. Null in a plug-in build, before start-up and after shut-down. Message thread.
void setStandaloneDeviceManagerAccessor(std::function<juce::AudioDeviceManager*()> accessor);
juce::AudioDeviceManager* standaloneDeviceManager();
} // namespace ovra::ui
