#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ovra::ui::waveform
{
// The rectangles of the waveform editor's drawn controls, in the editor's coordinates; an empty
// one is not shown.
struct WaveformControlBounds
{
    // Header and toolbar.
    juce::Rectangle<int> close, padSelector, zoomIn, zoomOut, fit, undo, redo, move, cut, copy, paste,
        zeroCross, zeroCrossLamp, add, remove, trim, trimSilence, setLoop, setLoopLamp, autoChop, timeStretch,
        finePitch, exportToBank;
    // The overflow button: shown when a tool has no room of its own; its menu lists those.
    juce::Rectangle<int> more;
    // Bottom row.
    juce::Rectangle<int> inputGainReadout, makeupLamp, makeupGain, normalize, reverse, deletePad, play,
        playingLamp, gridDivision, gridStep, gridChop, loop, loopLamp, bpmReadout, keyReadout;
    // The confirmation overlay.
    juce::Rectangle<int> confirmYes, confirmNo, sameChannel;
};

// A tool that can stand without room of its own, by name.
struct WaveformOverflowTool
{
    const char* name;
    juce::Rectangle<int> WaveformControlBounds::*bounds;
    // Absent, like its button, while the bank plays in a multi mode.
    bool chopTool = false;
};

// The waveform editor's surface for a size: bands from the top (header, toolbar, canvas,
// overview, bottom row), the rectangles of the drawn controls and the bounds of the child
// components beside them. Window-free; the labels are measured in the toolbar's label font.
struct WaveformSurface
{
    WaveformControlBounds controls;
    juce::Rectangle<int> display, overview, helpButton, inputGainKnob, bpmEditor, chopNameEditor;

    // The tools that can stand in the overflow menu, in the order of the surface.
    static const std::vector<WaveformOverflowTool>& overflowTools();
    // Whether any of those has no room of its own in these controls.
    static bool anyToolOverflows(const WaveformControlBounds& controls);

    // The surface of an editor of width x height whose close corner is inset by closeInset.
    static WaveformSurface layOut(int width, int height, int closeInset);
    // The confirmation's answers over the canvas (no same-channel box for a deletion).
    static void layOutConfirmation(WaveformControlBounds& controls, juce::Rectangle<int> canvas,
                                   bool isDelete);
};
} // namespace ovra::ui::waveform
