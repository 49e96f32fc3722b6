#include "ui/kit/MachineAlertWindow.h"

namespace ovra::ui
{
MachineAlertWindow::MachineAlertWindow(const juce::String& title, const juce::String& message,
                                       juce::MessageBoxIconType icon, juce::Component* associatedComponent)
    : juce::AlertWindow(title, message, icon, associatedComponent)
{
    setLookAndFeel(&look.get());
}

MachineAlertWindow::~MachineAlertWindow() = default;
} // namespace ovra::ui
