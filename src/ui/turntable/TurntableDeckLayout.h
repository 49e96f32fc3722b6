#pragma once

#include "ui/turntable/MixerFold.h"

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui::turntable
{
// The deck artwork's own pixels are the deck's design units: every deck geometry below is given
// in them, unrotated (portrait: the tonearm and the pitch fader at the top, the start/stop
// button at the bottom right).
namespace deckDesign
{
inline constexpr float width = 1760.0f;
inline constexpr float height = 2098.0f;

struct Box
{
    float left;
    float top;
    float right;
    float bottom;
};

inline constexpr Box startStop{1530, 1860, 1720, 2075};
inline constexpr Box speed33{1662, 1732, 1729, 1838};
inline constexpr Box speed45{1664, 1608, 1731, 1713};
inline constexpr Box speed78{1660, 40, 1727, 145};
inline constexpr Box pitchRange{793, 38, 860, 143};
inline constexpr Box pitchFader{935, 45, 1477, 135};
inline constexpr float quartzX = 1390.0f;
inline constexpr float quartzY = 243.0f;
inline constexpr float quartzRadius = 36.0f;
// The fader's travel along y 90: the range's minus end at 935, its plus end at 1477.
inline constexpr float faderLeft = 935.0f;
inline constexpr float faderRight = 1477.0f;
inline constexpr float faderY = 90.0f;
inline constexpr float capWidth = 105.0f;
inline constexpr float capHeight = 93.0f;
inline constexpr float platterX = 871.0f;
inline constexpr float platterY = 1223.0f;
inline constexpr float platterRadius = 730.0f;
inline constexpr float labelRadiusFraction = 0.3445946f;
// The tonearm picture (1506 x 347) turns about the pivot with its own point (309, 86) on it.
inline constexpr float pivotX = 412.0f;
inline constexpr float pivotY = 248.0f;
inline constexpr float armPictureX = 309.0f;
inline constexpr float armPictureY = 86.0f;
inline constexpr float armWidth = 1506.0f;
inline constexpr float armHeight = 347.0f;
inline constexpr float armRestDegrees = 0.0f;
inline constexpr float armPlayDegrees = 20.0f;
inline constexpr float helpCorner = 116.0f;

// The lamps, corner to corner.
inline constexpr Box lamp33{1673, 1800, 1718, 1828};
inline constexpr Box lamp45{1674, 1617, 1720, 1646};
inline constexpr Box lamp78{1670, 49, 1716, 78};
inline constexpr Box lampRange{803, 47, 849, 76};
} // namespace deckDesign

// Where the three panels, the deck's spaces and the small children go for a component size.
// The cue strip, the deck and the mixer side stand side by side at one common height f with
// 2-pixel gaps, centred together. A window too tall for that row (upright) stacks them instead
// when they come out larger so: the mixer side folded in two (mixerFold.h) in a row above the
// cue strip and the deck, every panel at the scale it would have at that height f. Deck space is
// the unrotated artwork scaled into component pixels, and deckTransform takes it into the
// component (a quarter turn clockwise when rotated).
struct DeckLayout
{
    static constexpr float cueWidthPerHeight = 0.23512946f;
    static constexpr float mixerWidthPerHeight = 0.42370743f;
    static constexpr float portraitDeckWidthPerHeight = 0.8388942f; // 1760 / 2098
    static constexpr float rotatedDeckWidthPerHeight = 1.1920455f;  // 2098 / 1760
    static constexpr int closeSize = 44;
    // The folded mixer side's row, per unit of f: its two parts side by side (without the gap
    // between them), and the taller part's height.
    static constexpr float foldedMixerWidthPerHeight = 2.0f * mixerFold::designWidth / mixerFold::designHeight;
    static constexpr float foldedMixerHeightPerHeight = mixerFold::lowerHeight / mixerFold::designHeight;

    float scale = 0.0f; // component pixels per design unit; 0: no room
    // The mixer side stands folded above the cue strip and the deck.
    bool stacked = false;
    // Component pixels per picture pixel of the mixer side, as it places its picture in `mixer`.
    float mixerScale = 0.0f;
    float panelHeight = 0.0f;
    float x0 = 0.0f;
    float y0 = 0.0f;
    float cueX = 0.0f;
    float deckX = 0.0f;
    float mixerX = 0.0f;
    float cueWidth = 0.0f;
    float deckWidth = 0.0f;
    // Side by side: the mixer side's width; stacked: its row's, both parts and the gap.
    float mixerWidth = 0.0f;
    float mixerY = 0.0f;
    juce::Point<float> imageOrigin;
    juce::AffineTransform deckTransform;
    juce::Point<float> deckAreaPosition;
    juce::Rectangle<int> close;
    juce::Rectangle<int> cueStrip;
    juce::Rectangle<int> mixer;
    // Where the mixer side's picture shows, in component pixels: its upper part (the whole picture
    // when not folded) and its lower part (empty when not folded).
    juce::Rectangle<float> mixerUpper;
    juce::Rectangle<float> mixerLower;
    juce::Rectangle<int> leftArrow;
    juce::Rectangle<int> rightArrow;
    juce::Rectangle<int> helpButton;

    // cornerInset: the view's `ovraCloseCornerInset` (0 when none).
    static DeckLayout compute(int width, int height, bool rotated, bool mixerOnLeft, int cornerInset);

    // A design point in deck space.
    juce::Point<float> toDeckSpace(float x, float y) const noexcept
    {
        return imageOrigin + juce::Point<float>(x, y) * scale;
    }
    // A design box in deck space: corners mapped, then position and size rounded apart.
    juce::Rectangle<int> deckRect(const deckDesign::Box& box) const noexcept;
    // A deck-space rectangle through deckTransform, as its bounding box in component pixels.
    juce::Rectangle<int> toComponent(juce::Rectangle<float> deckSpace) const noexcept;
};
} // namespace ovra::ui::turntable
