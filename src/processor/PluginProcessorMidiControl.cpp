#include "processor/PluginProcessor.h"

#include "midi/BindingEngine.h"
#include "midi/MidiConnectAckStore.h"
#include "midi/MidiFeedbackPort.h"
#include "midi/MidiLearnController.h"
#include "midi/MidiMappingEditor.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"

namespace ovra
{
// The message-thread side of the MIDI input: the binding engine drains what the router queued,
// learn sees it first, and controller feedback hears what the bindings set so that it does not
// echo it. After every tick of the binding engine the host slots are brought up to date.
void PluginProcessor::createMidiControlObjects()
{
    mBindingEngine = std::make_unique<BindingEngine>(*mMidiRouter, mControlRegistry);
    mMidiLearn = std::make_unique<MidiLearnController>(*mMidiRouter, mControlRegistry);
    mBindingEngine->learnSink = mMidiLearn.get();
    mMidiFeedback = std::make_unique<MidiFeedbackPort>(*mMidiRouter, mControlRegistry, *getMidiOutputPort());
    mBindingEngine->onValueApplied = [this](ControlAddressId id, float value)
    { mMidiFeedback->noteValue(id, value); };
    mBindingEngine->afterTick = [this]
    {
        runHostSlotSync();
        bindingTickEnded();
    };
    mMappingStore = std::make_unique<MidiMappingStore>(*mMidiRouter, mControlRegistry,
                                                       MidiMappingStore::mappingsFolder());
    mConnectAcks = std::make_unique<MidiConnectAckStore>();
    mMappingEditor = std::make_unique<MidiMappingEditor>(*mMidiRouter, mEditHistory, mControlRegistry);
    mMappingEditor->attachLearn(mMidiLearn.get());
    mMappingEditor->setMappingStore(mMappingStore.get());
    mMappingEditor->autoSave = [this](int slot) { autoSaveMidiMapping(slot); };
    mBindingEngine->startTimer(bindingTickMs);
}

void PluginProcessor::autoSaveMidiMapping(int slot)
{
    if (slot == 0)
        return;
    for (const auto& record : mMidiRouter->getDeviceManager().getDevices())
        if (record.slot == slot && record.name.isNotEmpty())
        {
            mMappingStore->saveUserMap(record.name);
            return;
        }
}

void PluginProcessor::followMidiOutputForFeedback()
{
    const auto* devicePort = getDeviceMidiOutputPort();
    const bool open = devicePort != nullptr && devicePort->isOpen();
    if (open && !mMidiFeedback->isTimerRunning())
        mMidiFeedback->startTimer(MidiFeedbackPort::tickMs);
    else if (!open && mMidiFeedback->isTimerRunning())
        mMidiFeedback->stopTimer();
}
} // namespace ovra
