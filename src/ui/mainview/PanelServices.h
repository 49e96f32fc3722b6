#pragma once

#include "ui/effects/rack/EffectsRackServices.h"
#include "ui/mainview/MainViewForwards.h"
#include "ui/midi/MidiSettingsServices.h"
#include "ui/settings/HostSlotsServices.h"
#include "ui/settings/SettingsViewServices.h"

namespace ovra::ui::mainview
{
// The service records of the rack and the settings panels, filled from the processor's parts:
// the one place that knows which part of the processor each service is.
EffectsRackServices effectsRackServices(PluginProcessor& processor);
RackMenuServices rackMenuServices(PluginProcessor& processor);
MidiSettingsServices midiSettingsServices(PluginProcessor& processor);
HostSlotsServices hostSlotsServices(PluginProcessor& processor);
SettingsViewServices settingsViewServices(PluginProcessor& processor);
} // namespace ovra::ui::mainview
