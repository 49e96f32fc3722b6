#pragma once

#include "ui/settings/GroupRoutingSection.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ovra
{
class IAudioOutputs;
class SettingsStore;
} // namespace ovra

namespace ovra::ui
{
// What the audio device panel asks of the screen: a choice row of the page's row table, and the
// page built again once the device changed.
class AudioDevicePanelHost
{
public:
    virtual ~AudioDevicePanelHost() = default;
    virtual juce::ComboBox& addChoiceRow(const juce::String& labelText, const juce::String& componentId) = 0;
    virtual void rebuildPageLater() = 0;
};

// The audio page: the standalone program's output device, main pair, input, sample rate and
// buffer size as rows of the page, or a note that the host controls audio; then the group
// routing of both builds. While it shows it listens to the device manager and saves the
// settings whenever the device changes. Message thread only.
class AudioDevicePanel : private juce::ChangeListener
{
public:
    AudioDevicePanel(SettingsStore& settings, IAudioOutputs& outputs, juce::Component& content,
                     AudioDevicePanelHost& host);
    ~AudioDevicePanel() override;

    // Builds the page over that device manager (null: the host controls audio).
    void build(juce::AudioDeviceManager* manager);
    void destroy();
    bool isBuilt() const noexcept { return mRouting.isBuilt() || mHostAudioLabel != nullptr; }
    // Places the note or, after the rows the screen placed, the routing section.
    bool layout(juce::Rectangle<int>& area);
    bool hasDeviceRows() const noexcept { return mHostAudioLabel == nullptr; }

    juce::Label* hostAudioLabel() const noexcept { return mHostAudioLabel.get(); }
    GroupRoutingSection& routing() noexcept { return mRouting; }
    // The device manager the page listens to (null while it is not built).
    juce::ChangeBroadcaster* listenedDeviceManager() const noexcept { return mDeviceManager; }

private:
    // juce::ChangeListener: the device manager.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void buildHostNote();
    void buildOutputRow(juce::AudioIODeviceType& type);
    void buildMainOutputRow(int channels);
    void buildInputRow(juce::AudioIODeviceType& type);
    void buildRateRow(juce::AudioIODevice& device, double currentRate);
    void buildBufferRow(juce::AudioIODevice& device, const juce::AudioDeviceManager::AudioDeviceSetup& setup);
    void outputChosen(int id, const juce::StringArray& outputs);
    void applyDeviceSetup(juce::AudioDeviceManager& manager,
                          const juce::AudioDeviceManager::AudioDeviceSetup& setup,
                          const juce::String& previousOutputSetting);

    SettingsStore& mSettings;
    IAudioOutputs& mOutputs;
    juce::Component& mContent;
    AudioDevicePanelHost& mHost;
    std::unique_ptr<juce::Label> mHostAudioLabel;
    GroupRoutingSection mRouting;
    juce::AudioDeviceManager* mDeviceManager = nullptr;
    bool mDeviceSyncGuard = false;
};
} // namespace ovra::ui
