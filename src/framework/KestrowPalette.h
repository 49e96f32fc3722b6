#pragma once

#include <juce_graphics/juce_graphics.h>

// The six colours of the in-house framework's look: its bars, overlays and controls take them
// from here. A colour with transparency is one of these with its alpha byte replaced.
namespace qoru::ui::palette
{
inline const juce::Colour background{0xFF1E1E1E};
inline const juce::Colour surface{0xFF333333};
inline const juce::Colour accent{0xFF2796DD};
inline const juce::Colour text{0xFFCCCCCC};
inline const juce::Colour muted{0xFF9C9C9C};
inline const juce::Colour panel{0xFF262626};
} // namespace qoru::ui::palette
