#pragma once

#include "ui/mainview/MainViewForwards.h"

#include <functional>

namespace ovra
{
class ActivityWake;
class AudioEngine;
class ControlRegistry;
class ControlSurfaceBinder;
class DerivedSampleLedger;
class EditHistory;
class EffectsController;
class IMachineFaceHost;
class MixPool;
class PadManager;
class Recorder;
class SequencerState;
class SongState;
class UndoableSampleLoader;

namespace project
{
class ProjectDocument;
} // namespace project

namespace performance
{
class PerformanceModeManager;
} // namespace performance
} // namespace ovra

namespace ovra::ui::mainview
{

// What the drawn machine works on: the engine and its transport, the pads, the sequence and
// the song with their history, the stored mixes, the chains, derived samples, the recorder and
// the loader, the document's checkpoints, the machine's controls for MIDI and host bindings,
// the wake its timers sleep on, the processor's own calls (host) and its performance model, which
// the face's section shows and its faders' targets drive. tempoEditable: the face
// may change the tempo (the standalone program; a host sets it in a plug-in). attachPanel
// gives the master control panel the answers the processor makes itself; the face calls it
// while it builds the panel, before it connects the rest of it.
struct FaceServices
{
    AudioEngine& engine;
    PadManager& pads;
    SequencerState& sequencer;
    SongState& song;
    MixPool& mixes;
    EditHistory& history;
    DerivedSampleLedger& derivedSamples;
    EffectsController& effects;
    Recorder& recorder;
    UndoableSampleLoader& sampleLoader;
    project::ProjectDocument& document;
    ControlRegistry& controls;
    ControlSurfaceBinder& surfaceBinder;
    ActivityWake& wake;
    IMachineFaceHost& host;
    performance::PerformanceModeManager& performance;
    bool tempoEditable = false;
    std::function<void(MasterControlComponent&)> attachPanel;
};
} // namespace ovra::ui::mainview
