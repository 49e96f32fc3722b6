#pragma once

#include <juce_graphics/juce_graphics.h>

// The face's shared colours (ARGB), defined once.
namespace ovra::ui::palette
{
inline const juce::Colour deepBackground{0xFF1E1E1E};
inline const juce::Colour panel{0xFF333333};
inline const juce::Colour accent{0xFF2796DD};
inline const juce::Colour text{0xFFCCCCCC};
inline const juce::Colour outline{0xFF888888};
inline const juce::Colour lampRed{0xFFFF2A2A};
// Laid over the face plate's texture: lifts the grey so that the printed words stand out.
inline const juce::Colour plateWash{0x58FFFFFF};
// The ink of the words printed on the grey face plate, and on the dark strips above and below it.
inline const juce::Colour legend{0xFF101010};
inline const juce::Colour stripLegend{0xFFE9E8EE};
inline const juce::Colour stripCaption{0xFFE2E1E8};
} // namespace ovra::ui::palette
