#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
// The message boxes and file dialogs of the application shell, all asynchronous, all shown
// inside the program's window (the component named, else the holder's owner): in a host's
// window too, where a box on the desktop would come up over the middle of the screen and
// without the keyboard. The window holds one; tests put a scripted one in its place.
class ShellDialogs
{
public:
    enum class Icon
    {
        info,
        warning,
        question
    };

    // One button of a question box, and what its keys do with it. Return presses the answer
    // drawn as the default, Escape (and a box closed without a choice) the cancel; an answer
    // that destroys work (overwrites, discards, deletes) is never the default.
    struct Answer
    {
        enum class Role
        {
            returnKey,       // the default, drawn as such
            escapeKey,       // the cancel
            returnAndEscape, // both: a notice's one answer, or a cancel that is the default
            destroysWork,    // neither key presses it
            other,           // neither key presses it
        };

        juce::String text;
        Role role;

        static Answer byReturn(juce::String text) { return {std::move(text), Role::returnKey}; }
        static Answer byEscape(juce::String text) { return {std::move(text), Role::escapeKey}; }
        static Answer only(juce::String text) { return {std::move(text), Role::returnAndEscape}; }
        static Answer destroying(juce::String text) { return {std::move(text), Role::destroysWork}; }
        static Answer plain(juce::String text) { return {std::move(text), Role::other}; }
    };
    using Answers = std::vector<Answer>;

    // The buttons' texts in order.
    static juce::StringArray textsOf(const Answers& answers);
    // The answer Return presses and the one Escape presses (-1: none).
    static int returnAnswerOf(const Answers& answers);
    static int escapeAnswerOf(const Answers& answers);
    // What is wrong with a set of answers: not exactly one that Return presses and one that
    // Escape presses. Empty when nothing is.
    static juce::String problemWith(const Answers& answers);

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
    // A box with the answers in order; `answered` gets the chosen answer's index (Escape chooses
    // the cancel), or -1 when the box was closed another way.
    virtual void ask(Icon icon, const juce::String& title, const juce::String& text, const Answers& answers,
                     juce::Component* associated, std::function<void(int)> answered) = 0;
    // A box asking for one line of text under `label`, filled with `initial` (selected), its
    // field with the keyboard; `answered` gets the chosen answer's index and the text as typed.
    virtual void askText(const juce::String& title, const juce::String& label, const juce::String& initial,
                         const Answers& answers, juce::Component* associated,
                         std::function<void(int, const juce::String&)> answered) = 0;
    // A file dialog; `chosen` gets the chosen file, or an empty file when cancelled. Asked to warn
    // about overwriting, it asks before a chosen file that exists is replaced (Return keeps it).
    virtual void chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen) = 0;

    // The program's own boxes and the framework's file chooser, inside the window of `owner`
    // (or of the component a box is for).
    static std::unique_ptr<ShellDialogs> makeNative(juce::Component& owner);
    // The file dialog of makeNative, for a part of the window that holds no dialogs of its own.
    static void chooseFileIn(juce::Component& owner, const FileRequest& request,
                             std::function<void(const juce::File&)> chosen);
};
} // namespace ovra::ui
