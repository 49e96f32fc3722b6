#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>

namespace ovra
{
class AudioEngine;
class MidiClockSender;
class MidiClockTransportSource;
class PadManager;
class SequencerState;
class StandaloneDeviceMidiOutputPort;
class SettingsStore;

// What the settings bindings need of the processor itself. Each function reads or writes the
// processor's own state at the time of the call.
struct SettingsBindingHooks
{
    std::function<int()> mainOutputChannel;
    std::function<void(int)> setMainOutputChannel;
    std::function<double()> preparedEngineRate;  // the rate the audio path was prepared at
    std::function<void()> requestReprepare;      // the housekeeping timer re-prepares later
    std::function<bool()> followsExternalClock;
    std::function<void(bool)> setFollowExternalClock;
    std::function<int()> conformProjectToMachineMode; // the number of pads whose decay was reset
    std::function<void(int)> machineModeConformed;    // tells the face how many pads changed
    std::function<void()> publishSequence;
};

// The objects the bindings drive. The clock sender, the MIDI clock transport and the pad note
// numbering may be absent; a key bound to an absent object is not bound (midiClockSyncSource is bound anyway).
struct SettingsBindingTargets
{
    AudioEngine& engine;
    PadManager& pads;
    SequencerState& sequencer;
    MidiClockSender* clockSender = nullptr;
    MidiClockTransportSource* clockTransport = nullptr;
    SettingsBindingHooks processor;
    // The MIDI output port's pad note numbering (1 absolute, 0 relative to the bank); absent
    // when the port has none.
    std::atomic<int>* padNoteMapping = nullptr;
    // The hardware MIDI output of the standalone application; absent in a plug-in.
    StandaloneDeviceMidiOutputPort* devicePort = nullptr;
};

// Binds every machine setting that drives a live component to a getter that reports what the
// component really uses and an applier that makes a value live, in the fixed binding order.
// Binding applies each stored valid value at once. Message thread; once only per store.
void wireSettingsBindings(SettingsStore& store, const SettingsBindingTargets& targets);

// The two halves, in binding order: the engine and audio keys, then the MIDI, metronome,
// sequencer and folder keys.
void wireEngineSettingsBindings(SettingsStore& store, const SettingsBindingTargets& targets);
void wireMidiAndSequencerSettingsBindings(SettingsStore& store, const SettingsBindingTargets& targets);

// At start-up: a stored MIDI output device that is also present as a MIDI input of the same
// name is forgotten (set to the empty text) instead of being opened again. The device lists
// are the platform's at the time of the call.
void forgetLoopedBackMidiOutputDevice(SettingsStore& store, const juce::Array<juce::MidiDeviceInfo>& outputs,
                                      const juce::Array<juce::MidiDeviceInfo>& inputs);
} // namespace ovra
