/*
 * Builds one MIDI output port and wires it to the engine and the router. The constructor picks the
 * kind of port and keeps a typed raw pointer to it beside the owning mPort, so exactly one of
 * mPluginBufferPort and mDevicePort is set until disconnect clears both. connect must come before
 * disconnect and clockSender, since it makes the clock sender they dereference.
 */
#include "processor/MidiOutputs.h"

#include "engine/AudioEngine.h"
#include "midi/MidiClockSender.h"
#include "midi/MidiClockTransportSource.h"
#include "midi/MidiRouter.h"
#include "midi/PluginBufferMidiOutputPort.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"

namespace ovra
{
MidiOutputs::DevicePortMaker& MidiOutputs::devicePortMaker()
{
    static DevicePortMaker maker;
    return maker;
}

void MidiOutputs::setDevicePortMaker(DevicePortMaker maker)
{
    // The maker is shared by the whole process; replacing it does not touch ports already built.
    devicePortMaker() = std::move(maker);
}

MidiOutputs::MidiOutputs(bool standalone, const IPadManager* pads)
    : mStandalone(standalone)
{
    if (!standalone)
    {
        auto port = std::make_unique<PluginBufferMidiOutputPort>(pads);
        mPluginBufferPort = port.get();
        mPort = std::move(port);
        return;
    }
    const auto& maker = devicePortMaker();
    auto port = maker ? maker(pads) : nullptr;
    // Covers both no maker set and a maker that returned null.
    if (port == nullptr)
        port = std::make_unique<StandaloneDeviceMidiOutputPort>(pads);
    mDevicePort = port.get();
    mPort = std::move(port);
}

MidiOutputs::~MidiOutputs() = default;

void MidiOutputs::connect(AudioEngine& engine, MidiRouter& router, BlockClock& clock)
{
    engine.setMidiOutputPort(mPort.get());
    router.setThruSink(mPort.get());
    router.setBlockClock(&clock);
    if (mDevicePort != nullptr)
        mDevicePort->setBlockClock(&clock);
    mClockSender = std::make_unique<MidiClockSender>(mPort.get());
    engine.setMidiClockSender(mClockSender.get());
    if (mStandalone)
    {
        mClockTransport = std::make_unique<MidiClockTransportSource>();
        engine.setMidiClockTransport(mClockTransport.get());
        router.setClockSink(mClockTransport.get());
    }
}

void MidiOutputs::disconnect(AudioEngine& engine, MidiRouter& router)
{
    // The clock stop and the note-offs are sent while the engine and the router still hold the
    // port; detaching comes after.
    mClockSender->sendStopNow();
    if (mPluginBufferPort != nullptr)
        mPluginBufferPort->sendAllNotesOff();
    if (mDevicePort != nullptr)
        mDevicePort->sendAllNotesOff();
    engine.setMidiOutputPort(nullptr);
    engine.setMidiClockSender(nullptr);
    engine.setMidiClockTransport(nullptr);
    router.setClockSink(nullptr);
    // The sink must be asked to release its notes before the router forgets it.
    if (auto* thru = router.getThruSink())
        thru->requestReleaseAll();
    router.setThruSink(nullptr);
    // From here on prepare and release skip the port, though mPort still owns it.
    mPluginBufferPort = nullptr;
    mDevicePort = nullptr;
}

void MidiOutputs::prepare(double engineRate, int engineBlockSize)
{
    if (mPluginBufferPort != nullptr)
    {
        mPluginBufferPort->sendAllNotesOff();
        mPluginBufferPort->prepare(engineRate, engineBlockSize);
    }
    if (mDevicePort != nullptr)
    {
        mDevicePort->sendAllNotesOff();
        mDevicePort->prepare(engineRate, engineBlockSize);
    }
}

void MidiOutputs::release()
{
    // The sender is null until connect has run, so release can also come earlier.
    if (mClockSender != nullptr)
        mClockSender->sendStopNow();
    if (mPluginBufferPort != nullptr)
    {
        mPluginBufferPort->sendAllNotesOff();
        mPluginBufferPort->reset();
    }
    if (mDevicePort != nullptr)
    {
        mDevicePort->sendAllNotesOff();
        mDevicePort->reset();
    }
}
} // namespace ovra
