#pragma once

#include "ui/kit/ShellDialogs.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::test
{
// Stands in for the shell's message boxes and file dialogs: records what was shown and
// answers only when the test says so, as a user would later.
class ScriptedShellDialogs : public ovra::ui::ShellDialogs
{
public:
    struct Shown
    {
        Icon icon;
        juce::String title;
        juce::String text;
        juce::StringArray buttons;
    };

    struct Log
    {
        std::vector<Shown> shown;
        std::vector<FileRequest> fileRequests;
        std::deque<std::function<void(int)>> pendingAnswers;
        std::deque<std::function<void(const juce::File&)>> pendingChoices;

        // Answers the oldest open box with a button index (-1: dismissed).
        void answer(int button)
        {
            auto callback = std::move(pendingAnswers.front());
            pendingAnswers.pop_front();
            callback(button);
        }
        // Closes the oldest open file dialog with `file` (empty: cancelled).
        void choose(const juce::File& file)
        {
            auto callback = std::move(pendingChoices.front());
            pendingChoices.pop_front();
            callback(file);
        }
        const Shown* last() const { return shown.empty() ? nullptr : &shown.back(); }
    };

    explicit ScriptedShellDialogs(std::shared_ptr<Log> log)
        : mLog(std::move(log))
    {
    }

    void showMessage(Icon icon, const juce::String& title, const juce::String& text, juce::Component*,
                     std::function<void()> closed) override
    {
        mLog->shown.push_back({icon, title, text, {"OK"}});
        mLog->pendingAnswers.push_back(
            [closed = std::move(closed)](int)
            {
                if (closed)
                    closed();
            });
    }

    void ask(Icon icon, const juce::String& title, const juce::String& text, const juce::StringArray& buttons,
             juce::Component*, std::function<void(int)> answered) override
    {
        mLog->shown.push_back({icon, title, text, buttons});
        mLog->pendingAnswers.push_back(std::move(answered));
    }

    void chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen) override
    {
        mLog->fileRequests.push_back(request);
        mLog->pendingChoices.push_back(std::move(chosen));
    }

private:
    std::shared_ptr<Log> mLog;
};
} // namespace ovra::test
