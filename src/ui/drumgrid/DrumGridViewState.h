#pragma once

#include "ui/drumgrid/DrumGridGeometry.h"
#include "ui/drumgrid/DrumGridHeaderControls.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace ovra::ui::drumgrid
{
// The editor's two views: one row per pad, or the 88 pitch lanes of one pad.
enum class ViewMode : int
{
    Grid = 0,
    PianoRoll = 1
};

// What the editor shows: its view, the pads of one bank or all of them, and the grid's division.
struct ShownRows
{
    ViewMode view = ViewMode::Grid;
    // The bank whose eight pads are shown while not all pads are.
    int bank = 0;
    bool allPads = true;
    int division = defaultDivision;
};

// How far the rows and the time axis are scrolled and the time axis zoomed, and the guards that
// keep a layout and the scroll bars it sets from starting each other again.
struct ScrollState
{
    // The pixels of the rows above the grid's top.
    int rows = 0;
    // The row centred once the grid has a height (-1: none).
    int pendingRevealRow = -1;
    double timeZoom = 1.0;
    // The pixels of the time axis left of the grid's left edge.
    int64_t time = 0;
    // Whether the last layout made room for the time scroll bar.
    bool timeBarShown = false;
    bool inLayout = false;
    bool updatingRowBar = false;
    bool updatingTimeBar = false;
};

// Where the last layout placed the header's controls, the row headers, the grid and the piano
// roll's velocity strip (empty in the grid view).
struct EditorLayout
{
    HeaderAreas header;
    juce::Rectangle<int> grid, rowHeaders, velocityStrip;
};
} // namespace ovra::ui::drumgrid
