#pragma once

#include "ui/face/MachineLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The framework's alert box in the machine's look (its palette, font and an icon drawn whole
// inside the box). The look is shared by all open alerts and lives as long as one does.
class MachineAlertWindow : public juce::AlertWindow
{
public:
    MachineAlertWindow(const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                       juce::Component* associatedComponent);
    ~MachineAlertWindow() override;

private:
    juce::SharedResourcePointer<MachineLookAndFeel> mLookAndFeel;
};
} // namespace ovra::ui
