#pragma once

#include "ui/midi/MidiSettingsViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ovra
{
class PluginProcessor;
namespace ui
{
class SettingsSectionHeader;
}

// The MIDI page of the settings screen below the page's setting rows: the MIDI devices in their
// input slots, connected or not, kept in step by the settings screen's tick.
class MidiSettingsPanel : public juce::Component, private MidiSettingsViewModel::Listener
{
public:
    explicit MidiSettingsPanel(PluginProcessor& processor);
    ~MidiSettingsPanel() override;

    // One step of the settings screen's timer: follows devices that come and go.
    void tick();

    MidiSettingsViewModel& viewModel() noexcept { return mViewModel; }
    int deviceLineCount() const noexcept { return mDeviceLines.size(); }
    juce::Label& deviceLine(int index) { return *mDeviceLines[index]; }

    void resized() override;

    static juce::String describeDevice(const MidiSettingsViewModel::DeviceRow& row);

private:
    void midiSettingsChanged() override;
    void showRows();

    MidiSettingsViewModel mViewModel;
    std::unique_ptr<ui::SettingsSectionHeader> mHeader;
    juce::OwnedArray<juce::Label> mDeviceLines;
};
} // namespace ovra
