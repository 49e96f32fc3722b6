#include "ui/kit/ModalBox.h"

#include "ui/kit/DialogStyle.h"

namespace ovra::ui
{
namespace
{
// Return presses the box's default, whatever was clicked last: no button or list of choices of
// a box takes the keyboard (a focused button would take Return, a focused list its arrows).
void keepKeyboardFromButtons(juce::Component& box)
{
    for (auto* child : box.getChildren())
    {
        if (dynamic_cast<juce::Button*>(child) != nullptr || dynamic_cast<juce::ComboBox*>(child) != nullptr)
        {
            child->setWantsKeyboardFocus(false);
            child->setMouseClickGrabsKeyboardFocus(false);
        }
        keepKeyboardFromButtons(*child);
    }
}
} // namespace

ModalBox::ModalBox(BoxKind kind)
    : mRegistration(*this, kind)
    , mModal(*this, [this] { takeKeyboardHome(); })
{
    setWantsKeyboardFocus(true);
    // Tab moves the keyboard between the box's own controls only.
    setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

ModalBox::~ModalBox()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

bool ModalBox::keyPressed(const juce::KeyPress& key)
{
    // A key that found the keyboard elsewhere (the window handed it back to a control behind the
    // box) goes to the home, which takes it back.
    auto& home = keyboardHome();
    if (&home != this && isShowing() && !home.hasKeyboardFocus(true) && home.isShowing())
    {
        home.grabKeyboardFocus();
        if (home.keyPressed(key))
            return true;
    }
    if (ownKeyPressed(key))
        return true;
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::tabKey && !mods.isCtrlDown() && !mods.isAltDown() &&
        !mods.isCommandDown())
    {
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
            focused != nullptr && isParentOf(focused))
            focused->moveKeyboardFocusToSibling(!mods.isShiftDown());
        return true;
    }
    if (dialogStyle::isPlainKey(key, juce::KeyPress::returnKey))
        pressDefault();
    else if (dialogStyle::isPlainKey(key, juce::KeyPress::escapeKey))
        pressCancel();
    return true;
}

void ModalBox::setVisible(bool shouldBeVisible)
{
    if (!shouldBeVisible && !isShowing() && hasKeyboardFocus(true))
        giveAwayKeyboardFocus();
    juce::Component::setVisible(shouldBeVisible);
}

bool ModalBox::ownKeyPressed(const juce::KeyPress&)
{
    return false;
}

void ModalBox::openBox()
{
    keepKeyboardFromButtons(*this);
    setVisible(true);
    toFront(false);
    takeKeyboardHome();
    repaint();
}

void ModalBox::takeKeyboardHome()
{
    if (!isShowing())
        return;
    auto& home = keyboardHome();
    if (home.isShowing() && !home.hasKeyboardFocus(false))
        home.grabKeyboardFocus();
}

void ModalBox::focusGained(FocusChangeType)
{
    // The box itself was given the keyboard (brought to the front with it): its home takes it.
    if (&keyboardHome() != this)
        takeKeyboardHome();
}

void ModalBox::globalFocusChanged(juce::Component* focused)
{
    // Only the box in front keeps the keyboard, and only from its own window: a menu or a box
    // over it has the keyboard by right.
    if (!isShowing() || !isCurrentlyModal(true) || focused == nullptr || focused == this ||
        isParentOf(focused) || focused->getTopLevelComponent() != getTopLevelComponent())
        return;
    // Told after the change: a focus taken meanwhile by the box itself is left alone.
    juce::MessageManager::callAsync(
        [self = juce::Component::SafePointer<ModalBox>(this)]
        {
            if (self != nullptr && self->isShowing() && self->isCurrentlyModal(true) &&
                !self->hasKeyboardFocus(true))
                self->takeKeyboardHome();
        });
}
} // namespace ovra::ui
