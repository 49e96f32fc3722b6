#pragma once

#include <juce_graphics/juce_graphics.h>

// The effects rack's colours, shared with the main view.
namespace ovra::ui::RackColours
{
inline const juce::Colour background{0xFF1E1E1E};
inline const juce::Colour panel{0xFF333333};
inline const juce::Colour accent{0xFF2796DD};
inline const juce::Colour text{0xFFCCCCCC};
inline const juce::Colour dimText{0xFF888888};
inline const juce::Colour warning{0xFFE67E22};
inline const juce::Colour danger{0xFFE74C3C};
inline const juce::Colour ink{0xFF343434};
inline const juce::Colour headerInk{0xFFE0E0E0}; // the title and close cross on the header texture
inline const juce::Colour lcdGreen{0xFF459A90};
inline const juce::Colour lcdInk{0xFF07130F}; // 5.6:1 on the LCD green
} // namespace ovra::ui::RackColours
