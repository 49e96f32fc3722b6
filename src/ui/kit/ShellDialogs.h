#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
// The message boxes and file dialogs of the application shell, all asynchronous. The window
// holds one; tests put a scripted one in its place.
class ShellDialogs
{
public:
    enum class Icon
    {
        info,
        warning,
        question
    };

    struct FileRequest
    {
        juce::String title;
        juce::File initial;
        juce::String patterns;
        bool save = false;
        bool warnAboutOverwriting = false;
        bool folders = false; // picks an existing folder instead of a file
    };

    virtual ~ShellDialogs() = default;

    // A box with one OK button; `closed` (may be empty) runs when it is closed.
    virtual void showMessage(Icon icon, const juce::String& title, const juce::String& text,
                             juce::Component* associated, std::function<void()> closed) = 0;
    // A box with the buttons in order; `answered` gets the chosen button's index, or -1 when
    // the box was dismissed without a choice.
    virtual void ask(Icon icon, const juce::String& title, const juce::String& text,
                     const juce::StringArray& buttons, juce::Component* associated,
                     std::function<void(int)> answered) = 0;
    // A file dialog; `chosen` gets the chosen file, or an empty file when cancelled.
    virtual void chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen) = 0;

    // The framework's own boxes and the program's own file chooser (ui/kit/FileChooserBox.h).
    static std::unique_ptr<ShellDialogs> makeNative();
};
} // namespace ovra::ui
