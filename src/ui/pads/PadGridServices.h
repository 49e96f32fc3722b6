#pragma once

namespace ovra
{
class ActivityWake;
class AudioEngine;
class DerivedSampleLedger;
class EditHistory;
class EffectsController;
class MidiRouter;
class MixerGroups;
class PadManager;
class PluginSettings;
class Recorder;
class SequencerState;
class UndoableSampleLoader;

namespace library
{
class LibraryImportService;
class LibraryStore;
} // namespace library
} // namespace ovra

namespace ovra::ui
{
// What a pad grid is wired over: the pads and the engine that sounds them, the history their
// edits go on, the derived-sound ledger, the loader and the sequencer of the pad verbs, the
// groups and chains a group reset touches, the MIDI router's note map, the known plug-ins a
// drop names, the sample library (none outside the standalone program) and the wake with the
// recorder that keep the pads' poll running.
struct PadGridServices
{
    PadManager& pads;
    AudioEngine& engine;
    EditHistory& history;
    DerivedSampleLedger& derivedSamples;
    UndoableSampleLoader& sampleLoader;
    SequencerState& sequencer;
    MixerGroups& groups;
    EffectsController& effects;
    MidiRouter& midiRouter;
    PluginSettings& plugins;
    library::LibraryStore* libraryStore = nullptr;
    library::LibraryImportService* libraryImporter = nullptr;
    ActivityWake& wake;
    Recorder& recorder;
};
} // namespace ovra::ui
