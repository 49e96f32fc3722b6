/*
 * Implements the MIDI input backend on JUCE's own device list and input class, wrapping an opened
 * juce::MidiInput in an object that owns it and forwards start and stop to it.
 */
#include "midi/MidiInputBackend.h"

namespace ovra
{
namespace
{
class SystemOpenInput final : public MidiInputBackend::OpenInput
{
public:
    explicit SystemOpenInput(std::unique_ptr<juce::MidiInput> input)
        : mInput(std::move(input))
    {
    }
    void start() override { mInput->start(); }
    void stop() override { mInput->stop(); }

private:
    std::unique_ptr<juce::MidiInput> mInput;
};

class SystemMidiInputBackend final : public MidiInputBackend
{
public:
    juce::Array<juce::MidiDeviceInfo> availableDevices() override
    {
        return juce::MidiInput::getAvailableDevices();
    }

    std::unique_ptr<OpenInput> openDevice(const juce::String& identifier,
                                          juce::MidiInputCallback* callback) override
    {
        auto input = juce::MidiInput::openDevice(identifier, callback);
        // A failed open is passed on as null, so SystemOpenInput is not built around an empty
        // pointer that start and stop would dereference.
        if (input == nullptr)
            return nullptr;
        return std::make_unique<SystemOpenInput>(std::move(input));
    }
};
} // namespace

std::unique_ptr<MidiInputBackend> makeSystemMidiInputBackend()
{
    return std::make_unique<SystemMidiInputBackend>();
}
} // namespace ovra
