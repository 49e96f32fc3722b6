#pragma once

#include "ui/kit/MachineLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// Holds an alert's look. As a base made before the window, it goes after the window: the
// window never has to let go of its look in its destructor, which would lay the closing box
// out again in the framework's default look (and make fonts while the program shuts down).
struct SharedMachineLook
{
    juce::SharedResourcePointer<MachineLookAndFeel> look;
};

// The framework's alert box in the machine's look (its palette, font and an icon drawn whole
// inside the box). The look is shared by all open alerts and lives as long as one does.
class MachineAlertWindow : private SharedMachineLook, public juce::AlertWindow
{
public:
    MachineAlertWindow(const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                       juce::Component* associatedComponent);
    ~MachineAlertWindow() override;
};
} // namespace ovra::ui
