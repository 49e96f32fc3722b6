#pragma once

#include "ui/help/HelpModeViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::help
{
// The round help button of the views' headers: switches help mode and shows it, an accent
// disc while help is on. Attached to the main view's help mode with setViewModel; a button
// left unattached attaches itself to the help mode of its nearest HelpModeHost ancestor. The
// view model may go before the button: the button then paints help as off, its clicks do
// nothing, and it touches nothing of the model.
class HelpToggleButton : public juce::Button, public HelpModeViewModel::Listener
{
public:
    HelpToggleButton();
    ~HelpToggleButton() override;

    void setViewModel(HelpModeViewModel* viewModel);
    HelpModeViewModel* viewModel() const noexcept { return mViewModel.get(); }

    void clicked() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void helpModeChanged(bool isOn) override;
    void parentHierarchyChanged() override;
    // On a light bar the icon's light ring and mark lie on a dark disc of their own.
    void setOnLightGround(bool light);

private:
    juce::WeakReference<HelpModeViewModel> mViewModel;
    bool mOnLightGround = false;
};
} // namespace ovra::ui::help
