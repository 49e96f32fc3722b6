#include "ui/editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "ui/overlays/FaceHelpContext.h"

PluginEditor::PluginEditor(ovra::PluginProcessor& processor)
    : juce::AudioProcessorEditor(processor)
    , mProcessor(processor)
{
    mView = std::make_unique<MachineView>(processor);
    addAndMakeVisible(*mView);
    mOverlays = std::make_unique<ovra::ui::EditorOverlays>(
        *this, *this, mView->getHelpModeViewModel(), processor.getSettingsStore(), processor.newsClient(),
        processor.wrapperType == juce::AudioProcessor::wrapperType_AudioUnitv3);
    setResizable(true, true);
    setResizeLimits(400, 480, 4096, 4096);
    setSize(defaultWidth, defaultHeight);
    startTimer(250);
}

PluginEditor::~PluginEditor()
{
    stopTimer();
    processor.editorBeingDeleted(this);
    mOverlays.reset();
    mView.reset();
}

void PluginEditor::timerCallback()
{
    mOverlays->tick();
}

juce::Rectangle<float> PluginEditor::machineArea()
{
    return mView->getBounds().toFloat();
}

std::optional<int> PluginEditor::footerTop()
{
    auto& footer = mView->footer();
    if (!footer.isVisible() || footer.getWidth() <= 0 || footer.getHeight() <= 0)
        return std::nullopt;
    return getLocalPoint(&footer, juce::Point<int>()).y;
}

juce::Component* PluginEditor::helpIntroAnchor()
{
    auto& header = mView->header();
    if (header.helpButton.isShowing() && header.helpButton.getWidth() > 0 &&
        header.helpButton.getHeight() > 0)
        return &header.helpButton;
    if (header.viewsButton.isShowing() && header.viewsButton.getWidth() > 0)
        return &header.viewsButton;
    return nullptr;
}

ovra::help::HelpContext PluginEditor::helpContext()
{
    return ovra::help::faceHelpContext(&mView->faceplate(), mProcessor);
}

void PluginEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1E1E1E));
}

void PluginEditor::resized()
{
    mView->setBounds(getLocalBounds());
    mOverlays->editorResized();
}

namespace ovra::ui
{
void installMachineEditor()
{
    PluginProcessor::setEditorFactory([](PluginProcessor& processor) -> juce::AudioProcessorEditor*
                                      { return new PluginEditor(processor); });
}
} // namespace ovra::ui
