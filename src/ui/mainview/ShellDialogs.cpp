/*
 * Shows the shell's message, question and file dialogs through JUCE without blocking the caller:
 * each call returns at once and the answer arrives later through a callback. A message is a
 * question with a single OK button, so both kinds share one path. Each dialog keeps itself alive
 * until it is answered, and the callbacks may be empty.
 */
#include "ui/mainview/ShellDialogs.h"

#include "ui/face/MachineAlertWindow.h"

namespace ovra::ui
{
namespace
{
juce::MessageBoxIconType iconType(ShellDialogs::Icon icon)
{
    switch (icon)
    {
        case ShellDialogs::Icon::info:
            return juce::MessageBoxIconType::InfoIcon;
        case ShellDialogs::Icon::warning:
            return juce::MessageBoxIconType::WarningIcon;
        case ShellDialogs::Icon::question:
            return juce::MessageBoxIconType::QuestionIcon;
    }
    return juce::MessageBoxIconType::NoIcon;
}

class NativeShellDialogs : public ShellDialogs
{
public:
    void showMessage(Icon icon, const juce::String& title, const juce::String& text,
                     juce::Component* associated, std::function<void()> closed) override
    {
        // The button index is dropped, so closed runs however the box is dismissed.
        ask(icon, title, text, {"OK"}, associated,
            [closed = std::move(closed)](int)
            {
                if (closed)
                    closed();
            });
    }

    void ask(Icon icon, const juce::String& title, const juce::String& text, const juce::StringArray& buttons,
             juce::Component* associated, std::function<void(int)> answered) override
    {
        // Owned by no one here: the last argument of enterModalState makes JUCE delete the box
        // once it is dismissed.
        auto* box = new MachineAlertWindow(title, text, iconType(icon), associated);
        // Button results start at 1 because JUCE uses 0 for a modal state that ends without a
        // choice. Return presses the first button and Escape the last, so a lone button answers to
        // both keys.
        for (int i = 0; i < buttons.size(); ++i)
            box->addButton(
                buttons[i], i + 1, i == 0 ? juce::KeyPress(juce::KeyPress::returnKey) : juce::KeyPress(),
                i == buttons.size() - 1 ? juce::KeyPress(juce::KeyPress::escapeKey) : juce::KeyPress());
        box->enterModalState(true,
                             juce::ModalCallbackFunction::create(
                                 [answered = std::move(answered)](int result)
                                 {
                                     // Back to a zero-based index: the second button's result 2
                                     // becomes 1, and a dismissal with 0 becomes -1.
                                     if (answered)
                                         answered(result - 1);
                                 }),
                             true);
    }

    void chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen) override
    {
        // Shared so that the callback below can hold it; a chooser destroyed at the end of this
        // function would take its open dialog with it.
        auto chooser = std::make_shared<juce::FileChooser>(request.title, request.initial, request.patterns,
                                                           true, false, nullptr);
        int flags = (request.folders ? juce::FileBrowserComponent::canSelectDirectories
                                     : juce::FileBrowserComponent::canSelectFiles) |
                    (request.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode);
        if (request.warnAboutOverwriting)
            flags |= juce::FileBrowserComponent::warnAboutOverwriting;
        chooser->launchAsync(
            flags,
            [chooser, chosen = std::move(chosen)](const juce::FileChooser& finished)
            {
                // A cancelled dialog has no results and reports an empty File, so the receiver has
                // to test for that.
                if (chosen)
                    chosen(finished.getResults().isEmpty() ? juce::File() : finished.getResults().getFirst());
            });
    }
};
} // namespace

std::unique_ptr<ShellDialogs> ShellDialogs::makeNative()
{
    return std::make_unique<NativeShellDialogs>();
}
} // namespace ovra::ui
