#pragma once

#include "ui/settings/HostSlotsServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra
{
class AudioEngine;
class IAudioOutputs;
class ProjectOutputStageOverride;
class SettingsStore;

namespace project
{
class ProjectDocument;
} // namespace project
} // namespace ovra

namespace ovra::ui
{
// A page of the settings screen that another view draws: its panel, and what the panel does at
// each tick of the screen's timer while it shows (may be empty).
struct SettingsPanelPage
{
    std::unique_ptr<juce::Component> panel;
    std::function<void()> tick;
};

// The makers of the pages other views draw: the MIDI page's panel (below the page's rows) and
// the plug-ins page. The screen's assembler fills them; the screen calls one each time it builds
// that tab anew. An empty maker leaves the page without its panel.
struct SettingsPanelMakers
{
    std::function<SettingsPanelPage()> midi;
    std::function<SettingsPanelPage()> plugins;
};

// What the settings screen works with: the machine settings every row writes, the engine (the
// metronome's sounds, the stock samples), the outputs and their routing, whether the open
// project brings its own engine settings, the project document (the storage page), whether this
// is the standalone program, the makers of the MIDI and plug-ins pages' panels and the services
// of the Macros page.
struct SettingsViewServices
{
    SettingsStore& settings;
    AudioEngine& engine;
    IAudioOutputs& outputs;
    const ProjectOutputStageOverride& projectOutputStage;
    project::ProjectDocument& document;
    bool standalone = false;
    SettingsPanelMakers panels;
    HostSlotsServices macros;
};
} // namespace ovra::ui
