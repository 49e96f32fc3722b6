#pragma once

#include "ui/help/HelpModeViewModel.h"
#include "ui/mainview/MachineView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ovra
{
class PluginProcessor;
}

// The processor's editor in its least form: the main view filling the window and the help mode the view's
// buttons switch. The overlays, the key map and the notices build on it. Message thread only.
class PluginEditor : public juce::AudioProcessorEditor, public ovra::help::HelpModeHost
{
public:
    static constexpr int defaultWidth = 1200;
    static constexpr int defaultHeight = 880;

    explicit PluginEditor(ovra::PluginProcessor& processor);
    ~PluginEditor() override;

    MachineView* machineView() noexcept { return mView.get(); }
    // The screen's one help model is the main view's.
    ovra::help::HelpModeViewModel& helpModeViewModel() override { return mView->helpModeViewModel(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<MachineView> mView;
};

namespace ovra::ui
{
// Makes every processor's editor a PluginEditor; installed once at start-up.
void installMachineEditor();
} // namespace ovra::ui
