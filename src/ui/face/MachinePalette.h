#pragma once

#include <juce_graphics/juce_graphics.h>

// The face's shared colours (ARGB), defined once.
namespace ovra::palette
{
inline const juce::Colour deepBackground{0xFF1E1E1E};
inline const juce::Colour panel{0xFF333333};
inline const juce::Colour accent{0xFF2796DD};
inline const juce::Colour text{0xFFCCCCCC};
inline const juce::Colour outline{0xFF888888};
inline const juce::Colour lampRed{0xFFFF2A2A};
} // namespace ovra::palette
