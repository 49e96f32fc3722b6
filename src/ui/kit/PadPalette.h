#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours (ARGB) of the pads on screen, their menu and their dialogs.
namespace ovra::ui::padPalette
{
inline const juce::Colour padShadow{0x90000100};
inline const juce::Colour padFace{0xFF333333};
inline const juce::Colour padSunk{0x40000000};
inline const juce::Colour spinner{0x6EFFFFFF};
inline const juce::Colour label{0xFFDEDEDE};
inline const juce::Colour instrumentBadge{0xD92796DD};
inline const juce::Colour instrumentBadgeText{0xFF101010};
inline const juce::Colour muted{0x99000000};
inline const juce::Colour dragHoverFill{0x402796DD};
inline const juce::Colour accent{0xFF2796DD};
inline const juce::Colour highlight{0x4C4CD964};
inline const juce::Colour rejectFill{0x4CE74C3C};
inline const juce::Colour rejectOutline{0xFFE74C3C};
inline const juce::Colour dragImageFill{0xE62A2A2A};
// The numbers under the pads, printed on the grey face plate in its legend ink.
inline const juce::Colour gridNumbers{0xFF101010};

inline const juce::Colour menuPanel{0xFF333333};
inline const juce::Colour menuHeader{0xFF185E88};
inline const juce::Colour menuText{0xFFCCCCCC};
inline const juce::Colour menuRowText{0xFFEEEEEE};
inline const juce::Colour menuSeparator{0x592796DD};
inline const juce::Colour menuBpmBox{0xFF444444};

inline const juce::Colour field{0xFF1E1E1E};
inline const juce::Colour card{0xFF2A2A2A};
inline const juce::Colour cardText{0xFFCCCCCC};
inline const juce::Colour applyButton{0xFF10AC84};
inline const juce::Colour cancelButton{0xFFC0392B};
} // namespace ovra::ui::padPalette
