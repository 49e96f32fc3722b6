#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::mainview
{
// The main view's short notices in a first, minimal form until the editor shell's toast joins
// the view: one line in a dark rounded box 62 px above the bottom of its parent, 160 to 360 px
// wide (a longer line up to the parent's width less 12 px each side) and 34 high, shown for
// 108 ticks of 16 ms unless told otherwise and fading over the last 18. A new notice replaces
// the one on screen. Clicks pass through. Message thread only.
class MainViewToast : public juce::Component, private juce::Timer
{
public:
    static constexpr int tickMs = 16;
    static constexpr int lifeTicks = 108;
    static constexpr int fadeTicks = 18;
    // A failure stands long enough to be read whole (about 4 s).
    static constexpr int failureTicks = 250;

    MainViewToast();
    ~MainViewToast() override;

    // Shows `text` for `ticks` timer ticks (the last of them fading).
    void show(const juce::String& text, int ticks = lifeTicks);
    const juce::String& text() const noexcept { return mText; }
    bool isShowingNotice() const noexcept { return mTicksLeft > 0; }

    void paint(juce::Graphics& g) override;
    void parentSizeChanged() override { placeInParent(); }

private:
    void timerCallback() override;
    void placeInParent();

    juce::String mText;
    int mTicksLeft = 0;
};
} // namespace ovra::ui::mainview
