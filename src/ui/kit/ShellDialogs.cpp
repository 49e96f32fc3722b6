#include "ui/kit/ShellDialogs.h"

#include "ui/kit/FileChooserBox.h"
#include "ui/kit/MachineAlertWindow.h"

#include "platform/FolderLinks.h"
#include "platform/Utf8Text.h"
#include "project/FileNames.h"

#include <deque>
#include <memory>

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

// The boxes wait their turn, for the whole program (the window, the main view and the settings
// each hold dialogs of their own): a box opened over another modal box would take no input
// while the one under it, which does, stays hidden. So one box is open at a time, the oldest
// first; the next opens when it is answered. A box for a window that is gone has nobody to
// answer: it is dropped, or closed when it is open, without calling its answer.
struct WaitingShellBox
{
    ShellDialogs::Icon icon;
    juce::String title;
    juce::String text;
    juce::StringArray buttons;
    juce::Component::SafePointer<juce::Component> associated;
    bool associatedGiven = false;
    std::function<void(int)> answered;
};

struct OpenShellBox
{
    int serial = 0; // 0: none open
    juce::Component::SafePointer<juce::Component> box;
    juce::Component::SafePointer<juce::Component> associated;
    bool associatedGiven = false;
    std::shared_ptr<std::function<void(int)>> answered;
};

std::deque<WaitingShellBox>& shellBoxQueue()
{
    static std::deque<WaitingShellBox> waiting;
    return waiting;
}

OpenShellBox& openShellBox()
{
    static OpenShellBox open;
    return open;
}

bool shellBoxOpen()
{
    auto& open = openShellBox();
    if (open.serial == 0)
        return false;
    if (open.box != nullptr && !(open.associatedGiven && open.associated == nullptr))
        return true;
    // Deleted without an answer, or its window is gone.
    auto* box = open.box.getComponent();
    if (open.answered != nullptr)
        *open.answered = nullptr;
    open = {};
    if (box != nullptr)
        box->exitModalState(0);
    return false;
}

void openNextShellBox()
{
    static int serials = 0;
    auto& waiting = shellBoxQueue();
    while (!waiting.empty() && waiting.front().associatedGiven && waiting.front().associated == nullptr)
        waiting.pop_front();
    if (waiting.empty())
        return;
    auto next = std::move(waiting.front());
    waiting.pop_front();
    auto* box = new MachineAlertWindow(next.title, next.text, iconType(next.icon), next.associated.getComponent());
    for (int i = 0; i < next.buttons.size(); ++i)
        box->addButton(next.buttons[i], i + 1,
                       i == 0 ? juce::KeyPress(juce::KeyPress::returnKey) : juce::KeyPress(),
                       i == next.buttons.size() - 1 ? juce::KeyPress(juce::KeyPress::escapeKey) : juce::KeyPress());
    const int serial = ++serials;
    auto answered = std::make_shared<std::function<void(int)>>(std::move(next.answered));
    openShellBox() = {serial, box, next.associated, next.associatedGiven, answered};
    box->enterModalState(true,
                         juce::ModalCallbackFunction::create(
                             [serial, answered](int result)
                             {
                                 if (openShellBox().serial == serial)
                                     openShellBox() = {};
                                 if (*answered)
                                     (*answered)(result - 1);
                                 // The answer may have opened a box of its own; the rest wait for it.
                                 if (!shellBoxOpen())
                                     openNextShellBox();
                             }),
                         true);
}

class NativeShellDialogs : public ShellDialogs
{
public:
    void showMessage(Icon icon, const juce::String& title, const juce::String& text,
                     juce::Component* associated, std::function<void()> closed) override
    {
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
        shellBoxQueue().push_back({icon, title, text, buttons, associated, associated != nullptr, std::move(answered)});
        if (!shellBoxOpen())
            openNextShellBox();
    }

    void chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen) override
    {
        // The program's own chooser, inside the window: it reads folders only through the
        // program's listing, so a name from another system never reaches the framework as text.
        auto* window = windowForBoxes();
        auto answer =
            [chosen = std::move(chosen), naming = request.save && !request.folders](const juce::File& given)
            {
                if (!chosen)
                    return;
                // A path whose bytes are not text becomes one the program can use (a folder of any
                // name is reached through a folder link), or is refused with the reason.
                const auto usable = platform::usablePathOf(given);
                if (given != juce::File() && !usable.usable())
                {
                    shellBoxQueue().push_back({Icon::warning, "Cannot use this location",
                                               "\"" + platform::wellFormedText(given.getFullPathName()) +
                                                   "\" cannot be used: " + usable.problem + ".",
                                               {"OK"}, nullptr, false, [](int) {}});
                    if (!shellBoxOpen())
                        openNextShellBox();
                }
                const auto file = usable.file;
                // A name typed with a slash names a file, never a folder to make.
                chosen(naming ? project::typedNameInExistingFolder(file) : file);
            };
        if (window != nullptr)
            showFileChooserBox(*window, request, std::move(answer));
        else
            answer({});
    }
};
} // namespace

std::unique_ptr<ShellDialogs> ShellDialogs::makeNative()
{
    return std::make_unique<NativeShellDialogs>();
}
} // namespace ovra::ui
