#pragma once

#include <juce_events/juce_events.h>

namespace ovra::help
{
// Whether help mode is on and the help text of the control under the pointer. Listeners hear
// of every change. Message thread.
class HelpModeViewModel : public juce::ChangeBroadcaster
{
public:
    bool isHelpModeOn() const noexcept { return mHelpModeOn; }
    // Switching off also clears the current text.
    void setHelpMode(bool on);

    const juce::String& getCurrentText() const noexcept { return mCurrentText; }
    void setCurrentText(const juce::String& text);

private:
    bool mHelpModeOn = false;
    juce::String mCurrentText;
};

// The component that hosts help mode (an ancestor of the views and dialogs that offer help).
class HelpModeHost
{
public:
    virtual ~HelpModeHost() = default;
    virtual HelpModeViewModel& helpModeViewModel() = 0;
};
} // namespace ovra::help
