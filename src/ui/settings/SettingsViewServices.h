#pragma once

#include "ui/midi/MidiSettingsServices.h"
#include "ui/settings/HostSlotsServices.h"

namespace ovra
{
class AudioEngine;
class IAudioOutputs;
class PluginSettings;
class ProjectOutputStageOverride;
class ScanController;
class SettingsStore;

namespace project
{
class ProjectDocument;
} // namespace project
} // namespace ovra

namespace ovra::ui
{
// What the settings screen works with: the machine settings every row writes, the engine (the
// metronome's sounds, the stock samples), the outputs and their routing, whether the open
// project brings its own engine settings, the project document (the storage page), the known
// plug-ins and their scans, whether this is the standalone program, and the services of the
// MIDI and Macros pages.
struct SettingsViewServices
{
    SettingsStore& settings;
    AudioEngine& engine;
    IAudioOutputs& outputs;
    const ProjectOutputStageOverride& projectOutputStage;
    project::ProjectDocument& document;
    PluginSettings& plugins;
    ScanController& scans;
    bool standalone = false;
    MidiSettingsServices midi;
    HostSlotsServices macros;
};
} // namespace ovra::ui
