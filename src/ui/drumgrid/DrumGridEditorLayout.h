#pragma once

#include "ui/drumgrid/DrumGridViewState.h"

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui::drumgrid
{
class RowHeights;

// What the editor's layout depends on besides the rows' heights.
struct LayoutInput
{
    // The editor's size.
    int width = 0;
    int height = 0;
    // How far the window's close corner reaches into the editor's top right.
    int closeInset = 0;
    bool pianoRoll = false;
    // The time axis is zoomed in: the time scroll bar takes a band below the grid.
    bool timeZoomed = false;
};

// Where the editor puts the header's controls, the rows and the grid. No window: the editor
// places its children there.
struct EditorPlaces
{
    EditorLayout layout;
    juce::Rectangle<int> timeScrollBar, rowScrollBar, laneZoomSlider;
};

// The width of the column of the row scroll bar and the lane zoom slider.
int sliderColumnWidth(const RowHeights& heights) noexcept;

// The header's controls in one band with the read-outs at its right when they all fit, else in
// as many bands as it takes; the transport band at the bottom; the row headers, the grid, the
// piano roll's velocity strip and the bars beside them in between.
EditorPlaces layOutEditor(const LayoutInput& input, const RowHeights& heights);
} // namespace ovra::ui::drumgrid
