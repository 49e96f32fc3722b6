#pragma once

#include "ui/kit/HelpTargetProvider.h"
#include "ui/waveform/RegionRanges.h"

#include <cstdint>
#include <vector>

namespace ovra::ui::waveform
{
// What help mode names on the waveform editor's canvas, without a window: the loop point's
// remove handle, then (with a sample shown) the set-loop canvas, the chops, the start and end
// handles and the canvas itself.
struct WaveformCanvasHelpScene
{
    // The canvas in the editor's coordinates and the part of the sample it shows.
    juce::Rectangle<int> canvas;
    ViewRange view;
    // The loop marker (drawn over a sample only) and its position.
    bool loopShown = false;
    int64_t loopPosition = 0;
    // A pad is selected and its decoded sample shown; its length.
    bool sampleShown = false;
    int64_t sampleLength = 0;
    bool setLoopMode = false;
    // The chops, absent while the bank plays in a multi mode.
    bool chopsShown = false;
    std::vector<SampleRange> chops;
    // The play range's start and end as fractions of the sample.
    float startFraction = 0.0f;
    float endFraction = 0.0f;
};

// The target under a point of the editor (empty outside the canvas).
HelpTarget waveformCanvasHelpTarget(const WaveformCanvasHelpScene& scene, juce::Point<int> point);
} // namespace ovra::ui::waveform
