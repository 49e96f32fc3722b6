#include "ui/kit/FrameworkBoxes.h"

#include "ui/kit/DialogStyle.h"
#include "ui/kit/MachineAlertWindow.h"

namespace ovra::ui::boxes
{
namespace
{
// The button that Return is the shortcut of.
juce::Button* defaultButtonIn(juce::Component& component)
{
    if (auto* button = dynamic_cast<juce::Button*>(&component);
        button != nullptr && button->isRegisteredForShortcut(juce::KeyPress(juce::KeyPress::returnKey)))
        return button;
    for (auto* child : component.getChildren())
        if (auto* found = defaultButtonIn(*child))
            return found;
    return nullptr;
}

class FrameworkBoxKeys : public juce::KeyListener
{
public:
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override
    {
        const bool isReturn = dialogStyle::isPlainKey(key, juce::KeyPress::returnKey);
        const bool isEscape = dialogStyle::isPlainKey(key, juce::KeyPress::escapeKey);
        if (auto* callOut = dynamic_cast<juce::CallOutBox*>(origin))
        {
            if (isReturn || isEscape)
                callOut->dismiss();
            return true;
        }
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*>(origin))
        {
            if (isReturn)
            {
                if (auto* ok = defaultButtonIn(*dialog); ok != nullptr && ok->isEnabled())
                    ok->triggerClick();
            }
            else if (isEscape)
                dialog->exitModalState(0);
            return true;
        }
        return false;
    }
};
} // namespace

juce::KeyListener& frameworkBoxKeys()
{
    static FrameworkBoxKeys keys;
    return keys;
}

juce::CallOutBox& showCallOut(std::unique_ptr<juce::Component> content, juce::Component& target)
{
    auto& host = MachineAlertWindow::boxHostFor(target);
    const auto area = host.getLocalArea(&target, target.getLocalBounds());
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(content), area, &host);
    box.addKeyListener(&frameworkBoxKeys());
    return box;
}
} // namespace ovra::ui::boxes
