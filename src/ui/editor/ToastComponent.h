#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// A short one-line notice near the bottom of its parent: it stands for 90 ticks of 16 ms,
// fades over the last 18 and hides itself. A new notice replaces the one on screen and
// restarts the time. Takes neither mouse nor keyboard focus. Message thread only.
class ToastComponent : public juce::Component, private juce::Timer
{
public:
    static constexpr int tickMs = 16;
    static constexpr int lifeTicks = 108;
    static constexpr int fadeTicks = 18;
    static constexpr int height = 34;
    static constexpr int minWidth = 160;
    static constexpr int maxWidth = 360;
    static constexpr int bottomGap = 62; // top edge above the parent's bottom

    ToastComponent();
    ~ToastComponent() override;

    void show(const juce::String& text);

    const juce::String& text() const noexcept { return mText; }
    int ticksLeft() const noexcept { return mTicksLeft; }
    // The opacity the notice is painted with now (1 until its last 18 ticks).
    float opacity() const noexcept;

    // One tick of the fade clock (the timer's callback; tests drive it directly).
    void timerCallback() override;
    void paint(juce::Graphics& g) override;

private:
    juce::String mText;
    int mTicksLeft = 0;
};
} // namespace ovra::ui
