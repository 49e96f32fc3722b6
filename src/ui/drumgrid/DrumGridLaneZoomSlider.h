#pragma once

#include "ui/drumgrid/LaneZoomSliderLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui::drumgrid
{
// The upright slider beside the rows that sets the lanes' zoom, x0.5 to x4 about x1 in its
// middle, in its own look: a value within a hundredth of x1 or a few pixels of its place snaps
// to it, and a double click returns there. It takes no keys.
class LaneZoomSlider final : public juce::Slider
{
public:
    // How near x1's place on the track a dragged value snaps to x1.
    static constexpr double snapPixels = 4.0;

    LaneZoomSlider();
    ~LaneZoomSlider() override;

    // Each new zoom, snapped.
    std::function<void(float)> onZoom;

private:
    LaneZoomSliderLookAndFeel mLook;
};
} // namespace ovra::ui::drumgrid
