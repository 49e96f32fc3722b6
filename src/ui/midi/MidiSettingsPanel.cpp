#include "ui/midi/MidiSettingsPanel.h"

#include "ui/settings/SettingsHeadings.h"
#include "ui/settings/SettingsPageLook.h"

namespace ovra
{
MidiSettingsPanel::MidiSettingsPanel(PluginProcessor& processor)
    : mViewModel(processor)
{
    mHeader = std::make_unique<ui::SettingsSectionHeader>("MIDI Devices");
    mHeader->setComponentID("settings.midi.device");
    addAndMakeVisible(*mHeader);
    mViewModel.addListener(this);
    mViewModel.rebuild();
}

MidiSettingsPanel::~MidiSettingsPanel()
{
    mViewModel.removeListener(this);
}

void MidiSettingsPanel::tick()
{
    mViewModel.pollDevices();
}

juce::String MidiSettingsPanel::describeDevice(const MidiSettingsViewModel::DeviceRow& row)
{
    // Names come from drivers: control characters are shown as "?".
    juce::String name;
    for (auto c : row.name)
        name += c < 0x20 || (c >= 0x7f && c < 0xa0) ? juce::String("?") : juce::String::charToString(c);
    if (row.isHost)
        return "Slot 0: " + name;
    return "Slot " + juce::String(row.slot) + ": " + name + (row.connected ? "" : " (not connected)");
}

void MidiSettingsPanel::midiSettingsChanged()
{
    showRows();
}

void MidiSettingsPanel::showRows()
{
    mDeviceLines.clear();
    for (const auto& row : mViewModel.deviceRows())
    {
        auto* line = mDeviceLines.add(std::make_unique<juce::Label>());
        line->setText(describeDevice(row), juce::dontSendNotification);
        line->setFont(settingsFont(15.0f));
        line->setColour(juce::Label::textColourId,
                        juce::Colour(row.connected || row.isHost ? settingsTextColour : settingsDimTextColour));
        line->setComponentID("settings.midi.device");
        addAndMakeVisible(*line);
    }
    resized();
}

void MidiSettingsPanel::resized()
{
    auto area = getLocalBounds();
    mHeader->setBounds(area.removeFromTop(juce::jmin(32, area.getHeight())));
    area.removeFromTop(juce::jmin(8, area.getHeight()));
    for (auto* line : mDeviceLines)
        line->setBounds(area.removeFromTop(juce::jmin(28, area.getHeight())));
}
} // namespace ovra
