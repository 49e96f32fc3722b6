#pragma once

namespace ovra
{
class ControlRegistry;
class MidiMappingEditor;
class MidiMappingStore;
class MidiOutputPort;
class MidiRouter;
class SettingsStore;
class StandaloneDeviceMidiOutputPort;
} // namespace ovra

namespace ovra::ui
{
// What the MIDI settings page works with: the controls (their labels show in the rows), the
// MIDI input's router with its device list and published table, the device mapping files and
// their undoable edits, the machine settings (the chosen MIDI output is kept there), the
// standalone program's hardware MIDI output (null in a plug-in) and the MIDI output the engine
// writes, which the monitor shows (null while none exists).
struct MidiSettingsServices
{
    ControlRegistry& controls;
    MidiRouter& router;
    MidiMappingStore& mappings;
    MidiMappingEditor& mappingEditor;
    SettingsStore& settings;
    StandaloneDeviceMidiOutputPort* deviceOutput = nullptr;
    MidiOutputPort* engineOutput = nullptr;
};
} // namespace ovra::ui
