#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui::drumgrid
{
// The look of the drum grid's lane-height slider: a rounded track filled below the thumb, a mark
// at the neutral height 1.0 and a small gripped thumb. Everything else is the framework's default.
class LaneZoomSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
};
} // namespace ovra::ui::drumgrid
