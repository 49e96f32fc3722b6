#pragma once

#include "ui/kit/ShellDialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::test
{
// Stands in for the shell's message boxes and file dialogs: records what was shown and
// answers only when the test says so, as a user would later. Every question a test raises is
// held to the boxes' rule: one answer for Return (drawn as the default, never one that destroys
// work) and one for Escape.
class ScriptedShellDialogs : public ovra::ui::ShellDialogs
{
public:
    struct Shown
    {
        Icon icon;
        juce::String title;
        juce::String text;
        juce::StringArray buttons;
        int returnAnswer = -1; // what Return presses
        int escapeAnswer = -1; // what Escape presses
        Answers answers;
        juce::String initialText; // a box asking for text: what its field holds at first
    };

    struct Log
    {
        std::vector<Shown> shown;
        std::vector<FileRequest> fileRequests;
        std::deque<std::function<void(int)>> pendingAnswers;
        std::deque<std::function<void(const juce::File&)>> pendingChoices;

        std::deque<std::function<void(int, const juce::String&)>> pendingTexts;

        // Answers the oldest open box with a button index (-1: dismissed).
        void answer(int button)
        {
            auto callback = std::move(pendingAnswers.front());
            pendingAnswers.pop_front();
            callback(button);
        }
        // Answers the oldest open box that asks for text with a button index and the text.
        void answerText(int button, const juce::String& text)
        {
            auto callback = std::move(pendingTexts.front());
            pendingTexts.pop_front();
            callback(button, text);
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
        mLog->shown.push_back({icon, title, text, {"OK"}, 0, 0, {Answer::only("OK")}, {}});
        mLog->pendingAnswers.push_back(
            [closed = std::move(closed)](int)
            {
                if (closed)
                    closed();
            });
    }

    void ask(Icon icon, const juce::String& title, const juce::String& text, const Answers& answers,
             juce::Component*, std::function<void(int)> answered) override
    {
        record(icon, title, text, answers, {});
        mLog->pendingAnswers.push_back(std::move(answered));
    }

    void askText(const juce::String& title, const juce::String& label, const juce::String& initial,
                 const Answers& answers, juce::Component*,
                 std::function<void(int, const juce::String&)> answered) override
    {
        record(Icon::question, title, label, answers, initial);
        mLog->pendingTexts.push_back(std::move(answered));
    }

    void chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen) override
    {
        mLog->fileRequests.push_back(request);
        mLog->pendingChoices.push_back(std::move(chosen));
    }

private:
    void record(Icon icon, const juce::String& title, const juce::String& text, const Answers& answers,
                const juce::String& initial)
    {
        const auto problem = problemWith(answers);
        EXPECT_TRUE(problem.isEmpty()) << "\"" << title << "\": " << problem;
        mLog->shown.push_back({icon, title, text, textsOf(answers), returnAnswerOf(answers),
                               escapeAnswerOf(answers), answers, initial});
    }

    std::shared_ptr<Log> mLog;
};
} // namespace ovra::test
