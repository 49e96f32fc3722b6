#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::songkit
{
// While a song view shows, the keyboard that comes back to a component it covers (the window
// regaining the focus after a menu hands it to where it was before) goes on to the view.
// Message thread only.
class KeyboardKeeper : private juce::FocusChangeListener
{
public:
    explicit KeyboardKeeper(juce::Component& view)
        : mView(view)
    {
    }
    ~KeyboardKeeper() override { stop(); }
    KeyboardKeeper(const KeyboardKeeper&) = delete;
    KeyboardKeeper& operator=(const KeyboardKeeper&) = delete;

    void start();
    void stop();

private:
    void globalFocusChanged(juce::Component* focused) override;

    juce::Component& mView;
    bool mListening = false;
};
} // namespace ovra::ui::songkit
