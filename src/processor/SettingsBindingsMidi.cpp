/*
 * Ties the MIDI, metronome, sequencer and folder settings to the components that hold them. Values
 * kept in the sequencer's trees are looked up again at each call instead of being captured, and a
 * missing tree makes a getter report a default and an applier do nothing. Tree writes pass no undo
 * manager, so a setting never becomes an undo step. Where a component works from its own copy, the
 * applier writes the tree first and then tells that component.
 */
#include "processor/SettingsBindings.h"

#include "engine/AudioEngine.h"
#include "midi/MidiClockSender.h"
#include "midi/MidiClockTransportSource.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/SequencerState.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectFolders.h"
#include "sequencer/ProjectSequencingLookups.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// A metronome choice outside its range is reported as 1 (what the engine falls back to).
int reportedChoice(const juce::ValueTree& recorder, const juce::Identifier& key, int highest)
{
    // With a highest of 2, a stored 3 or -1 is reported as 1, while 0 and 2 stay as they are. A
    // missing tree or property gives 1 as well.
    const int value = recorder.isValid() ? static_cast<int>(recorder.getProperty(key, 1)) : 1;
    return value < 0 || value > highest ? 1 : value;
}

float unitRange(double value)
{
    // NaN is tested first because std::clamp would hand it through unchanged. 1.7 becomes 1 and
    // -0.2 becomes 0.
    const auto narrowed = static_cast<float>(value);
    return std::isnan(narrowed) ? 0.0f : std::clamp(narrowed, 0.0f, 1.0f);
}

void bindRecorderChoice(SettingsStore& store, AudioEngine& engine, SequencerState& sequencer,
                        const juce::Identifier& key, int highest)
{
    store.bind(
        key, [&sequencer, key, highest] { return juce::var(reportedChoice(sequencer.getRecorderTree(), key, highest)); },
        [&engine, &sequencer, key](const juce::var& value) {
            auto recorder = sequencer.getRecorderTree();
            if (!recorder.isValid())
                return;
            // Written without a range check: with a highest of 2, a 5 stays in the tree as 5 and
            // the getter reports it as 1.
            recorder.setProperty(key, static_cast<int>(value), nullptr);
            engine.applyMetronomeSettings(recorder);
        },
        true);
}
} // namespace

void forgetLoopedBackMidiOutputDevice(SettingsStore& store, const juce::Array<juce::MidiDeviceInfo>& outputs,
                                      const juce::Array<juce::MidiDeviceInfo>& inputs)
{
    // The stored text is an output's identifier, but inputs are compared by name, so the name is
    // looked up first. If the output "Synth" is stored and an input is also called "Synth", the
    // stored choice is emptied.
    const auto stored = store.get(ids::midiOutputDevice).toString();
    if (stored.isEmpty())
        return;
    juce::String name;
    for (const auto& output : outputs)
        if (output.identifier == stored)
            name = output.name;
    // The stored output is not present now. The choice is kept, so it can be opened again once the
    // device is back.
    if (name.isEmpty())
        return;
    for (const auto& input : inputs)
        if (input.name == name)
        {
            store.set(ids::midiOutputDevice, juce::String());
            return;
        }
}

namespace
{
// The pads' MIDI trigger mode, the output port's pad numbering and device, the clock sender and
// the clock's sync source.
void bindMidiSettings(SettingsStore& store, const SettingsBindingTargets& targets)
{
    auto& pads = targets.pads;
    const auto processor = targets.processor;

    // Any word but "absolute" selects 0, the opposite of the output numbering below, where an
    // unknown word selects 1.
    store.bind(
        ids::midiTriggerMode,
        [&pads] { return juce::var(pads.getMidiTriggerMode() == 1 ? "absolute" : "bankRelative"); },
        [&pads](const juce::var& value) { pads.setMidiTriggerMode(value.toString() == "absolute" ? 1 : 0); }, true);

    if (auto* mapping = targets.padNoteMapping)
        store.bind(
            ids::midiOutputPadMapping,
            [mapping] { return juce::var(mapping->load() == 1 ? "absolute" : "bankRelative"); },
            [mapping](const juce::var& value) {
                // Anything but the bank-relative word numbers the pads absolutely.
                mapping->store(value.toString() == "bankRelative" ? 0 : 1);
            },
            true);

    if (auto* port = targets.devicePort)
    {
        // Must run before the bind, which applies the stored device at once and would open the
        // looped-back output.
        forgetLoopedBackMidiOutputDevice(store, juce::MidiOutput::getAvailableDevices(),
                                         juce::MidiInput::getAvailableDevices());
        // Not reconciled: a stored device that cannot be opened now stays stored for the next
        // start; a later choice that cannot be opened is stored as the empty text.
        store.bind(
            ids::midiOutputDevice, [port] { return juce::var(port->deviceIdentifier); },
            [port](const juce::var& value) {
                const auto identifier = value.toString();
                // An empty text means no device, so it closes the port rather than looking for
                // one.
                if (identifier.isEmpty())
                    port->close();
                else
                    port->openDevice(identifier);
            },
            false);
    }

    if (auto* sender = targets.clockSender)
        store.bind(
            ids::midiClockSendEnabled, [sender] { return juce::var(sender->isEnabled()); },
            [sender](const juce::var& value) { sender->setEnabled(static_cast<bool>(value)); }, true);

    // May be null. The key is bound all the same, and the applier then sets the processor's flag
    // alone. Any word but "external" selects the internal clock.
    auto* clockTransport = targets.clockTransport;
    store.bind(
        ids::midiClockSyncSource,
        [processor] { return juce::var(processor.followsExternalClock() ? "external" : "internal"); },
        [processor, clockTransport](const juce::var& value) {
            const bool external = value.toString() == "external";
            processor.setFollowExternalClock(external);
            if (clockTransport != nullptr)
                clockTransport->setEnabled(external);
        },
        true);
}

// The metronome's mode, rate, level and sound, and the count-in, kept in the recorder tree.
void bindMetronomeSettings(SettingsStore& store, AudioEngine& engine, SequencerState& sequencer)
{
    // Modes run from 0 to 2 and rates from 0 to 3; the last argument is the highest valid choice.
    bindRecorderChoice(store, engine, sequencer, ids::metronomeMode, 2);
    bindRecorderChoice(store, engine, sequencer, ids::metronomeRate, 3);

    store.bind(
        ids::metronomeGain,
        [&sequencer] {
            const auto recorder = sequencer.getRecorderTree();
            const double gain = recorder.isValid() ? static_cast<double>(recorder.getProperty(ids::metronomeGain, 0.5)) : 0.5;
            // Limited on reading too, since the tree can hold a gain that this applier did not
            // write.
            return juce::var(static_cast<double>(unitRange(gain)));
        },
        [&engine, &sequencer](const juce::var& value) {
            auto recorder = sequencer.getRecorderTree();
            if (!recorder.isValid())
                return;
            // The gain passes through a float, so 0.3 is read back as about 0.30000001. Reading it
            // again changes nothing more.
            recorder.setProperty(ids::metronomeGain, static_cast<double>(unitRange(static_cast<double>(value))), nullptr);
            engine.applyMetronomeSettings(recorder);
        },
        true);

    // The count-in may be a fraction of a bar and has no upper limit. The applier changes the tree
    // alone and does not call the engine.
    store.bind(
        ids::countInBars,
        [&sequencer] {
            const auto recorder = sequencer.getRecorderTree();
            const double bars = recorder.isValid() ? static_cast<double>(recorder.getProperty(ids::countInBars, 1.0)) : 1.0;
            return juce::var(std::isnan(bars) || bars < 0.0 ? 0.0 : bars);
        },
        [&sequencer](const juce::var& value) {
            auto recorder = sequencer.getRecorderTree();
            if (!recorder.isValid())
                return;
            const double bars = static_cast<double>(value);
            // NaN needs its own test, as std::max with NaN first returns NaN. -2 becomes 0, and
            // 1.5 stays 1.5.
            recorder.setProperty(ids::countInBars, std::isnan(bars) ? 0.0 : std::max(bars, 0.0), nullptr);
        },
        true);

    // Unlike the other metronome settings, the sound is kept in the engine and not in the recorder
    // tree, so it needs no tree to be valid.
    store.bind(
        ids::metronomeSound, [&engine] { return juce::var(engine.getMasterStage().getClickKind()); },
        [&engine](const juce::var& value) { engine.setMetronomeSound(value.toString()); }, true);
}

// The sequencer's resolution, grid and swing resolution, and the documents folder.
void bindSequencerSettings(SettingsStore& store, const SettingsBindingTargets& targets)
{
    auto& engine = targets.engine;
    auto& sequencer = targets.sequencer;
    const auto processor = targets.processor;

    store.bind(
        ids::ppqResolution,
        [&sequencer] {
            const auto node = sequencer.getSequencerTree();
            return juce::var(node.isValid() ? static_cast<int>(node.getProperty(ids::ppqResolution, 960)) : 960);
        },
        [&sequencer](const juce::var&) {
            // Every tick of the sequencer counts at this resolution, whatever is asked.
            auto node = sequencer.getSequencerTree();
            if (node.isValid())
                node.setProperty(ids::ppqResolution, 960, nullptr);
        },
        true);

    store.bind(
        ids::sequencerGridPpq,
        [&sequencer] {
            const auto node = sequencer.getSequencerTree();
            return juce::var(node.isValid() ? static_cast<int>(node.getProperty(ids::sequencerGridPpq, 24)) : 24);
        },
        [&sequencer](const juce::var& value) {
            auto node = sequencer.getSequencerTree();
            // 12 becomes 24 and 200 becomes 96. Values between the limits are kept as they are, 30
            // included.
            if (node.isValid())
                node.setProperty(ids::sequencerGridPpq, std::clamp(static_cast<int>(value), 24, 96), nullptr);
        },
        true);

    store.bind(
        ids::swingResolution, [&sequencer] { return juce::var(readSwingResolution(sequencer)); },
        [&engine, &sequencer, processor](const juce::var& value) {
            // A machine mode swings on the machine's own grid only.
            const int wanted = static_cast<int>(value) == 1 && engine.getEngineSettings().machineMode == 0 ? 1 : 0;
            // An unchanged value ends here, so the sequence is not published for nothing. In a
            // machine mode a request for 1 counts as 0, and does nothing if 0 is already set.
            if (wanted == readSwingResolution(sequencer))
                return;
            auto node = sequencer.getSequencerTree();
            if (!node.isValid())
                return;
            // The property must be written before publishing, so that the published sequence is
            // built with the new resolution.
            node.setProperty(ids::swingResolution, wanted, nullptr);
            processor.publishSequence();
        },
        true);

    // Nothing is captured: the folder belongs to the project functions, not to one of the targets.
    store.bind(
        ids::ovraFolderLocation, [] { return juce::var(project::documentsRootSetting()); },
        [](const juce::var& value) { project::setDocumentsRootFromSetting(value); }, true);
}
} // namespace

void wireMidiAndSequencerSettingsBindings(SettingsStore& store, const SettingsBindingTargets& targets)
{
    // Keeps the order the header promises: MIDI, metronome, then sequencer and folder.
    bindMidiSettings(store, targets);
    bindMetronomeSettings(store, targets.engine, targets.sequencer);
    bindSequencerSettings(store, targets);
}
} // namespace ovra
