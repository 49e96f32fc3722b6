#pragma once

#include "ui/help/HelpModeViewModel.h"
#include "ui/mainview/MachineView.h"
#include "ui/overlays/EditorOverlays.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ovra
{
class PluginProcessor;
}

// The processor's editor in its least form: the main view filling the window (it scales the
// machine as one, in every window shape) with the overlays over it; the help mode the view's
// buttons switch is the view's own. The key map and the notices build on it. Message thread only.
class PluginEditor : public juce::AudioProcessorEditor,
                     public ovra::help::HelpModeHost,
                     public ovra::ui::IEditorOverlayHost,
                     private juce::Timer
{
public:
    static constexpr int defaultWidth = 1200;
    static constexpr int defaultHeight = 880;

    explicit PluginEditor(ovra::PluginProcessor& processor);
    ~PluginEditor() override;

    MachineView* machineView() noexcept { return mView.get(); }
    // The update bar, help bubbles and news panel over the main view.
    ovra::ui::EditorOverlays& overlays() noexcept { return *mOverlays; }
    // The screen's one help model is the main view's.
    ovra::help::HelpModeViewModel& getHelpModeViewModel() override { return mView->getHelpModeViewModel(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

    // What the overlays ask of the editor and its main view (the least answers of this form).
    juce::Rectangle<float> machineArea() override;
    std::optional<int> footerTop() override;
    bool isFullViewOpen() override { return false; }
    bool isMixerDeskVisible() override { return false; }
    bool isModalDialogShowing() override { return false; }
    // The main view has no portrait arrangement: nothing covers it whole.
    bool isPortraitFullCover() override { return false; }
    juce::Component* helpIntroAnchor() override;
    ovra::help::HelpContext helpContext() override;
    bool wasPluginScanOffered() override { return false; }
    juce::Component* mainViewComponent() override { return mView.get(); }

private:
    // The 250 ms pump of the overlays.
    void timerCallback() override;

    ovra::PluginProcessor& mProcessor;
    std::unique_ptr<MachineView> mView;
    std::unique_ptr<ovra::ui::EditorOverlays> mOverlays;
};

namespace ovra::ui
{
// Makes every processor's editor a PluginEditor; installed once at start-up.
void installMachineEditor();
} // namespace ovra::ui
