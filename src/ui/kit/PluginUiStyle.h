#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The palette, fonts and small drawing helpers of the plug-in browser and the plug-ins
// settings page.
namespace pluginui
{
inline const juce::Colour background{0xFF1E1E1E};
inline const juce::Colour surface{0xFF333333};
inline const juce::Colour accent{0xFF2796DD};
inline const juce::Colour text{0xFFCCCCCC};
// Light enough to read at 4.5:1 on the header fills as well as on the background.
inline const juce::Colour dimText{0xFF999999};
inline const juce::Colour headerFill{0xFF262626};
inline const juce::Colour white{0xFFFFFFFF};
inline const juce::Colour favourite{0xFFF2C14E};
inline const juce::Colour badgeVst3{0xFF27AE60};
inline const juce::Colour badgeAudioUnit{0xFF8E44AD};
inline const juce::Colour badgeOther{0xFF555555};

// Each channel c becomes 255 - (255 - c) / (1 + amount), alpha kept.
juce::Colour brightened(juce::Colour colour, float amount);

// The badge colour and label of a format name ("AU" for "AudioUnit").
juce::Colour badgeColour(const juce::String& formatName);
juce::String badgeLabel(const juce::String& formatName);

// A five-pointed star, first point straight up.
juce::Path starPath(juce::Point<float> centre, float innerRadius = 3.52f, float outerRadius = 8.0f);
} // namespace pluginui

// The UI's regular and bold font at a height. The machine face's own fonts are not settled
// yet: these give the framework's default sans-serif font, in one place.
juce::Font uiFont(float height);
juce::Font uiBoldFont(float height);

// Fills the triangle pointing in a direction (0 up, 1 down, 2 left, 3 right) inside the
// rectangle shrunk by `inset` of its width and height on each side, apex at the middle of the
// side it points to.
void fillArrowTriangle(juce::Graphics& g, int direction, juce::Colour colour, juce::Rectangle<float> area,
                       float inset);

} // namespace ovra::ui
