#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui::help
{
// Help mode, on or off, and the control whose help bubble is on screen (its help id and the
// area the bubble points at, in the help overlay's coordinates). Listeners hear of every
// change; a listener may remove itself or others while it is told. A listener that may outlive
// the view model holds it by juce::WeakReference. Message thread only.
class HelpModeViewModel
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void helpModeChanged(bool isOn) = 0;
        virtual void currentTargetChanged() {}
    };

    bool isHelpMode() const noexcept { return mHelpMode; }
    // Switching off first clears the current target (its listeners hear that first).
    void setHelpMode(bool on);

    const juce::String& getCurrentTargetId() const noexcept { return mCurrentTargetId; }
    juce::Rectangle<int> getCurrentTargetArea() const noexcept { return mCurrentTargetArea; }
    // An empty id stores an empty area.
    void setCurrentTarget(const juce::String& id, juce::Rectangle<int> area);

    void addListener(Listener* listener) { mListeners.add(listener); }
    void removeListener(Listener* listener) { mListeners.remove(listener); }

private:
    bool mHelpMode = false;
    juce::String mCurrentTargetId;
    juce::Rectangle<int> mCurrentTargetArea;
    juce::ListenerList<Listener> mListeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE(HelpModeViewModel)
};

// The component that hosts help mode: components find the view model by walking up to it.
class HelpModeHost
{
public:
    virtual ~HelpModeHost() = default;
    virtual HelpModeViewModel& getHelpModeViewModel() = 0;
};
} // namespace ovra::ui::help
