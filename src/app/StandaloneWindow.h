#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The program's one desktop window. For now it shows an empty content area; the
// processor's editor becomes its content once the application shell is complete.
class StandaloneWindow : public juce::DocumentWindow
{
public:
    explicit StandaloneWindow(const juce::String& title);
    ~StandaloneWindow() override;

    // Called when the user asks to close the window (close button or window manager).
    std::function<void()> onCloseRequested;

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StandaloneWindow)
};
