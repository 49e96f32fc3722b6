#include "ui/kit/ShellDialogs.h"

#include "ui/kit/FileChooserBox.h"
#include "ui/kit/MachineAlertWindow.h"

#include "platform/FolderLinks.h"
#include "platform/LogLine.h"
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
using ShellAnswer = std::function<void(int, const juce::String&)>;

// The name of a box's text field.
constexpr const char* textFieldName = "text";

struct WaitingShellBox
{
    ShellDialogs::Icon icon;
    juce::String title;
    juce::String text;
    ShellDialogs::Answers answers;
    juce::Component::SafePointer<juce::Component> associated;
    ShellAnswer answered;
    bool asksText = false;
    juce::String initialText;
};

struct OpenShellBox
{
    int serial = 0; // 0: none open
    juce::Component::SafePointer<juce::Component> box;
    juce::Component::SafePointer<juce::Component> associated;
    std::shared_ptr<ShellAnswer> answered;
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
    if (open.box != nullptr && open.associated != nullptr)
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
    while (!waiting.empty() && waiting.front().associated == nullptr)
        waiting.pop_front();
    if (waiting.empty())
        return;
    auto next = std::move(waiting.front());
    waiting.pop_front();
    jassert(ShellDialogs::problemWith(next.answers).isEmpty());
    auto* box =
        new MachineAlertWindow(next.asksText ? BoxKind::namePrompt : BoxKind::question, next.title, next.text,
                               next.asksText ? juce::MessageBoxIconType::NoIcon : iconType(next.icon),
                               next.associated.getComponent());
    if (next.asksText)
        box->addTextEditor(textFieldName, next.initialText, {}, false);
    box->setAnswers(next.answers);
    const int serial = ++serials;
    auto answered = std::make_shared<ShellAnswer>(std::move(next.answered));
    openShellBox() = {serial, box, next.associated, answered};
    juce::Component::SafePointer<MachineAlertWindow> safeBox(box);
    // Inside the window it has no window of its own to name it: the log says what the user is asked.
    platform::logLine("Box", "asks: " + next.title);
    box->openInWindowOf(*next.associated, juce::ModalCallbackFunction::create(
                                              [serial, answered, safeBox](int result)
                                              {
                                                  if (openShellBox().serial == serial)
                                                      openShellBox() = {};
                                                  // The box is deleted once this has run: its text is read
                                                  // now.
                                                  const auto text =
                                                      safeBox != nullptr
                                                          ? safeBox->getTextEditorContents(textFieldName)
                                                          : juce::String();
                                                  if (*answered)
                                                      (*answered)(result - 1, text);
                                                  // The answer may have opened a box of its own; the rest
                                                  // wait for it.
                                                  if (!shellBoxOpen())
                                                      openNextShellBox();
                                              }));
}

class NativeShellDialogs : public ShellDialogs
{
public:
    explicit NativeShellDialogs(juce::Component& owner)
        : mOwner(&owner)
    {
    }

    void showMessage(Icon icon, const juce::String& title, const juce::String& text,
                     juce::Component* associated, std::function<void()> closed) override
    {
        ask(icon, title, text, {Answer::only("OK")}, associated,
            [closed = std::move(closed)](int)
            {
                if (closed)
                    closed();
            });
    }

    void ask(Icon icon, const juce::String& title, const juce::String& text, const Answers& answers,
             juce::Component* associated, std::function<void(int)> answered) override
    {
        queue({icon,
               title,
               text,
               answers,
               nullptr,
               [answered = std::move(answered)](int choice, const juce::String&)
               {
                   if (answered)
                       answered(choice);
               },
               false,
               {}},
              associated);
    }

    void askText(const juce::String& title, const juce::String& label, const juce::String& initial,
                 const Answers& answers, juce::Component* associated,
                 std::function<void(int, const juce::String&)> answered) override
    {
        WaitingShellBox box{Icon::question,      title, label,  answers, nullptr,
                            std::move(answered), true,  initial};
        queue(std::move(box), associated);
    }

    void chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen) override
    {
        // The program's own chooser, inside the owner's window as every box: it reads folders
        // only through the program's listing, so a name from another system never reaches the
        // framework as text; a save over a file asks first, its default keeping the file.
        juce::Component::SafePointer<juce::Component> owner(mOwner);
        auto answer =
            [owner, chosen = std::move(chosen), naming = request.save && !request.folders](const juce::File& given)
            {
                if (!chosen)
                    return;
                // A path whose bytes are not text becomes one the program can use (a folder of any
                // name is reached through a folder link), or is refused with the reason.
                const auto usable = platform::usablePathOf(given);
                if (given != juce::File() && !usable.usable() && owner != nullptr)
                    NativeShellDialogs(*owner).showMessage(
                        Icon::warning, "Cannot use this location",
                        "\"" + platform::wellFormedText(given.getFullPathName()) + "\" cannot be used: " +
                            usable.problem + ".",
                        owner.getComponent(), {});
                const auto file = usable.file;
                // A name typed with a slash names a file, never a folder to make.
                chosen(naming ? project::typedNameInExistingFolder(file) : file);
            };
        if (mOwner != nullptr)
            showFileChooserBox(MachineAlertWindow::boxHostFor(*mOwner), request, std::move(answer));
        else
            answer({});
    }

private:
    // A box for nothing in particular is for the holder's owner; one whose holder is gone has
    // nobody to answer.
    void queue(WaitingShellBox box, juce::Component* associated)
    {
        box.associated = associated != nullptr ? associated : mOwner.getComponent();
        if (box.associated == nullptr)
            return;
        shellBoxQueue().push_back(std::move(box));
        if (!shellBoxOpen())
            openNextShellBox();
    }

    juce::Component::SafePointer<juce::Component> mOwner;
};
} // namespace

std::unique_ptr<ShellDialogs> ShellDialogs::makeNative(juce::Component& owner)
{
    return std::make_unique<NativeShellDialogs>(owner);
}

void ShellDialogs::chooseFileIn(juce::Component& owner, const FileRequest& request,
                                std::function<void(const juce::File&)> chosen)
{
    // The chooser keeps what it needs (its owner's window, the answer) until it has answered.
    NativeShellDialogs(owner).chooseFile(request, std::move(chosen));
}

juce::StringArray ShellDialogs::textsOf(const Answers& answers)
{
    juce::StringArray texts;
    for (const auto& answer : answers)
        texts.add(answer.text);
    return texts;
}

int ShellDialogs::returnAnswerOf(const Answers& answers)
{
    for (size_t i = 0; i < answers.size(); ++i)
        if (answers[i].role == Answer::Role::returnKey || answers[i].role == Answer::Role::returnAndEscape)
            return static_cast<int>(i);
    return -1;
}

int ShellDialogs::escapeAnswerOf(const Answers& answers)
{
    for (size_t i = 0; i < answers.size(); ++i)
        if (answers[i].role == Answer::Role::escapeKey || answers[i].role == Answer::Role::returnAndEscape)
            return static_cast<int>(i);
    return -1;
}

juce::String ShellDialogs::problemWith(const Answers& answers)
{
    int byReturn = 0;
    int byEscape = 0;
    for (const auto& answer : answers)
    {
        byReturn +=
            answer.role == Answer::Role::returnKey || answer.role == Answer::Role::returnAndEscape ? 1 : 0;
        byEscape +=
            answer.role == Answer::Role::escapeKey || answer.role == Answer::Role::returnAndEscape ? 1 : 0;
    }
    if (byReturn != 1)
        return juce::String(byReturn) + " answers for Return (one is the default)";
    if (byEscape != 1)
        return juce::String(byEscape) + " answers for Escape (one is the cancel)";
    return {};
}
} // namespace ovra::ui
