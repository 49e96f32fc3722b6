#pragma once

#include "ui/kit/FaceLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui::effectsview
{
// The palette of the effect views: the pickers, the plug-in editor overlay and the faceplates'
// drawn displays.
inline const juce::Colour panel{0xFF1E1E1E};
inline const juce::Colour header{0xFF262626};
inline const juce::Colour group{0xFF333333};
inline const juce::Colour outline{0xFF2A2A2A};
inline const juce::Colour cardOutline{0xFF3A3A3A};
inline const juce::Colour accent{0xFF2796DD};
inline const juce::Colour text{0xFFCCCCCC};
inline const juce::Colour dimText{0xFF888888};
inline const juce::Colour white{0xFFFFFFFF};
inline const juce::Colour notice{0xFFE67E22};
inline const juce::Colour star{0xFFF2C14E};
inline const juce::Colour backdrop{0x8C000000};
inline const juce::Colour lcdFace{0xFF459A90};
inline const juce::Colour lcdInk{0xFF07130F}; // 5.6:1 on the display's face

// The machine face's regular, bold and monospaced fonts at a height; while the machine's
// assets are not loaded, the default sans face (monospaced face) at that height, clamped to
// 0.1..10000.
juce::Font regular(float height);
juce::Font bold(float height);
juce::Font mono(float height);

// The colour with its alpha byte replaced.
juce::Colour withAlphaByte(juce::Colour colour, juce::uint8 alpha);

// A line of text made to fit a width: in the font of `height` when it fits; else narrowed (down
// to `minSquash` of its width) at a smaller size down to a readable floor (11 px, or the height
// when that is less), and only then shortened with "..." in its middle. The font carries its
// horizontal squash.
struct FittedLine
{
    juce::String text;
    juce::Font font;
    bool shortened = false;
};
FittedLine fitLine(const juce::String& text, float width, float height, const std::function<juce::Font(float)>& makeFont,
                   float minSquash);

// The small green display of the faceplates: the face, a shadow over its top 0.3, a black
// outline max(0.05 h, 1) thick, the text left-aligned on one line in the mono font (its area's
// edges rounded to whole pixels) and a menu marker (a triangle pointing down) at its right end;
// shaded while read-only. The text is at least `minTextHeight` px high (at most 0.66 of the
// display), narrowed and then cut in the middle to fit (see fitLine).
struct LcdLook
{
    float textPad = 0.24f;      // left and right padding, times the height
    float marker = 0.3f;        // the marker's size, times the height
    float textHeight = 0.52f;   // the font's height, times the height
    float markerGap = 0.0f;     // the gap left of the marker, times the height (0: textPad)
    bool clampTextWidth = false; // the text area's width at least 0 after the gap
    float minSquash = 0.8f;     // the smallest horizontal squash of the text
    float minTextHeight = 11.0f; // the readable floor of the font's height, in pixels
};
// The display's text as it is drawn: its fitted text and font, its box and the ink.
ui::FaceLabel faceplateLcdLabel(juce::Rectangle<float> area, const juce::String& label, const LcdLook& look);
void paintFaceplateLcd(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label,
                       const LcdLook& look, bool readOnly);
} // namespace ovra::ui::effectsview
