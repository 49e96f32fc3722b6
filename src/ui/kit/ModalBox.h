#pragma once

#include "ui/kit/BoxKind.h"
#include "ui/kit/ModalWhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The frame of every box the program lays over a view (a question, a card, a picker): one rule
// for all of them. While it shows it is modal (ModalWhileShowing) and every key is its own:
// what has the keyboard inside it takes the key first (a field types a letter), then the box's
// own keys, then plain Return presses the box's default (the answer drawn as the default, never
// one that destroys work) and plain Escape its cancel; every other key is used up here, so none
// reaches a view behind it, whatever that view does with its keys. When it comes on screen its
// keyboard home (the field it opens for typing, or the box) has the keyboard, and keeps it: the
// keyboard handed to something else of its window while the box is in front (a menu that
// chose the box's verb has closed) comes back to the home. Each box is on the list of boxes
// with its kind. Message thread only.
class ModalBox : public juce::Component, private juce::FocusChangeListener
{
public:
    ~ModalBox() override;

    BoxKind boxKind() const noexcept { return mRegistration.kind(); }

    // Every key; see above.
    bool keyPressed(const juce::KeyPress& key) final;
    // A box closed while its window is off the screen (a host closing it) lets go of the
    // keyboard itself: there is no window on screen to hand it back to.
    void setVisible(bool shouldBeVisible) override;

    // Return and Escape: what the box does with them.
    virtual void pressDefault() = 0;
    virtual void pressCancel() = 0;

protected:
    explicit ModalBox(BoxKind kind);

    // What has the keyboard while the box is up: the field it opens for typing, or the box.
    virtual juce::Component& keyboardHome() = 0;
    // The box's keys of its own, offered before Return and Escape (a list's arrows, Escape
    // leaving help mode first); true when used.
    virtual bool ownKeyPressed(const juce::KeyPress& key);

    // Shows the box in front of its siblings with the keyboard at its home when it is on screen.
    void openBox();
    // Gives the keyboard to the home when the box is on screen.
    void takeKeyboardHome();

    void focusGained(FocusChangeType cause) override;

private:
    void globalFocusChanged(juce::Component* focused) override;

    boxes::Registration mRegistration;
    ModalWhileShowing mModal;
};
} // namespace ovra::ui
