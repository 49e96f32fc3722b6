/*
 * Gathers parts of the processor into the records that the rack and settings views take, so those
 * views need not ask the processor for each part themselves. The settings record also carries
 * makers that build the MIDI and plug-in pages on request. Those makers and the rack's play
 * function hold the processor by reference, so it must outlive whatever keeps them.
 */
#include "ui/mainview/PanelServices.h"

#include "processor/PluginProcessor.h"
#include "ui/midi/MidiSettingsPanel.h"
#include "ui/plugins/PluginsSettingsPanel.h"

namespace ovra::ui::mainview
{
EffectsRackServices effectsRackServices(PluginProcessor& processor)
{
    // The values are matched by position, so their order must follow the record's own; a new field
    // there needs its value at the same place here.
    return {processor.getEffectsController(),
            processor.getPadManager(),
            processor.getEditHistory(),
            processor.getEngine(),
            processor.getStoredMixes(),
            processor.getSequencerState(),
            processor.getMixerGroups(),
            [&processor](bool playing) { processor.setPlaying(playing); }};
}

RackMenuServices rackMenuServices(PluginProcessor& processor)
{
    // The standalone flag is read once, when the record is made.
    return {processor.getEffectsController(), processor.getPluginSettings(), processor.isStandalone()};
}

MidiSettingsServices midiSettingsServices(PluginProcessor& processor)
{
    return {processor.getControlRegistry(),
            processor.getMidiRouter(),
            processor.getMidiMappingStore(),
            processor.getMidiMappingEditor(),
            processor.getSettingsStore(),
            processor.getDeviceMidiOutputPort(),
            processor.getMidiOutputPort()};
}

HostSlotsServices hostSlotsServices(PluginProcessor& processor)
{
    return {processor.getHostSlots(), processor.getControlRegistry(), processor.getEffectsController(),
            processor};
}

SettingsViewServices settingsViewServices(PluginProcessor& processor)
{
    SettingsPanelMakers panels;
    // Nothing is built until the maker is called, and each call makes a new panel with a fresh set
    // of services.
    panels.midi = [&processor]
    {
        auto panel = std::make_unique<MidiSettingsPanel>(midiSettingsServices(processor));
        // The plain pointer is taken before the panel moves into the page, because the unique
        // pointer is empty afterwards. The tick function uses it without a check, so it must not
        // be called once the page's panel is gone.
        auto* shown = panel.get();
        return SettingsPanelPage{std::move(panel), [shown] { shown->tick(); }};
    };
    panels.plugins = [&processor]
    {
        auto panel = std::make_unique<PluginsSettingsPanel>(processor.getPluginSettings(),
                                                            processor.getScanController(), processor.isStandalone());
        // Taken before the move for the same reason as in the MIDI page; here the page's regular
        // call updates the scan status.
        auto* shown = panel.get();
        return SettingsPanelPage{std::move(panel), [shown] { shown->updateScanStatus(); }};
    };
    return {processor.getSettingsStore(),
            processor.getEngine(),
            processor,
            processor.getOutputStageOverride(),
            processor.getProjectDocument(),
            processor.isStandalone(),
            std::move(panels),
            hostSlotsServices(processor)};
}
} // namespace ovra::ui::mainview
