#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace ovra::ui
{
// The mixer desk's console in design units: 1686 high under a 46-pixel header; the left panel
// 67 wide, the master strip 308, each channel strip 298 and the right panel 68, all scaled
// together to fit the desk and centred in it.
struct MixerDeskLayout
{
    static constexpr int headerHeight = 46;
    static constexpr float consoleHeight = 1686.0f;
    static constexpr float leftPanelWidth = 67.0f;
    static constexpr float masterWidth = 308.0f;
    static constexpr float stripWidth = 298.0f;
    static constexpr float rightPanelWidth = 68.0f;
    static constexpr float fixedWidth = leftPanelWidth + masterWidth + rightPanelWidth;
    static constexpr float minimumWidth = fixedWidth + stripWidth;

    float scale = 0.0f;
    int slotCount = 0;
    int shownCount = 0;
    bool overflowing = false;
    bool widthLimited = false;
    juce::Rectangle<float> headerArea;
    juce::Rectangle<float> leftPanelArea;
    juce::Rectangle<float> masterArea;
    juce::Rectangle<float> stripsArea;
    juce::Rectangle<float> rightPanelArea;
    float runWidth = 0.0f;

    // The layout of a desk w x h pixels listing `count` channel strips besides the master; all
    // zero when the desk is narrower than a pixel or no taller than its header.
    static MixerDeskLayout compute(int w, int h, int count);

    // The channel strips' horizontal scroll bar, which exists only while they overflow.
    struct ScrollBar
    {
        juce::Rectangle<float> bar;
        float thumbX = 0.0f;
        float thumbWidth = 0.0f;

        bool exists() const noexcept { return !bar.isEmpty(); }
        juce::Rectangle<float> thumb() const { return bar.withX(thumbX).withWidth(thumbWidth); }
    };
    ScrollBar scrollBar(int count, int scrollIndex) const;
    // The first strip shown when the pointer takes the thumb's centre to x.
    int scrollIndexAt(const ScrollBar& bar, int count, float x) const;
    // The largest first strip: the run's end then fills the last slot.
    int lastScrollIndex(int count) const noexcept { return std::max(0, count - slotCount); }
};
} // namespace ovra::ui
