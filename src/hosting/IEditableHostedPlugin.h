#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace ovra
{
// What plug-in editor windows and the screen ask of a hosted effect or instrument.
// Message thread.
class IEditableHostedPlugin
{
public:
    virtual ~IEditableHostedPlugin() = default;

    // A plug-in instance exists (it may not be prepared or published yet).
    virtual bool hasInstance() const noexcept = 0;
    // A prepared plug-in instance is published to the audio thread.
    virtual bool isLoaded() const noexcept = 0;
    // The owned instance while isLoaded, else null.
    virtual juce::AudioPluginInstance* getInstanceIfLoaded() const noexcept = 0;
    // The plug-in's latency in samples.
    virtual int getLatencySamples() const noexcept = 0;
    // The serial of the instance it holds (never reused in the process, unlike an address); 0
    // without one.
    virtual uint64_t getInstanceSerial() const noexcept = 0;
};
} // namespace ovra
