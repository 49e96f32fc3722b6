/*
 * Attaches helpers to a box shown by the framework. listAsBox and keepKeyboardIn allocate a
 * listener that deletes itself when the box announces its own deletion, so the caller holds
 * nothing. The key listener is instead one static object shared by the call-outs. showCallOut
 * launches the box in the target's host, then adds the key listener and the list entry before
 * returning it.
 */
#include "ui/kit/FrameworkBoxes.h"

#include "ui/kit/DialogStyle.h"
#include "ui/kit/MachineAlertWindow.h"

namespace ovra::ui::boxes
{
namespace
{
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
    // The desktop outlives the box, so the focus listener has to be taken off here; the component
    // listener is already off by then.
    ~KeyboardKeeper() override { juce::Desktop::getInstance().removeFocusChangeListener(this); }

private:
    void componentBeingDeleted(juce::Component& component) override
    {
        component.removeComponentListener(this);
        delete this;
    }

    void globalFocusChanged(juce::Component* focused) override
    {
        // Left to act on is a component outside the box but in its own window. No focus at all, or
        // focus in another window, is not pulled back.
        if (mBox == nullptr || mHome == nullptr || !mBox->isShowing() || !mBox->isCurrentlyModal(true) ||
            focused == nullptr || focused == mHome.getComponent() || mBox->isParentOf(focused) ||
            focused->getTopLevelComponent() != mBox->getTopLevelComponent())
            return;
        // Told after the change: a focus taken meanwhile by the box itself is left alone.
        juce::MessageManager::callAsync(
            [box = mBox, home = mHome]
            {
                // Box or home may be deleted or hidden before this message runs, so the safe
                // pointers and conditions are checked again.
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
        // JUCE passes the component the listener is attached to, so the cast finds the call-out
        // itself, not the child that was focused.
        if (auto* callOut = dynamic_cast<juce::CallOutBox*>(origin))
        {
            if (isReturn || isEscape)
                callOut->dismiss();
            return true;
        }
        return false;
    }
};
} // namespace

void listAsBox(juce::Component& box, BoxKind kind)
{
    new ListedBox(box, kind);
}

void keepKeyboardIn(juce::Component& box, juce::Component& home)
{
    new KeyboardKeeper(box, home);
}

bool passKeyHome(juce::Component& home, const juce::KeyPress& key)
{
    // A home with the keyboard was offered this key before its parents; passing it again would
    // deliver it twice.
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
    // The call-out becomes a child of the host, so the area it points at must be in the host's
    // coordinates.
    const auto area = host.getLocalArea(&target, target.getLocalBounds());
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(content), area, &host);
    box.addKeyListener(&frameworkBoxKeys());
    listAsBox(box, BoxKind::callOut);
    return box;
}
} // namespace ovra::ui::boxes
