/*
 * Paints an upright slider from back to front: the track, its filled lower part, the neutral mark,
 * then the thumb with its outline and two grip lines. sliderPos serves as a y coordinate, and all
 * parts are placed from one track rectangle.
 */
#include "ui/drumgrid/LaneZoomSliderLookAndFeel.h"

#include <algorithm>

namespace ovra::ui::drumgrid
{
void LaneZoomSliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float, float, juce::Slider::SliderStyle,
                                                 juce::Slider& slider)
{
    const juce::Rectangle<float> track(static_cast<float>(x + 1), static_cast<float>(y),
                                       static_cast<float>(std::max(width - 2, 0)),
                                       static_cast<float>(std::max(height, 0)));
    const float r = std::min(0.5f * track.getWidth(), 3.0f);
    g.setColour(slider.findColour(juce::Slider::backgroundColourId));
    g.fillRoundedRectangle(track, r);

    // Clamped so that a position outside the track can't push the filled part past its ends.
    const float filledTop = std::clamp(sliderPos, track.getY(), track.getBottom());
    g.setColour(slider.findColour(juce::Slider::trackColourId));
    g.fillRoundedRectangle(track.withTop(filledTop).withHeight(std::max(track.getBottom() - filledTop, 0.0f)), r);

    // The neutral mark at the value 1.0.
    const double proportion = slider.valueToProportionOfLength(1.0);
    const float markY = track.getBottom() - static_cast<float>(proportion) * track.getHeight() - 0.5f;
    g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x73)));
    g.fillRect(track.getX(), markY, track.getWidth(), 1.0f);

    // A track 10 wide gives a thumb 14 high; a track shorter than that cuts the thumb to its own
    // height.
    const float th = std::min(std::clamp(1.4f * track.getWidth(), 10.0f, 18.0f), track.getHeight());
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const float top = std::clamp(sliderPos - 0.5f * th, track.getY(), std::max(track.getY(), track.getBottom() - th));
    const juce::Rectangle<float> thumb(track.getX(), top, track.getWidth(), th);
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    g.fillRoundedRectangle(thumb, r);
    const auto shade = juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x73));
    g.setColour(shade);
    g.drawRoundedRectangle(thumb.reduced(0.5f), r, 1.0f);
    const float gripWidth = std::max(thumb.getWidth() - 4.0f, 1.0f);
    g.fillRect(thumb.getX() + 2.0f, thumb.getCentreY() - 2.5f, gripWidth, 1.0f);
    g.fillRect(thumb.getX() + 2.0f, thumb.getCentreY() + 1.5f, gripWidth, 1.0f);
}
} // namespace ovra::ui::drumgrid
