#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra::platform
{
// How a settings file that could not be saved reaches the user: the one door every settings file
// is saved through reports each failure here, and the application's window listens and shows it.

// Tells the newest listener that a settings file could not be saved, on the calling thread (any
// thread). With no listener, the text is kept and handed to the next listener that starts.
void reportSettingsSaveFailure(const juce::String& text);

// Hears the failures reported while it lives.
class SettingsSaveFailureListener
{
public:
    explicit SettingsSaveFailureListener(std::function<void(const juce::String& text)> heard);
    ~SettingsSaveFailureListener();

    SettingsSaveFailureListener(const SettingsSaveFailureListener&) = delete;
    SettingsSaveFailureListener& operator=(const SettingsSaveFailureListener&) = delete;

private:
    std::function<void(const juce::String&)> mHeard;
};
} // namespace ovra::platform
