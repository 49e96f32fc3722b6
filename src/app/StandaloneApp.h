#pragma once

#include "app/StandaloneWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The desktop application object: created by the framework's application main,
// it owns the main window and quits when the window is closed.
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp() = default;

    const juce::String getApplicationName() override { return "Ovra"; }
    const juce::String getApplicationVersion() override { return "3.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;

private:
    std::unique_ptr<StandaloneWindow> mMainWindow;
};
