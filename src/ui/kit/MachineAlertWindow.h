#pragma once

#include "ui/kit/BoxKind.h"
#include "ui/kit/MachineLookAndFeel.h"
#include "ui/kit/ShellDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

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
// inside the box), on the program's one rule for boxes: shown inside the window it is for,
// centred on what it is for, modal, with every key its own while it is up. Its buttons never
// take the keyboard: Return presses the answer drawn as the default, Escape the cancel; a text
// field it holds has the keyboard. The look is shared by all open alerts and lives as long as
// one does. It is on the list of boxes. Message thread only.
class MachineAlertWindow : private SharedMachineLook, public juce::AlertWindow
{
public:
    MachineAlertWindow(BoxKind kind, const juce::String& title, const juce::String& message,
                       juce::MessageBoxIconType icon, juce::Component* associatedComponent);
    ~MachineAlertWindow() override;

    // The buttons of the answers in order, answer i returning i + 1 from the modal state; the
    // default drawn as such.
    void setAnswers(const ShellDialogs::Answers& answers);
    // Shows the box inside the window of `around`, centred on it, modal with `callback` (the
    // framework deletes the box once it has run, unless its opener owns it); the keyboard goes to
    // its text field, or to it, as soon as it is on screen.
    void openInWindowOf(juce::Component& around, juce::ModalComponentManager::Callback* callback,
                        bool deleteWhenClosed = true);

    // Where the boxes for `around` go: the content of its window (a window's frame and menu bar
    // stay as they are), or the window itself when it is a plain component (a host's plug-in
    // window).
    static juce::Component& boxHostFor(juce::Component& around);

    bool keyPressed(const juce::KeyPress& key) override;
    void lookAndFeelChanged() override;

private:
    class KeyboardWhenShown;
    void takeKeyboard();
    juce::TextEditor* textField() const;

    int mReturnResult = 0;
    int mEscapeResult = 0;
    boxes::Registration mRegistration;
    std::unique_ptr<KeyboardWhenShown> mKeyboardWhenShown;
};
} // namespace ovra::ui
