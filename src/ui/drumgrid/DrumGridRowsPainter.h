#pragma once

#include "ui/drumgrid/DrumGridGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

namespace ovra::ui::drumgrid
{
// The type size of the label in a pad tile.
inline float padLabelFontHeight(juce::Rectangle<int> tile) noexcept
{
    return std::clamp(0.28f * static_cast<float>(tile.getHeight()), 11.0f, 16.0f);
}

// What the rows' heads show, as the editor reads it: the grid's pad rows (tile, lamps, mute,
// solo and clear) or the piano roll's keys and lane tints.
struct RowsScene
{
    struct Row
    {
        int row = 0;
        juce::Rectangle<int> bounds;
        // The row's pad or key sounds while the pointer holds it.
        bool held = false;
        bool selected = false;
        // A lane of the piano roll: whether its pad can play it.
        bool playable = true;
        // A pad row of the grid: its pad, the pad's name, trigger light, instrument, mute and solo,
        // and the places of its tile and buttons with whether the pointer holds each down.
        int pad = -1;
        juce::String name;
        bool lit = false;
        bool instrument = false;
        bool muted = false;
        bool soloed = false;
        juce::Rectangle<int> tile, mute, solo, clear;
        bool mutePressed = false;
        bool soloPressed = false;
        bool clearPressed = false;
    };

    bool pianoRoll = false;
    juce::Rectangle<int> gridArea;
    juce::Rectangle<int> headerArea;
    int sliderColumnWidth = 12;
    // The rows in view, top to bottom.
    std::vector<Row> rows;
    // The grid's lines between pad rows in the head column, by their top (those in view).
    std::vector<int> dividers;
    // The piano roll's pad: its pitch in whole semitones; an instrument's root note when one plays it.
    int padPitch = 0;
    bool instrument = false;
    int rootNote = 60;
};

// The rows' heads into g (clipped by the caller to the rows' band).
void paintRows(juce::Graphics& g, const RowsScene& scene);
} // namespace ovra::ui::drumgrid
