#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::help
{
class HelpModeViewModel;

// The button that switches help mode on and off and shows whether it is on. It finds the help
// mode of the view it sits in through its nearest HelpModeHost ancestor, or uses the model it
// was given.
class HelpToggleButton : public juce::Button, private juce::ChangeListener
{
public:
    HelpToggleButton();
    ~HelpToggleButton() override;

    void setModel(HelpModeViewModel* model);
    HelpModeViewModel* model() const noexcept { return mModel; }

    void clicked() override;
    void parentHierarchyChanged() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { repaint(); }

    HelpModeViewModel* mModel = nullptr;
};
} // namespace ovra::help
