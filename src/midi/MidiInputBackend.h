#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace ovra
{
// How the MIDI device slots list and open the system's MIDI inputs. The program uses the
// framework's devices (makeSystemMidiInputBackend); tests put scripted devices behind it.
// Message thread.
class MidiInputBackend
{
public:
    // An opened input; it delivers to the callback it was opened with between start and stop.
    class OpenInput
    {
    public:
        virtual ~OpenInput() = default;
        virtual void start() = 0;
        virtual void stop() = 0;
    };

    virtual ~MidiInputBackend() = default;

    // The inputs present now, in the system's order.
    virtual juce::Array<juce::MidiDeviceInfo> availableDevices() = 0;
    // Null when the device cannot be opened.
    virtual std::unique_ptr<OpenInput> openDevice(const juce::String& identifier,
                                                  juce::MidiInputCallback* callback) = 0;
};

// The system's MIDI inputs through the framework.
std::unique_ptr<MidiInputBackend> makeSystemMidiInputBackend();
} // namespace ovra
