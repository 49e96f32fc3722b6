#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui::drumgrid
{
// Where a grid row's header puts its pad tile and its mute, solo and clear buttons: the buttons
// at the header's right, centred on the row with their lamps (a row too low for them has none),
// the tile after the slider column, as tall as the row allows and as wide as the room before the
// buttons, for the pad's name. No window.
struct RowHeaderPlaces
{
    juce::Rectangle<int> tile, mute, solo, clear;
};

// The places in a row's bounds, for the row headers' area and the width of the slider column at
// its left; nothing for a row of no height.
RowHeaderPlaces rowHeaderPlaces(juce::Rectangle<int> row, juce::Rectangle<int> headers, int sliderColumn) noexcept;

// The delete button of a selected note, in the note's own top-right corner: it covers no cell but
// the note's, so a click on any empty cell still adds a note there. A note too small to carry it
// has none (the right button or the Delete key removes it), nor has one whose button would leave
// the grid.
juce::Rectangle<int> noteDeleteButton(juce::Rectangle<float> note, juce::Rectangle<int> grid) noexcept;
} // namespace ovra::ui::drumgrid
