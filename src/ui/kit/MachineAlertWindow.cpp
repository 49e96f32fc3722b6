#include "ui/kit/MachineAlertWindow.h"

#include "ui/kit/LongWordBreaks.h"

namespace ovra::ui
{
namespace
{
// Characters of a word a box's line holds before the word goes on to the next line.
constexpr int alertWordChars = 48;
} // namespace

MachineAlertWindow::MachineAlertWindow(const juce::String& title, const juce::String& message,
                                       juce::MessageBoxIconType icon, juce::Component* associatedComponent)
    : juce::AlertWindow(breakLongWords(title, alertWordChars), breakLongWords(message, alertWordChars), icon,
                        associatedComponent)
{
    setLookAndFeel(&look.get());
}

MachineAlertWindow::~MachineAlertWindow() = default;
} // namespace ovra::ui
