#include "ui/editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

PluginEditor::PluginEditor(ovra::PluginProcessor& processor)
    : juce::AudioProcessorEditor(processor)
{
    mView = std::make_unique<MachineView>(processor);
    addAndMakeVisible(*mView);
    setResizable(true, true);
    setResizeLimits(400, 480, 4096, 4096);
    setSize(defaultWidth, defaultHeight);
}

PluginEditor::~PluginEditor()
{
    processor.editorBeingDeleted(this);
    mView.reset();
}

void PluginEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1E1E1E));
}

void PluginEditor::resized()
{
    mView->setBounds(getLocalBounds());
}

namespace ovra::ui
{
void installMachineEditor()
{
    PluginProcessor::setEditorFactory([](PluginProcessor& processor) -> juce::AudioProcessorEditor*
                                      { return new PluginEditor(processor); });
}
} // namespace ovra::ui
