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

// The file field of the framework's chooser: the browser's own line for a name (the one text
// field it holds directly).
juce::TextEditor* fileFieldIn(juce::Component& component)
{
    if (auto* browser = dynamic_cast<juce::FileBrowserComponent*>(&component))
    {
        for (auto* part : browser->getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*>(part); field != nullptr && field->isVisible())
                return field;
        return nullptr;
    }
    for (auto* child : component.getChildren())
        if (auto* field = fileFieldIn(*child))
            return field;
    return nullptr;
}

// Lives as long as the box it keeps the keyboard in.
class KeyboardKeeper : private juce::FocusChangeListener, private juce::ComponentListener
{
public:
    KeyboardKeeper(juce::Component& box, juce::Component& home)
        : mBox(&box)
        , mHome(&home)
    {
        juce::Desktop::getInstance().addFocusChangeListener(this);
        box.addComponentListener(this);
    }
    ~KeyboardKeeper() override { juce::Desktop::getInstance().removeFocusChangeListener(this); }

private:
    void componentBeingDeleted(juce::Component& component) override
    {
        component.removeComponentListener(this);
        delete this;
    }

    void globalFocusChanged(juce::Component* focused) override
    {
        if (mBox == nullptr || mHome == nullptr || !mBox->isShowing() || !mBox->isCurrentlyModal(true) ||
            focused == nullptr || focused == mHome.getComponent() || mBox->isParentOf(focused) ||
            focused->getTopLevelComponent() != mBox->getTopLevelComponent())
            return;
        // Told after the change: a focus taken meanwhile by the box itself is left alone.
        juce::MessageManager::callAsync(
            [box = mBox, home = mHome]
            {
                if (box != nullptr && home != nullptr && box->isShowing() && box->isCurrentlyModal(true) &&
                    !box->hasKeyboardFocus(true) && home->isShowing())
                    home->grabKeyboardFocus();
            });
    }

    juce::Component::SafePointer<juce::Component> mBox;
    juce::Component::SafePointer<juce::Component> mHome;
};

// A framework box's place on the list of boxes; lives as long as the box.
class ListedBox : private juce::ComponentListener
{
public:
    ListedBox(juce::Component& box, BoxKind kind)
        : mRegistration(box, kind)
    {
        box.addComponentListener(this);
    }

private:
    void componentBeingDeleted(juce::Component& component) override
    {
        component.removeComponentListener(this);
        delete this;
    }

    Registration mRegistration;
};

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
            // A key that found the keyboard elsewhere types into the file field.
            if (auto* field = fileFieldIn(*dialog); field != nullptr && passKeyHome(*field, key))
                return true;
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

void markDefaultButton(juce::Component& box)
{
    auto* button = defaultButtonIn(box);
    if (button == nullptr)
        return;
    dialogStyle::setDefaultButton(*button, true);
    // The framework's own look draws no mark of a default: the button takes the accent colour.
    button->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF1F6FA8));
    button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
}

void listAsBox(juce::Component& box, BoxKind kind)
{
    new ListedBox(box, kind);
}

juce::TextEditor* chooserFileField(juce::Component& chooserBox)
{
    return fileFieldIn(chooserBox);
}

void keepKeyboardIn(juce::Component& box, juce::Component& home)
{
    new KeyboardKeeper(box, home);
}

bool passKeyHome(juce::Component& home, const juce::KeyPress& key)
{
    if (home.hasKeyboardFocus(true) || !home.isShowing())
        return false;
    home.grabKeyboardFocus();
    return home.keyPressed(key);
}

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
    listAsBox(box, BoxKind::callOut);
    return box;
}
} // namespace ovra::ui::boxes
