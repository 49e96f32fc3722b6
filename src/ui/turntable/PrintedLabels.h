#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <span>

namespace ovra::ui::turntable
{
// The words printed on the deck's, the mixer's and the cue strip's pictures. Scaled with their
// picture they shrink past reading when the window is small (upright, above all), so each screen
// copy of a picture has them written anew where they would come out smaller than a readable size:
// the printed word is covered with the picture's ground around it and written again over the
// same centre, in the program's bold type, its capitals minimumCapHeight screen pixels tall.
struct PrintedLabel
{
    const char* text;
    // Where the printed word's ink lies, in the picture's own pixels.
    juce::Rectangle<int> ink;
    // The printed capitals' height (for a sign, its word's beside it), in the picture's pixels.
    int capHeight;
    // A sign beside a word (its index in the same table) keeps its printed gap to the word as
    // written anew, whatever the word's new width; -1: none.
    int keepsGapTo = -1;
};

// The capitals' height, in screen pixels, below which a printed word is written anew.
inline constexpr float minimumCapHeight = 8.5f;

std::span<const PrintedLabel> deckLabels();
std::span<const PrintedLabel> mixerLabels();
std::span<const PrintedLabel> cueStripLabels();

// The font, in its own family and style, whose capitals are capHeight pixels tall.
juce::Font withCapHeight(const juce::Font& font, float capHeight);
// The program's bold type with capitals capHeight pixels tall.
juce::Font labelFontForCapHeight(float capHeight);

// Where a label's text lies on the screen copy of its picture when the copy maps a picture
// pixel to `scale` screen pixels (the copy's pixels per picture pixel divided by pixelScale):
// the printed ink's box when it reads as it is, else the rewritten text's box. In screen copy
// pixels divided by pixelScale, i.e. relative to the copy's top left corner in logical pixels.
juce::Rectangle<float> labelTextArea(std::span<const PrintedLabel> labels, size_t index, float scale);

// Writes anew, on a screen copy of `source` (any size; its pixels per source pixel taken from
// the two widths), every label that would come out smaller than minimumCapHeight; pixelScale is
// the copy's physical pixels per logical pixel.
void rewriteSmallLabels(juce::Image& copy, const juce::Image& source, std::span<const PrintedLabel> labels,
                        float pixelScale);
} // namespace ovra::ui::turntable
