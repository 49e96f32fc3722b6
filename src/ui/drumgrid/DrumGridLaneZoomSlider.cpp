#include "ui/drumgrid/DrumGridLaneZoomSlider.h"

#include "ui/drumgrid/DrumGridPalette.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::drumgrid
{
LaneZoomSlider::LaneZoomSlider()
{
    setSliderStyle(juce::Slider::LinearVertical);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setRange(0.5, 4.0, 0.0);
    setSkewFactorFromMidPoint(1.0);
    setValue(1.0, juce::dontSendNotification);
    setDoubleClickReturnValue(true, 1.0);
    setWantsKeyboardFocus(false);
    setTooltip("Lane height");
    setLookAndFeel(&mLook);
    setColour(juce::Slider::backgroundColourId, palette::colour(palette::grid).darker(0.35f));
    setColour(juce::Slider::trackColourId, palette::withAlphaByte(palette::lcd, 0x8c));
    setColour(juce::Slider::thumbColourId, juce::Colour(0xffdedede));
    onValueChange = [this]
    {
        double v = std::clamp(getValue(), 0.5, 4.0);
        // A drag back to the middle lands a pixel or two off it: within snapPixels of x1's place
        // on the track it is x1, as is a value within a hundredth of it.
        const int track = isVertical() ? getHeight() : getWidth();
        const double offMiddle =
            std::abs(valueToProportionOfLength(v) - valueToProportionOfLength(1.0)) * static_cast<double>(track);
        if (std::abs(v - 1.0) < 0.01 || (track > 0 && offMiddle <= snapPixels))
            v = 1.0;
        if (v != getValue())
            setValue(v, juce::dontSendNotification);
        if (onZoom)
            onZoom(static_cast<float>(v));
    };
}

LaneZoomSlider::~LaneZoomSlider()
{
    setLookAndFeel(nullptr);
}
} // namespace ovra::ui::drumgrid
