#pragma once

#include <functional>
#include <memory>

namespace ovra
{
class AudioEngine;
class BlockClock;
class IPadManager;
class MidiClockSender;
class MidiClockTransportSource;
class MidiOutputPort;
class MidiRouter;
class PluginBufferMidiOutputPort;
class StandaloneDeviceMidiOutputPort;

// The machine's MIDI output side: the port the engine writes (the plug-in host's buffer, or a
// hardware device in the standalone application), the clock sender on it, and in the program
// the transport that follows incoming MIDI clock. Message thread; the ports' audio-thread side
// is the engine's and the router's.
class MidiOutputs
{
public:
    // What makes the standalone program's hardware MIDI output: the framework's devices unless
    // replaced (before the processor is built; tests give scripted devices).
    using DevicePortMaker = std::function<std::unique_ptr<StandaloneDeviceMidiOutputPort>(const IPadManager*)>;
    static void setDevicePortMaker(DevicePortMaker maker);

    // Makes the port; the pads name the notes it sends.
    MidiOutputs(bool standalone, const IPadManager* pads);
    ~MidiOutputs();

    MidiOutputs(const MidiOutputs&) = delete;
    MidiOutputs& operator=(const MidiOutputs&) = delete;

    // The engine writes the port, the router passes its input through to it and both read the
    // block's clock; then the clock sender, and the clock transport of the program, are made and
    // handed to the engine and the router.
    void connect(AudioEngine& engine, MidiRouter& router, BlockClock& clock);
    // The processor goes: the clock stops, every note ends, and neither the engine nor the
    // router reaches these objects again; the ports are no longer named (they stay until this
    // goes).
    void disconnect(AudioEngine& engine, MidiRouter& router);

    // Every note ends, and the ports are sized for the engine's blocks.
    void prepare(double engineRate, int engineBlockSize);
    // The clock stops, every note ends, the ports forget what waited.
    void release();

    MidiOutputPort* port() const noexcept { return mPort.get(); }
    // Null in the program.
    PluginBufferMidiOutputPort* pluginBufferPort() const noexcept { return mPluginBufferPort; }
    // Null in a plug-in.
    StandaloneDeviceMidiOutputPort* devicePort() const noexcept { return mDevicePort; }
    MidiClockSender& clockSender() const noexcept { return *mClockSender; }
    // Null in a plug-in.
    MidiClockTransportSource* clockTransport() const noexcept { return mClockTransport.get(); }

private:
    static DevicePortMaker& devicePortMaker();

    const bool mStandalone;
    std::unique_ptr<MidiOutputPort> mPort;
    PluginBufferMidiOutputPort* mPluginBufferPort = nullptr;
    StandaloneDeviceMidiOutputPort* mDevicePort = nullptr;
    std::unique_ptr<MidiClockSender> mClockSender;
    std::unique_ptr<MidiClockTransportSource> mClockTransport;
};
} // namespace ovra
